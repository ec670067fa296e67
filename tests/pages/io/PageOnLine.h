// One page of a chosen model on a copy of the template: offline (load, lists and edits need only the
// database) or with the indicator simulator of the same model behind the TCP line or the
// pseudo-terminal. Short ways to the page's controls and its value array, and the user's own
// gestures (a list choice, a click, typing) through the signals a real user sends. Numbers are
// written the German way (decimal comma).
#pragma once

#include "core/Helpers.h"
#include "tests/link/LinkFixture.h"
#include "tests/pages/PageTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTabBar>
#include <QTest>

#include <memory>

namespace sv::test {

template <class Page> class PageControls {
public:
    ~PageControls() { QLocale::setDefault(QLocale::c()); }
    void createPage(int model, const QString &title)
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        state().gstrDecSep = {QStringLiteral(","), QStringLiteral(".")};
        state().gintIndicatorID = model;
        page = std::make_unique<Page>();
        page->setWindowTitle(title);
        page->initialize();
    }

    template <class T = QWidget> T *w(const char *name) const
    {
        T *found = page->template findChild<T *>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QComboBox *list(const char *name) const { return w<QComboBox>(name); }
    QLineEdit *box(const char *name) const { return w<QLineEdit>(name); }
    QVariant column(int c) const { return page->values().value(c); }
    // Not hidden by the page (its tab and the page itself need not be on screen).
    bool shown(const char *name) const { return !w(name)->isHidden(); }

    // A choice the user makes in a list.
    void choose(const char *name, qint64 itemData)
    {
        QComboBox *b = list(name);
        const int index = b->findData(itemData);
        ASSERT_GE(index, 0) << name << " " << itemData;
        b->setCurrentIndex(index);
        emit b->activated(index);
    }
    void click(const char *name) { w<QAbstractButton>(name)->click(); }
    void type(const char *name, const QString &text)
    {
        QLineEdit *e = box(name);
        e->selectAll();
        if (text.isEmpty())
            QTest::keyClick(e, Qt::Key_Backspace);
        else
            QTest::keyClicks(e, text);
    }
    // The focus leaves a box the way a tab key takes it away.
    void leave(const char *name)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w(name), &out);
    }
    // The picture of every tab brought to the front from now on, in order.
    void recordTabs()
    {
        QObject::connect(page->tbsBereich, &QTabBar::currentChanged, page.get(),
                         [this](int index) { tabsShown << page->tabPictures().at(size_t(index)); });
    }

    std::unique_ptr<Page> page;
    QList<int> tabsShown;
};

// With the simulator behind the line.
template <class Page> class PageOnLine : public LinkFixture, public PageControls<Page> {
public:
    using PageControls<Page>::page;
    void setUpPage(int model, Line line, const QString &title)
    {
        setUpLink(line, model);
        if (::testing::Test::HasFatalFailure())
            return;
        this->createPage(model, title);
        sim->clearLog();
        host.messages.clear();
    }
    void tearDownPage()
    {
        page.reset();
        tearDownLink();
    }
    // Frames of a two-phase write of one value.
    static QStringList writeFrames(const char *id, const QString &value)
    {
        const QString adr = QString::fromLatin1(id).rightJustified(4, QLatin1Char('0'));
        if (value.isEmpty())
            return {QStringLiteral("<KS") + adr + QStringLiteral("0000>")};
        return {QStringLiteral("<KS%1%2>").arg(adr).arg(value.size(), 4, 10, QLatin1Char('0')), value};
    }
    static QString readFrame(const char *id)
    {
        return QStringLiteral("<KL%1>").arg(QString::fromLatin1(id).rightJustified(4, QLatin1Char('0')));
    }
};

// Without a line.
template <class Page> class PageOffline : public PageFixture, public PageControls<Page> {
public:
    using PageControls<Page>::page;
    ~PageOffline() { page.reset(); }
    // Sets columns of the working-copy row of the current model, then loads it.
    void loadWorkingCopy(const QString &table, const QString &assignments, const QVariantList &values = {})
    {
        auto st = state().gconDB.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE Fabrik_Nr = '@@@@@@' AND "
                                                        "IndicatorID = ?")
                                             .arg(table, assignments));
        int i = 1;
        for (const auto &v : values)
            st.bind(i++, v);
        st.bind(i, state().gintIndicatorID);
        st.exec();
        page->LoadKonfig(LkWorkingCopy);
    }
};

} // namespace sv::test
