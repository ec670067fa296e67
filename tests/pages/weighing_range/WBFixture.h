// The weighing range page of one model on a copy of the template, with the indicator simulator of
// the same model behind the TCP line or the pseudo-terminal. Numbers are written the German way
// (decimal comma) unless a test says otherwise.
#pragma once

#include "pages/weighing_range/frmWBEinstellungen.h"
#include "tests/link/LinkFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>

#include <memory>

namespace sv::test {

inline void useGermanNumbers()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    state().gstrDecSep = {QStringLiteral(","), QStringLiteral(".")};
}

class WbPageBase : public LinkFixture {
public:
    void setUpPage(int model, Line line)
    {
        setUpLink(line);
        if (::testing::Test::HasFatalFailure())
            return;
        useGermanNumbers();
        state().gintIndicatorID = model;
        sim->config().model = model;
        QString error;
        ASSERT_TRUE(sim->load(&error)) << error.toStdString();
        page = std::make_unique<frmWBEinstellungen>();
        page->setWindowTitle(QStringLiteral("Wägebereich"));
        page->initialize();
        sim->clearLog();
        host.messages.clear();
    }
    void tearDownPage()
    {
        page.reset();
        QLocale::setDefault(QLocale::c());
        tearDownLink();
    }

    template <class T = QWidget> T *w(const char *name) const { return page->control<T>(name); }
    QLineEdit *box(const char *name) const { return w<QLineEdit>(name); }
    QComboBox *list(const char *name) const { return w<QComboBox>(name); }
    QCheckBox *check(const char *name) const { return w<QCheckBox>(name); }
    QVariant column(int c) const { return page->values().value(c); }

    // A choice the user makes in a list (the user-only signal the page listens to).
    void choose(const char *name, int itemData)
    {
        QComboBox *b = list(name);
        const int index = b->findData(itemData);
        ASSERT_GE(index, 0) << name << " " << itemData;
        b->setCurrentIndex(index);
        emit b->activated(index);
    }

    std::unique_ptr<frmWBEinstellungen> page;
};

} // namespace sv::test
