#include "core/ConfigDatabase.h"
#include "core/SettingsStore.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "pages/calibration/frmSummieren.h"
#include "pages/common/AreaPage.h"
#include "pages/common/ConfigTree.h"
#include "pages/common/PageRegistry.h"
#include "pages/printing/frmKopfFusstexte.h"
#include "pages/variables_blocks/frmVariablen.h"
#include "tests/pages/PageTestSupport.h"

#include <QFile>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

using namespace sv;

namespace {

const QStringList kAllForms = {
    "frmStart",           "frmGeraeteKonfig", "frmJustage",         "frmAblaufe",
    "frmWBEinstellungen", "frmWBJustage",     "frmTarieren",        "frmSummieren",
    "frmAllgemein",       "frmTier",          "frmSchnittstellen",  "frmDruckEinstellungen",
    "frmKopfFusstexte",   "frmVariablen",     "frmMakros",          "frmDigitalIO",
    "frmAnalogAusgang",   "frmAutoAusgabe",   "frmAutoAusgabeOld",  "frmStatistik",
    "frmInformation",     "frmAlibiSp",       "frmBatteriebetrieb", "frmClock",
    "frmLicht",           "frmTastenSperre"};

// Every form as a bare page without a table, so the tree test sees which pages the build creates.
class TreeTest : public ::testing::Test, public test::PageFixture {
protected:
    void SetUp() override
    {
        for (const auto &form : kAllForms)
            registerPage(form, [] { return new AreaPage(PageDefinition{}); });
    }
    void TearDown() override
    {
        closeAllPages();
        for (const auto &form : kAllForms)
            unregisterPage(form);
    }
    QStringList treeKeys()
    {
        QStringList keys;
        QTreeWidgetItemIterator it(&host.tree);
        for (; *it; ++it)
            keys << (*it)->data(0, Qt::UserRole).toString();
        return keys;
    }
};

} // namespace

TEST_F(TreeTest, EveryModelAndLanguageGetsThePagesOfItsAreaTables)
{
    for (int model = 1; model <= 4; ++model) {
        for (int lang = 0; lang <= 1; ++lang) {
            state().gintIndicatorID = model;
            state().gintLanguageNr = lang;
            BuildConfigTree();
            ASSERT_TRUE(state().gblnTreeReady);
            QSet<QString> tablesWithPages;
            for (AreaPage *page : openPages()) {
                const QString form = page->objectName();
                for (const auto &area : areaTables())
                    if (area.form == form || (form == QLatin1String("frmAutoAusgabeOld") &&
                                              area.table == QLatin1String("tblKon_AutoAusgabe")))
                        tablesWithPages.insert(area.table);
            }
            QSet<QString> expected;
            for (const auto *area : areaTablesForModel(model))
                expected.insert(area->table);
            EXPECT_EQ(tablesWithPages, expected) << "model " << model << " language " << lang;

            // Keys carry the level letter and the model and language digits; the clock keeps 0117.
            const QString prefix = QString::number(model) + QString::number(lang);
            EXPECT_TRUE(treeKeys().contains(QStringLiteral("b") + prefix + QStringLiteral("0117")));
            EXPECT_EQ(host.models.count(), 4);
            EXPECT_EQ(host.models.currentData().toInt(), model);
        }
    }
}

TEST_F(TreeTest, PagesCarryCaptionDescriptionAndTheirOwnNodeIndexInTreeOrder)
{
    state().gintIndicatorID = 1;
    BuildConfigTree();
    const auto pages = openPages();
    ASSERT_FALSE(pages.isEmpty());
    int lastIndex = 0;
    for (AreaPage *page : pages) {
        EXPECT_GT(page->nodeIndex(), lastIndex) << page->objectName().toStdString();
        lastIndex = page->nodeIndex();
        QTreeWidgetItemIterator it(&host.tree);
        for (; *it; ++it) {
            if ((*it)->data(0, Qt::UserRole + 1).toInt() == page->nodeIndex()) {
                EXPECT_EQ((*it)->text(0), page->caption());
            }
        }
        EXPECT_FALSE(page->rtfBeschreibung->toPlainText().isEmpty());
    }
}

