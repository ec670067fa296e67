// Any registered page, made by its form name as the area tree makes it, of one model in front of the
// indicator simulator over either line; the frames of a parameter and everything the indicator holds.
#pragma once

#include "pages/PageCatalog.h"
#include "pages/common/AreaPage.h"
#include "pages/common/PageRegistry.h"
#include "tests/pages/AreaPageFixture.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

#include <map>
#include <memory>

namespace sv::test {

// The text a control names itself by, as a page's captions take it: a label's or button's text, a
// frame's title.
inline QString widgetCaption(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    if (auto *group = qobject_cast<const QGroupBox *>(w))
        return group->title();
    return {};
}

class RegisteredPageFixture : public LinkFixture {
public:
    void setUpPage(const char *form, int model, Line line)
    {
        setUpLink(line, model);
        if (::testing::Test::HasFatalFailure())
            return;
        setNumberLocale(QLocale(QLocale::German, QLocale::Germany));
        // As the identification of the simulator leaves it: a revision with a script memory.
        state().gbytRevision = 3;
        registerAreaPages();
        page.reset(createPage(QString::fromLatin1(form)));
        ASSERT_TRUE(page) << form;
        sim->clearLog();
    }
    void tearDownPage()
    {
        page.reset();
        QLocale::setDefault(QLocale::c());
        tearDownLink();
    }

    // The frame the indicator answers for a parameter (its read) or a command.
    QString frameOf(const QString &id) const
    {
        const QString adresse =
            state()
                .gconDB
                .scalar(QStringLiteral("SELECT Adresse FROM tblAdressen WHERE ID = ? AND IndicatorID = ?"),
                        id, state().gintIndicatorID)
                .toString();
        const QString address = adresse.isEmpty() ? id.rightJustified(4, QLatin1Char('0')) : adresse;
        return id.startsWith(QLatin1Char('B')) ? address : QStringLiteral("<KL") + address + QLatin1Char('>');
    }
    // How a write's declaration of the parameter begins.
    QString declarationOf(const QString &id) const { return QStringLiteral("<KS") + frameOf(id).mid(3, 4); }
    // Every parameter and memory the indicator keeps.
    std::map<QString, QString> indicator() const
    {
        std::map<QString, QString> values;
        for (const QString &id : sim->parameterIds())
            values[id] = sim->value(id);
        return values;
    }
    // The indicator takes a moment for every answer and sends the answer to this frame once more soon
    // after it: the copy comes in the next exchange, before that one's answer is due, and the value
    // taken from the first is withdrawn.
    void answerTwice(const QString &frame, int copyAfterMs = kTurnaroundMs / 6)
    {
        sim->config().turnaroundMs = kTurnaroundMs;
        sim->addFault({sim::Fault::Twice, frame, copyAfterMs, {}, 1});
    }
    // Answers in time again.
    void answerAtOnce() { sim->config().turnaroundMs = 0; }
    static constexpr int kTurnaroundMs = 60;

    // The frames that went out since the log was cleared and begin with the parameter's declaration.
    QStringList declarationsOf(const QString &id) const
    {
        return sim->framesIn().filter(
            QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(declarationOf(id))));
    }

    std::unique_ptr<AreaPage> page;
};

} // namespace sv::test
