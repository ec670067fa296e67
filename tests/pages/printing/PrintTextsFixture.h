// The print texts page of one model on a copy of the template, with the indicator simulator of the
// same model behind the TCP line or the pseudo-terminal, and short ways to what a technician does on
// it: choose a tab or a document kind, type into the editor or the name box.
#pragma once

#include "core/MemoryBudget.h"
#include "core/images/PrintTextImage.h"
#include "pages/common/MiddleDotEdit.h"
#include "pages/common/PageHost.h"
#include "pages/printing/frmKopfFusstexte.h"
#include "tests/link/LinkFixture.h"
#include "tests/pages/PageTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <memory>

namespace sv::test {

inline const QString kDot = QString(QChar(0xB7));

class PrintTextsPageBase : public LinkFixture {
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
        page = std::make_unique<frmKopfFusstexte>();
        page->setWindowTitle(QStringLiteral("Kopf-/Fußtexte"));
        page->initialize();
    }
    void tearDownPage()
    {
        page.reset();
        pageServices() = PageServices{};
        resetAreaMemory();
        tearDownLink();
    }

    template <class T = QWidget> T *w(const char *name) const { return page->control<T>(name); }
    MiddleDotEdit *editor() const { return w<MiddleDotEdit>("txtDatensatz"); }
    QLineEdit *nameBox() const { return w<QLineEdit>("txtMacroName"); }
    QComboBox *kinds(int area) const
    {
        return w<QComboBox>(area == 1 ? "cboDruckbelegArtKt" : "cboDruckbelegArtFt");
    }
    QVariant column(int c) const { return page->values().value(c); }
    QString cell(int area, int type, int kind) const { return page->texts().cell(area, type, kind); }

    // A click on a tab, as the user makes it.
    void clickTab(int tab) { emit page->tbsBereich->tabBarClicked(tab); }
    // The user's choice of a document kind in the shown area's list.
    void chooseKind(int area, int kind)
    {
        QComboBox *box = kinds(area);
        const int index = box->findData(QVariant::fromValue<qint64>(kind));
        ASSERT_GE(index, 0) << "kind " << kind;
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    void typeText(const QString &text) { QTest::keyClicks(editor(), text); }
    // Sets the working copy's two images (a null QVariant stores Null) and loads it.
    void loadWorkingCopy(const QVariant &header, const QVariant &footer)
    {
        state().gconDB.run(
            QStringLiteral("UPDATE tblKon_KopfFusstexte SET konKopftexte = ?, konFusstexte = ? "
                           "WHERE Fabrik_Nr = '@@@@@@' AND IndicatorID = ?"),
            header, footer, state().gintIndicatorID);
        page->LoadKonfig(LkWorkingCopy);
    }

    std::unique_ptr<frmKopfFusstexte> page;
};

} // namespace sv::test