TEST_F(TreeTest, InactiveParentsDropTheirSubtreeAndUnknownFormsKeepTheirNode)
{
    auto &db = state().gconDB;
    // The level-2 group 0020 goes inactive: its level-3 children (clock, alibi ...) vanish too.
    db.run(QStringLiteral("UPDATE tblLevel_2 SET Feld_2 = 0 WHERE Level_2_ID = ?"), 100020);
    // A node whose form has no page class, and one without a form.
    db.run(QStringLiteral("INSERT INTO tblLevel_3 VALUES (?, ?, ?, -1, ?, '', '')"), 100190, 100010,
           QStringLiteral("Unbekannt"), QStringLiteral("frmNoSuchPage"));
    db.run(QStringLiteral("INSERT INTO tblLevel_3 VALUES (?, ?, ?, -1, NULL, '', '')"), 100191, 100010,
           QStringLiteral("Ohne Seite"));
    state().gintIndicatorID = 1;
    BuildConfigTree();

    const QStringList keys = treeKeys();
    EXPECT_FALSE(keys.contains(QStringLiteral("a100020")));
    EXPECT_FALSE(keys.contains(QStringLiteral("b100117")));
    EXPECT_EQ(findPage(QStringLiteral("frmClock")), nullptr);
    EXPECT_TRUE(keys.contains(QStringLiteral("b100190")));
    EXPECT_TRUE(keys.contains(QStringLiteral("b100191")));

    // A click on the node without a page class reports it (number, line break, description) in a box
    // titled with the node, never with a name of the program's insides; the node without a form does
    // nothing.
    EXPECT_EQ(LoadFrmChild(QStringLiteral("b100190"), QStringLiteral("Unbekannt")), 424);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages.first(),
              QStringLiteral("Unbekannt: 424\r\nDie Seite frmNoSuchPage gibt es in diesem Programm nicht."));
    EXPECT_EQ(LoadFrmChild(QStringLiteral("b100191"), QStringLiteral("Ohne Seite")), 0);
    EXPECT_EQ(ui.messages.size(), 1);
}

TEST_F(TreeTest, NodeClickBringsItsPageForwardAndSetsTheTitle)
{
    state().gintIndicatorID = 2;
    BuildConfigTree();
    LoadFrmChild(QStringLiteral("b200117"), QStringLiteral("Uhr"));
    AreaPage *clock = findPage(QStringLiteral("frmClock"));
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(host.area.activeSubWindow()->widget(), clock);
    EXPECT_EQ(host.title, QStringLiteral("  Uhr"));
    EXPECT_EQ(host.tree.currentItem()->data(0, Qt::UserRole).toString(), QStringLiteral("b200117"));
    // A node text with an apostrophe is a bound value, not SQL.
    LoadFrmChild(QStringLiteral("b200117"), QStringLiteral("Uhr' OR '1'='1"));
    EXPECT_EQ(ui.messages.size(), 1);
}

