// The main window through its real controls: start-up into the window for each model, tree clicks,
// model and language switch with the working copy, placement round trip and leaving.
#include "core/ConfigDatabase.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/StartUp.h"
#include "core/link/BusyGate.h"
#include "core/link/Link.h"
#include "mainwindow/TextPages.h"
#include "mainwindow/frmMainMDI.h"
#include "mainwindow/frmReplikationsManager.h"
#include "pages/common/AreaPage.h"
#include "pages/common/ConfigTree.h"
#include "pages/common/PageRegistry.h"
#include "tests/Installation.h"
#include "tests/TestSupport.h"
#include "tests/mainwindow/RecordingLine.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <optional>

using namespace sv;

namespace {

// A page that keeps one value of the backlight table, enough to see the working copy travel.
class ValuePage : public AreaPage {
public:
    // The definition comes from a static function because the base class is constructed first,
    // when no member of this class may be used yet.
    ValuePage() : AreaPage(makeDefinition()) {}
    // Whether leaving had been decided when the page was unloaded.
    ~ValuePage() override { unloadingWhenUnloaded = state().gblnUnloading; }
    // Static, because the tests read it after the page has been destroyed. It keeps its value
    // between tests, so a test that relies on it has to reset it.
    static inline bool unloadingWhenUnloaded = false;
    static PageDefinition makeDefinition()
    {
        PageDefinition s;
        s.form = QStringLiteral("frmLicht");
        s.areaTable = QStringLiteral("tblKon_Licht");
        s.valueArray = QStringLiteral("gvarKonLicht");
        return s;
    }
};

// Gives each test an initialised installation and a page registered under frmLicht, but no window.
// Tests call open() themselves, so they can change settings or tables beforehand.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installation = std::make_unique<test::Installation>();
        ASSERT_EQ(InitApplication(), InitResult::Ok);
        registerPage(QStringLiteral("frmLicht"), [] { return new ValuePage; });
    }
    // The window goes first, while the page registration and the database it works with still
    // exist. The registry outlives the fixture, so the page is taken out again.
    void TearDown() override
    {
        window.reset();
        unregisterPage(QStringLiteral("frmLicht"));
        installation.reset();
    }
    // Model and language have to be in the shared state before the window is constructed, as it
    // takes no arguments. When a window is already open, the new one is constructed before the
    // assignment destroys the old one, so callers close or reset it first where that matters.
    void open(int model, int language = 0)
    {
        state().gintIndicatorID = model;
        state().gintLanguageNr = language;
        window = std::make_unique<frmMainMDI>();
        // Set before the tree is built, so that a question or error raised on the way lands in
        // answers and does not wait for a user.
        window->setMessageHost(&answers);
        window->buildTree();
        window->show();
    }
    // Searches all levels, collapsed branches included, for the key kept in the user data of
    // column 0. Returns null if the tree has no such node, so callers assert before they use the
    // result.
    QTreeWidgetItem *node(const QString &key)
    {
        QTreeWidgetItemIterator it(window->tvTreeView);
        for (; *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return *it;
        return nullptr;
    }
    std::unique_ptr<test::Installation> installation;
    HeadlessUiHost answers;
    // Declared last and therefore destroyed first, so the window never outlives the message host
    // it points to.
    std::unique_ptr<frmMainMDI> window;
};

} // namespace

