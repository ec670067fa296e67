// A memory-image page (print texts, variables, command blocks) of one model on a copy of the
// template, with the indicator simulator of the same model behind the TCP line or the
// pseudo-terminal; the page's own READ and WRITE identify nothing first.
#pragma once

#include "core/MemoryBudget.h"
#include "pages/common/PageHost.h"
#include "tests/link/LinkFixture.h"
#include "tests/pages/PageTestSupport.h"

#include <QComboBox>
#include <QTabBar>
#include <QTest>

#include <memory>

namespace sv::test {

inline const QString kDot = QString(QChar(0xB7));

template <class Page> class ImagePageFixture : public LinkFixture {
public:
    void setUpPage(int model, Line line)
    {
        setUpLink(line, model);
        if (::testing::Test::HasFatalFailure())
            return;
        resetAreaMemory();
        pageServices().identifyIndicator = [] { return true; };
        createPage();
        sim->clearLog();
        host.messages.clear();
    }
    void createPage()
    {
        page = std::make_unique<Page>();
        page->setWindowTitle(QStringLiteral("Seite"));
        page->initialize();
    }
    void tearDownPage()
    {
        page.reset();
        pageServices() = PageServices{};
        resetAreaMemory();
        tearDownLink();
    }

    template <class T = QWidget> T *w(const char *name) const { return page->template control<T>(name); }
    QVariant column(int c) const { return page->values().value(c); }
    // A click on a tab, as the user makes it.
    void clickTab(int tab) { emit page->tbsBereich->tabBarClicked(tab); }
    // Sets columns of the working copy of the current model ("konA = ?, konB = ?") and loads it.
    template <typename... Args>
    void loadWorkingCopy(const QString &table, const QString &assignments, const Args &...args)
    {
        state().gconDB.run(QStringLiteral("UPDATE %1 SET %2 WHERE Fabrik_Nr = '@@@@@@' AND IndicatorID = %3")
                               .arg(table, assignments)
                               .arg(state().gintIndicatorID),
                           args...);
        page->LoadKonfig(LkWorkingCopy);
    }

    std::unique_ptr<Page> page;
};

// The declaration frame that announces a value for the address.
inline QString declaration(const char *address, const QString &value)
{
    return QStringLiteral("<KS%1%2>").arg(QLatin1String(address)).arg(value.size(), 4, 10, QLatin1Char('0'));
}

} // namespace sv::test