TEST_F(TreeTest, APageWithoutItsRowNamesItselfAsTheTitleLabelShowsIt)
{
    registerTotalisingPage();
    state().gintIndicatorID = 2;
    state().gconDB.run(QStringLiteral("DELETE FROM tblKon_Summieren WHERE Fabrik_Nr = ? AND IndicatorID = 2"),
                       RowWorkingCopy);
    BuildConfigTree(); // each page loads its working copy as it is built
    AreaPage *page = findPage(QStringLiteral("frmSummieren"));
    ASSERT_NE(page, nullptr);
    const QString expected =
        ExpandText(uiText(130)) + QStringLiteral("  Summieren\r\n") + ExpandText(uiText(140));
    EXPECT_EQ(page->protocolText(), QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The same when the page loads again while another page is in front.
    LoadFrmChild(QStringLiteral("b200117"), QStringLiteral("Uhr"));
    page->LoadKonfig(LkWorkingCopy);
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Bereich:\t  Summieren\n")))
        << page->protocolText().toStdString();
    LoadFrmChild(QStringLiteral("b200109"), QStringLiteral("Summieren"));
    EXPECT_EQ(host.title, QStringLiteral("  Summieren"));
}

TEST_F(TreeTest, LeavingTheTextPagesSetsTheStatusPanel)
{
    registerPrintTextsPage();
    registerVariablesPage();
    registerTotalisingPage();
    state().gintIndicatorID = 2;
    BuildConfigTree();
    const struct {
        const char *left;
        const char *status; // the panel after another page came to the front
    } cases[] = {{"frmKopfFusstexte", "Status: "}, {"frmVariablen", "Status: "}, {"frmSummieren", "Status:"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.left);
        ASSERT_TRUE(ShowLoadedForm(QString::fromLatin1(c.left)));
        ui.setStatusText(QStringLiteral("Status:"));
        ShowLoadedForm(QString::fromLatin1(c.left)); // the same page again is not left
        EXPECT_EQ(ui.statusText(), QStringLiteral("Status:"));
        ASSERT_TRUE(ShowLoadedForm(QStringLiteral("frmClock")));
        EXPECT_EQ(ui.statusText(), QString::fromLatin1(c.status));
    }
}

TEST_F(TreeTest, RememberedKeySetsCaptionAndCurrentConfiguration)
{
    struct Case {
        QString stored;
        QString fabrik, date;
    } cases[] = {
        {QStringLiteral("123456;05.03.2024 14:15:16"), QStringLiteral("123456"),
         QStringLiteral("05.03.2024 14:15:16")},
        {QStringLiteral("000042;05.03.2024"), QStringLiteral("000042"), QStringLiteral("05.03.2024")},
    };
    for (const auto &c : cases) {
        SettingsStore::setValue(QStringLiteral("Konfig_ID3"), c.stored);
        state().gintIndicatorID = 3;
        BuildConfigTree();
        EXPECT_EQ(state().gstrFabrikNr, c.fabrik);
        EXPECT_EQ(state().gstrKonfigDatum, c.date);
        EXPECT_EQ(ui.mainCaption(), QStringLiteral("Zerlo-Surtavel  [ID-") + c.fabrik +
                                        QStringLiteral(" vom ") + c.date + QStringLiteral("]"));
    }
    // A language without tree rows: empty tree, no pages, no current key.
    state().gintLanguageNr = 2;
    BuildConfigTree();
    EXPECT_EQ(host.tree.topLevelItemCount(), 0);
    EXPECT_TRUE(openPages().isEmpty());
    EXPECT_TRUE(state().gstrFabrikNr.isEmpty());
}

TEST_F(TreeTest, AFailingQueryPassesOverItsOwnStepOnly)
{
    const struct {
        const char *name;
        const char *breakIt; // SQL that makes one step's query fail
        bool modelsListed, level2, level3;
    } cases[] = {
        {"working copy", "ALTER TABLE tblKonfigurationen RENAME TO gone", true, true, true},
        {"model list", "ALTER TABLE tblLevel_1 RENAME TO gone", false, true, true},
        {"level 3", "ALTER TABLE tblLevel_3 RENAME TO gone", true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        closeAllPages();
        state().gconDB.close();
        QFile::remove(dbPath);
        dbPath = test::copyTemplate(dir);
        state().gconDB = db::Database::open(dbPath);
        state().gconDB.execScript(QString::fromLatin1(c.breakIt));
        state().gintIndicatorID = 1;
        state().glngKonfigFirmware = 77;
        BuildConfigTree();

        EXPECT_TRUE(state().gblnTreeReady);
        EXPECT_EQ(host.models.count() > 0, c.modelsListed);
        const QStringList keys = treeKeys();
        EXPECT_EQ(keys.contains(QStringLiteral("a100010")), c.level2);
        EXPECT_EQ(keys.contains(QStringLiteral("b100117")), c.level3);
        EXPECT_EQ(findPage(QStringLiteral("frmClock")) != nullptr, c.level3);
        if (QLatin1String(c.name) == QLatin1String("working copy")) {
            EXPECT_EQ(state().glngKonfigFirmware, 77) << "what the failed step would set stays";
        }
    }
}

TEST_F(TreeTest, TheStartPageIsShownByItsClassEvenWhenNoTreeRowNamesIt)
{
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named);
        if (!named)
            for (int level = 2; level <= 5; ++level)
                state().gconDB.run(
                    QStringLiteral("UPDATE tblLevel_%1 SET Feld_3 = NULL WHERE Feld_3 = ?").arg(level),
                    QStringLiteral("frmStart"));
        state().gintIndicatorID = 1;
        BuildConfigTree();
        EXPECT_EQ(findPage(QStringLiteral("frmStart")) != nullptr, named);
        ASSERT_TRUE(ShowPageByClass(QStringLiteral("frmStart")));
        AreaPage *start = findPage(QStringLiteral("frmStart"));
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(host.area.activeSubWindow()->widget(), start);
        int startPages = 0;
        for (AreaPage *page : openPages())
            startPages += page->objectName() == QLatin1String("frmStart") ? 1 : 0;
        EXPECT_EQ(startPages, 1);
    }
    EXPECT_FALSE(ShowPageByClass(QStringLiteral("frmNoSuchPage")));
}