TEST_F(MainWindowTest, StartsIntoTheTreeOfEachModel)
{
    for (int model = 1; model <= 4; ++model) {
        open(model);
        EXPECT_EQ(window->cboIndicator->currentData().toInt(), model);
        EXPECT_EQ(window->cboIndicator->count(), 4);
        EXPECT_GT(window->tvTreeView->topLevelItemCount(), 0);
        // No configuration number has been set at this point, so the title shows six zeros.
        EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Zerlo-Surtavel  [ID-000000 vom ")));
        EXPECT_EQ(window->menuItem(QStringLiteral("mnuCancel"))->text(), QStringLiteral("Beenden"));
        EXPECT_EQ(window->toolbarKey(QStringLiteral("PCIN"))->toolTip(),
                  QStringLiteral("Überträgt die Konfiguration in den PC."));
        // Licht exists for models 1, 2 and 4 only.
        EXPECT_EQ(findPage(QStringLiteral("frmLicht")) != nullptr, model != 3) << model;
        window->close();
    }
}

// The pages behind the start page are made once the window shows, one per pass of the event loop,
// and start in the state of the line like the pages made with the tree.
TEST_F(MainWindowTest, PagesBehindTheStartPageAreMadeAfterTheWindowShowsOfflineLikeTheOthers)
{
    // Adds further pages to the one of the fixture. With that page alone, the tree would hardly
    // have anything left to build after the start page.
    registerTextPages();
    // The program may become active before or after the pages behind the start page are built.
    for (const bool builtBeforeActivation : {false, true}) {
        SCOPED_TRACE(builtBeforeActivation);
        open(1);
        // Must be asked straight after open(): the event loop has not run yet, so the postponed
        // pages are still waiting.
        EXPECT_TRUE(pagesPending());
        if (builtBeforeActivation)
            ensurePagesBuilt();
        // qWaitFor() runs the event loop, which is what lets the postponed pages be built. After
        // ensurePagesBuilt() the condition already holds and there is no wait.
        ASSERT_TRUE(QTest::qWaitFor([] { return !pagesPending(); }, 10000));
        EXPECT_EQ(int(builtPages().size()), treePageCount());
        AreaPage *light = findPage(QStringLiteral("frmLicht"));
        ASSERT_NE(light, nullptr);
        for (int button : {2, 4}) {
            ASSERT_NE(light->toolbarButton(button), nullptr);
            EXPECT_FALSE(light->toolbarButton(button)->isEnabled()) << button;
        }
        // The start page stays in front, the title blank.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QCoreApplication::processEvents();
        ASSERT_NE(window->pageArea()->activeSubWindow(), nullptr);
        EXPECT_EQ(window->pageArea()->activeSubWindow()->widget(), findPage(QStringLiteral("frmStart")));
        EXPECT_EQ(window->lblTitle_1->text(), QStringLiteral("  "));
        // The window is destroyed inside the loop, so the second pass starts without the pages of
        // the first. It also has to be gone before the forms are unregistered below.
        window.reset();
    }
    for (const char *form : {"frmStart", "frmGeraeteKonfig", "frmJustage", "frmAblaufe"})
        unregisterPage(QString::fromLatin1(form));
}

TEST_F(MainWindowTest, TreeClickBringsThePageForwardWithItsTitle)
{
    open(1);
    QTreeWidgetItem *light = node(QStringLiteral("b100119"));
    ASSERT_NE(light, nullptr);
    // A node in a collapsed branch has an empty rectangle, so the tree is opened before the
    // position to click is asked for.
    window->tvTreeView->expandAll();
    const QRect rect = window->tvTreeView->visualItemRect(light);
    // The click goes to the viewport, not the tree widget, because visualItemRect() is given in
    // viewport coordinates.
    QTest::mouseClick(window->tvTreeView->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_NE(window->pageArea()->activeSubWindow(), nullptr);
    EXPECT_EQ(window->pageArea()->activeSubWindow()->widget(), findPage(QStringLiteral("frmLicht")));
    EXPECT_EQ(window->lblTitle_1->text(), QStringLiteral("  Hinterleuchtung"));
}

TEST_F(MainWindowTest, ModelSwitchSavesTheWorkingCopyAndRebuilds)
{
    open(1);
    state().gstrFabrikNr = QStringLiteral("123456");
    state().gvarKon(QStringLiteral("gvarKonLicht")).resize(6);
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user. The
    // signal is therefore emitted by hand after the index has been moved.
    window->cboIndicator->setCurrentIndex(window->cboIndicator->findData(2));
    Q_EMIT window->cboIndicator->activated(window->cboIndicator->currentIndex());

    EXPECT_EQ(state().gintIndicatorID, 2);
    EXPECT_TRUE(node(QStringLiteral("b200116")) != nullptr); // statistics: model 2 only
    // The model left remembers its key, with the time of leaving.
    EXPECT_TRUE(SettingsStore::value(konfigIdKey(1)).startsWith(QStringLiteral("123456;")));
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainWindowTest, LanguageSwitchRebuildsInEnglish)
{
    open(2);
    window->menuItem(QStringLiteral("mnuSprache_1"))->trigger();
    EXPECT_EQ(state().gintLanguageNr, 1);
    EXPECT_EQ(window->menuItem(QStringLiteral("mnuCancel"))->text(), QStringLiteral("End"));
    EXPECT_TRUE(window->menuItem(QStringLiteral("mnuSprache_1"))->isChecked());
    EXPECT_FALSE(window->menuItem(QStringLiteral("mnuSprache_0"))->isChecked());
    // An assertion, since the next line uses the node and a null pointer would end the whole test
    // program.
    ASSERT_NE(node(QStringLiteral("b210117")), nullptr);
    EXPECT_EQ(node(QStringLiteral("b210117"))->text(0), QStringLiteral("Clock"));
}

TEST_F(MainWindowTest, PlacementAndChoicesSurviveLeaving)
{
    // Placement is stored as text, with 15 units to a pixel: 12000 by 9000 opens as 800 by 600.
    // All of it must be written before open().
    SettingsStore::setValue(key::WindowState, QStringLiteral("0"));
    SettingsStore::setValue(key::MainLeft, QStringLiteral("1500"));
    SettingsStore::setValue(key::MainTop, QStringLiteral("1200"));
    SettingsStore::setValue(key::MainWidth, QStringLiteral("12000"));
    SettingsStore::setValue(key::MainHeight, QStringLiteral("9000"));
    open(4, 1);
    EXPECT_EQ(window->width(), 800);
    EXPECT_EQ(window->height(), 600);
    // The way back uses the same factor: 900 * 15 = 13500 and 650 * 15 = 9750. A size different
    // from the stored one is needed to show that leaving writes the new values.
    window->resize(900, 650);
    window->close();
    EXPECT_EQ(SettingsStore::value(key::MainWidth), QStringLiteral("13500"));
    EXPECT_EQ(SettingsStore::value(key::MainHeight), QStringLiteral("9750"));
    EXPECT_EQ(SettingsStore::value(key::WindowState), QStringLiteral("0"));
    EXPECT_EQ(SettingsStore::value(key::Indicator), QStringLiteral("4"));
    EXPECT_EQ(SettingsStore::value(key::Languages), QStringLiteral("1"));
    EXPECT_TRUE(openPages().isEmpty());
}

TEST_F(MainWindowTest, LeavingFromTheMenuAsksFirst)
{
    open(1);
    answers.answers = {MsgAnswer::No};
    window->menuItem(QStringLiteral("mnuCancel"))->trigger();
    EXPECT_TRUE(window->isVisible());
    // value(0) gives an empty string if no question was asked, so the comparison fails instead of
    // reading past the end of the list.
    EXPECT_EQ(answers.messages.value(0), QStringLiteral("Programm beenden?"));
    answers.answers = {MsgAnswer::Yes};
    window->menuItem(QStringLiteral("mnuCancel"))->trigger();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, SplitterKeepsTheTreeWithinItsLimits)
{
    SettingsStore::setValue(key::WindowState, QStringLiteral("0"));
    SettingsStore::setValue(key::MainWidth, QStringLiteral("12000"));
    open(1);
    // The positions are in the units of the stored width. 200 is raised to the lower limit of
    // 1500, 4000 stays, and 20000 is cut to 12000 - 1500 = 10500, which leaves the same 1500 on
    // the right.
    struct Case {
        int asked, expected;
    } cases[] = {{200, 1500}, {4000, 4000}, {20000, 12000 - 1500}};
    for (const auto &c : cases) {
        // SizeControls() takes its argument by reference and writes the corrected position back,
        // so it gets a copy and the case keeps the value asked for.
        int x = c.asked;
        window->SizeControls(x);
        EXPECT_EQ(x, c.expected) << c.asked;
    }
}

TEST_F(MainWindowTest, HiddenReplicationItemsAndAManagerWhoseButtonsDoNothing)
{
    open(1);
    // menuItem() must still find these entries: they are hidden, not removed.
    for (const char *name :
         {"mnuReplikation", "mnuKonSynchronisieren", "mnuReplikationsManager", "mnuOptions", "mnuSprache_2"})
        EXPECT_FALSE(window->menuItem(QLatin1String(name))->isVisible()) << name;
    frmReplikationsManager manager;
    manager.show();
    for (QPushButton *button : manager.findChildren<QPushButton *>())
        QTest::mouseClick(button, Qt::LeftButton);
    // A plain QDialog closes on Escape, so the manager still being visible shows that the key has
    // no effect on it either.
    QTest::keyClick(&manager, Qt::Key_Escape);
    EXPECT_TRUE(manager.isVisible());
}

TEST_F(MainWindowTest, CompactionClosesCompactsAndReopensTheDatabase)
{
    open(2);
    const QString path = SettingsStore::value(key::DB_Path);
    state().gconDB.execScript(QStringLiteral("CREATE TABLE scratch (pad TEXT)"));
    // 200 rows of 800 characters are about 160,000 characters, enough for the change in file size
    // to be clear once the table is gone.
    for (int i = 0; i < 200; ++i)
        state().gconDB.run(QStringLiteral("INSERT INTO scratch VALUES (?)"), QString(800, QLatin1Char('x')));
    state().gconDB.execScript(QStringLiteral("DROP TABLE scratch"));
    // Measured after the table was dropped, so a smaller file later can only be the work of the
    // compaction.
    const qint64 before = QFileInfo(path).size();
    window->menuItem(QStringLiteral("mnuCompressDB"))->trigger();
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_LT(QFileInfo(path).size(), before);
    ASSERT_TRUE(state().gconDB.isOpen());
    EXPECT_EQ(state().gconDB.scalar(QStringLiteral("SELECT count(*) FROM tblKonfigurationen")).toInt() > 0,
              true);

    // A compaction that cannot run (its copy's name is taken by a folder) says why, number first,
    // and the database is open again as it was.
    QDir().mkpath(QFileInfo(path).absoluteDir().filePath(QStringLiteral("Surtavel_Compress.mdb/x")));
    window->menuItem(QStringLiteral("mnuCompressDB"))->trigger();
    // The first compaction left no message, so exactly one here belongs to the failed run.
    ASSERT_EQ(answers.messages.size(), 1);
    EXPECT_TRUE(answers.messages.first().startsWith(QStringLiteral("DB komprimieren und reparieren: 75\r\n")))
        << answers.messages.first().toStdString();
    EXPECT_TRUE(state().gconDB.isOpen());
}

TEST_F(MainWindowTest, ArrowKeysInTheTreeOpenTheSelectedNodesPage)
{
    open(1);
    window->tvTreeView->expandAll();
    QTreeWidgetItem *light = node(QStringLiteral("b100119"));
    ASSERT_NE(light, nullptr);
    // Start on the node above the backlight and move down to it with the keyboard.
    QTreeWidgetItem *above = window->tvTreeView->itemAbove(light);
    ASSERT_NE(above, nullptr);
    window->tvTreeView->setFocus();
    // The starting node is made current in code; only the key press after it is the step under
    // test.
    window->tvTreeView->setCurrentItem(above);
    QTest::keyClick(window->tvTreeView, Qt::Key_Down);
    EXPECT_EQ(window->tvTreeView->currentItem(), light);
    ASSERT_NE(window->pageArea()->activeSubWindow(), nullptr);
    EXPECT_EQ(window->pageArea()->activeSubWindow()->widget(), findPage(QStringLiteral("frmLicht")));
    EXPECT_EQ(window->lblTitle_1->text(), QStringLiteral("  Hinterleuchtung"));
    EXPECT_EQ(window->focusWidget(), window->tvTreeView) << "the next key moves on in the tree";

    // While something runs the move is refused, and the selection goes back to the page in front.
    {
        // The gate is held for this block only. The key is handled synchronously inside it, and
        // the checks that follow run after it has been released.
        link::BusyGate::Hold busy;
        QTest::keyClick(window->tvTreeView, Qt::Key_Up);
    }
    EXPECT_EQ(window->tvTreeView->currentItem(), light);
    EXPECT_EQ(window->pageArea()->activeSubWindow()->widget(), findPage(QStringLiteral("frmLicht")));
}

TEST_F(MainWindowTest, LeavingIsDecidedBeforeAnyPageIsUnloaded)
{
    const struct {
        const char *name;
        std::optional<MsgAnswer> answer; // to "Programm beenden?"; none: Enter
        bool leaves;
    } cases[] = {{"No", MsgAnswer::No, false}, {"Enter", std::nullopt, true}, {"Yes", MsgAnswer::Yes, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags outlive the window, so they are cleared for each case. Otherwise a case that
        // leaves would decide the outcome of the next one.
        state().gblnUnloading = false;
        ValuePage::unloadingWhenUnloaded = false;
        open(1);
        answers.messages.clear();
        answers.defaults.clear();
        answers.answers.clear();
        // With no answer queued, the host falls back on the default of the question. That is how
        // pressing Enter is played, and the default is checked below to be Yes.
        if (c.answer)
            answers.answers << *c.answer;
        window->requestLeave();
        // Widgets given to deleteLater() are destroyed only when such events are handled. Sending
        // them here runs the page's destructor, which records the flag, before the checks. With
        // the answer No the page survives and the flag stays false.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the unloaded pages go
        ASSERT_EQ(answers.messages, QStringList{QStringLiteral("Programm beenden?")});
        EXPECT_EQ(answers.defaults.first(), MsgAnswer::Yes);
        EXPECT_EQ(window->isVisible(), !c.leaves);
        EXPECT_EQ(state().gblnUnloading, c.leaves);
        EXPECT_EQ(ValuePage::unloadingWhenUnloaded, c.leaves);
        // Comes after the checks, because destroying the window also destroys any page still
        // alive, and its destructor would overwrite the recorded flag.
        window.reset();
    }
    // Closing the window directly decides it as well.
    state().gblnUnloading = false;
    open(2);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ValuePage::unloadingWhenUnloaded);
}

TEST_F(MainWindowTest, TheSettingsPanelFollowsTheSettingsOnlyWhileTheLineIsClosed)
{
    open(1);
    // Port 0 means a network connection, for which the panel shows the address without the part
    // after the colon.
    state().gintComPort = 0;
    state().gstrComSettings = QStringLiteral("192.168.001.020:10001");
    // Showing the window again is what makes the panel read the settings, hence the hide and show
    // after every change.
    window->hide();
    window->show();
    EXPECT_EQ(window->panelText(QStringLiteral("Settings")), QStringLiteral("192.168.001.020"));

    test::RecordingLine line;
    // With a line active, the new settings are already in the state but the panel must keep the
    // address, as it describes the connection in use.
    link::setActiveLink(&line);
    state().gintComPort = 3;
    state().gstrComSettings = QStringLiteral("9600,N,8,1");
    window->hide();
    window->show();
    EXPECT_EQ(window->panelText(QStringLiteral("Settings")), QStringLiteral("192.168.001.020"));
    // Withdrawn before the local line object goes out of scope. The next show then takes over the
    // settings changed in the meantime.
    link::setActiveLink(nullptr);
    window->hide();
    window->show();
    EXPECT_EQ(window->panelText(QStringLiteral("Settings")), QStringLiteral(" Com3: 9600,N,8,1 "));
}

TEST_F(MainWindowTest, TheWorkingCopySaveRunsItsProgressToTheTreesNodeCount)
{
    open(1);
    int nodes = 0;
    for (QTreeWidgetItemIterator it(window->tvTreeView); *it; ++it)
        ++nodes;
    // Guards against a nearly empty tree, for which the comparison of the two counts would prove
    // little.
    ASSERT_GT(nodes, 20);
    window->SaveWorkingCopy();
    EXPECT_EQ(window->progressMaximum(), nodes);
    EXPECT_FALSE(window->ProgressBar1->isVisible());
}

TEST_F(MainWindowTest, TheStartPageComesToTheFrontEvenWhenNoTreeRowNamesIt)
{
    registerTextPages();
    // Clears the form name in the rows that name the start page, on levels 2 to 5. This has to
    // happen before open(), which builds the tree.
    for (int level = 2; level <= 5; ++level)
        state().gconDB.run(QStringLiteral("UPDATE tblLevel_%1 SET Feld_3 = NULL WHERE Feld_3 = ?").arg(level),
                           QStringLiteral("frmStart"));
    open(3);
    AreaPage *start = findPage(QStringLiteral("frmStart"));
    ASSERT_NE(start, nullptr);
    ASSERT_NE(window->pageArea()->activeSubWindow(), nullptr);
    EXPECT_EQ(window->pageArea()->activeSubWindow()->widget(), start);
    EXPECT_EQ(window->lblTitle_1->text(), QStringLiteral("  "));
    window.reset();
    for (const char *form : {"frmStart", "frmGeraeteKonfig", "frmJustage", "frmAblaufe"})
        unregisterPage(QString::fromLatin1(form));
}

TEST_F(MainWindowTest, TheHighlightedModelInTheListIsReadable)
{
    open(1);
    window->cboIndicator->showPopup();
    // The list has to be laid out before the rectangle of its current row can be asked for.
    QCoreApplication::processEvents();
    QAbstractItemView *list = window->cboIndicator->view();
    const QRect row = list->visualRect(list->currentIndex());
    ASSERT_TRUE(row.isValid());
    // Taken before hidePopup(), while the list still shows its highlighted row. The pixel compared
    // below lies one to the right of the row's left edge at mid-height, to meet background and not
    // lettering.
    const QImage shown = list->viewport()->grab().toImage();
    window->cboIndicator->hidePopup();
    // The highlighted entry is drawn on the highlight colour (where its text is drawn in the
    // highlighted-text colour), not on the box's pale yellow.
    const QColor background = shown.pixelColor(row.left() + 1, row.center().y());
    EXPECT_EQ(background, list->palette().color(QPalette::Highlight)) << background.name().toStdString();
    EXPECT_NE(background, QColor(0xFF, 0xFF, 0xC0));
}

TEST_F(MainWindowTest, APageScrollsWhenTheWindowIsTooSmallForIt)
{
    open(1);
    // A maximised window would not keep the size set next, so the state is made normal first. The
    // height of 260 is what makes the page too large for its area.
    window->setWindowState(Qt::WindowNoState);
    window->resize(window->minimumWidth(), 260);
    LoadFrmChild(QStringLiteral("b100119"), QStringLiteral("Hinterleuchtung"));
    QCoreApplication::processEvents();
    AreaPage *light = findPage(QStringLiteral("frmLicht"));
    ASSERT_NE(light, nullptr);
    // The page keeps the room its controls need; the page area scrolls to show the rest.
    EXPECT_GE(light->width(), light->minimumSizeHint().width());
    EXPECT_GE(light->height(), light->minimumSizeHint().height());
    QMdiArea *area = window->pageArea();
    // A scroll bar whose maximum is above 0 has something to scroll to. Either direction is
    // enough, since it depends on the page which one runs out of room.
    EXPECT_TRUE(area->horizontalScrollBar()->maximum() > 0 || area->verticalScrollBar()->maximum() > 0);
}