// The tree build makes no page at once: the page in front is made on demand, the others behind the
// shown window, one per pass of the event loop, or all at once when something needs them. Each way
// they are made in tree order, so whatever their loads record comes in the same order.
TEST_F(TreeTest, PagesAreBuiltLaterInTreeOrderAndOnDemand)
{
    // A page whose load names itself in the status bar, as the variables page does.
    class StatusPage : public AreaPage {
    public:
        StatusPage() : AreaPage(PageDefinition{}) {}
        void LoadKonfig(int) override { uiHost().setStatusText(QStringLiteral("Status:  Laden...")); }
    };
    QStringList made;
    for (const auto &form : kAllForms)
        registerPage(form, [&made, form]() -> AreaPage * {
            made << form;
            if (form == QLatin1String("frmVariablen"))
                return new StatusPage;
            return new AreaPage(PageDefinition{});
        });
    state().gintIndicatorID = 2;

    struct Case {
        const char *name;
        std::function<void()> finish;
    } cases[] = {
        {"the page list", [] { openPages(); }},
        {"behind the window",
         [] {
             buildRemainingPagesLater();
             ASSERT_TRUE(QTest::qWaitFor([] { return !pagesPending(); }, 10000));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        made.clear();
        BuildConfigTree();
        EXPECT_TRUE(made.isEmpty());
        EXPECT_TRUE(builtPages().isEmpty());
        const int count = treePageCount();
        ASSERT_GT(count, 3);

        // A page asked for by its class is made with the pages before it in the tree.
        ASSERT_TRUE(ShowPageByClass(QStringLiteral("frmStart")));
        EXPECT_EQ(made, QStringList{QStringLiteral("frmStart")});
        AreaPage *clock = findPage(QStringLiteral("frmClock"));
        ASSERT_NE(clock, nullptr);
        EXPECT_EQ(made.last(), QStringLiteral("frmClock"));
        EXPECT_LT(made.size(), count);

        c.finish();
        const QList<AreaPage *> pages = builtPages();
        ASSERT_EQ(pages.size(), count);
        QStringList treeOrder;
        int lastIndex = 0;
        for (AreaPage *page : pages) {
            treeOrder << page->objectName();
            EXPECT_GT(page->nodeIndex(), lastIndex) << page->objectName().toStdString();
            lastIndex = page->nodeIndex();
        }
        EXPECT_EQ(made, treeOrder);
        EXPECT_EQ(openPages(), pages);
        EXPECT_EQ(made.size(), count); // none made twice
        EXPECT_TRUE(made.contains(QStringLiteral("frmVariablen")));
        EXPECT_EQ(ui.statusText(), QStringLiteral("Status:")); // as the tree build left it
    }
}

TEST_F(TreeTest, ARebuildDropsThePagesNotYetBuilt)
{
    int made = 0;
    for (const auto &form : kAllForms)
        registerPage(form, [&made] {
            ++made;
            return new AreaPage(PageDefinition{});
        });
    state().gintIndicatorID = 2;
    BuildConfigTree();
    buildRemainingPagesLater();
    state().gintIndicatorID = 3;
    BuildConfigTree();
    EXPECT_EQ(made, 0);
    const int count = treePageCount();
    EXPECT_EQ(int(openPages().size()), count);
    EXPECT_EQ(made, count);
}

TEST_F(TreeTest, AColumnFittedToItsTextsIsFittedWhenTheBuildEnds)
{
    // The column is not measured on every pass of the build; it must still fit every text at its end,
    // before any further event, and keep fitting later changes.
    for (const QHeaderView::ResizeMode mode : {QHeaderView::ResizeToContents, QHeaderView::Interactive}) {
        host.tree.header()->setSectionResizeMode(mode);
        host.tree.header()->resizeSection(0, 7);
        state().gintIndicatorID = 2;
        BuildConfigTree();
        EXPECT_EQ(host.tree.header()->sectionResizeMode(0), mode);
        if (mode == QHeaderView::Interactive)
            continue; // a column the user sizes is left to the user
        int widest = 0;
        for (int i = 0; i < host.tree.topLevelItemCount(); ++i)
            widest =
                qMax(widest, host.tree.fontMetrics().horizontalAdvance(host.tree.topLevelItem(i)->text(0)));
        ASSERT_GT(widest, 7);
        EXPECT_GE(host.tree.header()->sectionSize(0), widest);
    }
}
