// Opening a stored configuration while another program holds the database locked, through the real
// window with every page of the model: the main toolbar's open (the load dialog, then the load into
// every page), the load the import asks for, and a page's OPEN end at the first failure with one box
// that says nothing was loaded. Every page keeps what it showed, and the caption and the current
// configuration stay what they were, the caption already while the box is open.
#include "core/ConfigDatabase.h"
#include "core/ConfigSave.h"
#include "mainwindow/ProgramServices.h"
#include "pages/common/AreaPage.h"
#include "pages/common/PageHost.h"
#include "store/frmKonfigurationLaden.h"
#include "tests/BadFiles.h"
#include "tests/mainwindow/MainWindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <optional>

using namespace sv;

namespace {

const QString kStored = QStringLiteral("654321");

// Notes the window's caption as each box opens, then answers as the fixture's host does.
class CaptionAtEachBox : public HeadlessUiHost {
public:
    CaptionAtEachBox(const frmMainMDI &window, HeadlessUiHost &answers) : m_window(window), m_answers(answers)
    {
    }
    MsgAnswer messageBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title,
                         std::optional<MsgAnswer> defaultButton) override
    {
        captions << m_window.mainCaption();
        return m_answers.messageBox(text, buttons, icon, title, defaultButton);
    }
    QStringList captions;

private:
    const frmMainMDI &m_window;
    HeadlessUiHost &m_answers;
};

class OpenLocked : public ::testing::Test, public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        registerProgramParts();
        startProgram(1);
        ensurePagesBuilt();
        // A stored configuration whose backlight differs from what the page shows.
        ConfigSaveRequest r;
        r.fabrikNr = kStored;
        r.saveDate = regionalDateText(storedDate());
        r.creationDate = r.saveDate;
        r.platinenNr = QStringLiteral("000815");
        ASSERT_TRUE(Config_Save(r).ok);
        const QString shownLight = light()->column(5).toString();
        storedLight = shownLight == QLatin1String("7") ? QStringLiteral("3") : QStringLiteral("7");
        state().gconDB.run(QStringLiteral("UPDATE tblKon_Licht SET konLicht = ? WHERE Fabrik_Nr = ?"),
                           storedLight, kStored);
        // The program shows its working copy again, under a caption of its own.
        state().gstrFabrikNr = RowWorkingCopy;
        state().gstrKonfigDatum = regionalDateText(RowSpecialDate());
        state().glngKonfigFirmware = 4711;
        window->setMainCaption(QStringLiteral("Zerlo-Surtavel  [vorher]"));
        for (AreaPage *page : openPages())
            page->LoadKonfig(LkWorkingCopy);
        light()->appendProtocol(QStringLiteral("ein Block von vorher\r\n"));
        answers.messages.clear();
        boxes.emplace(*window, answers);
        window->setMessageHost(&*boxes);
    }
    void TearDown() override
    {
        watch.stop();
        mainWindowServices() = MainWindowServices{};
        pageServices() = PageServices{};
        locked.reset();
        stopProgram();
    }
    static QDateTime storedDate() { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); }
    QTreeWidgetItem *node(const QString &key) const
    {
        for (QTreeWidgetItemIterator it(window->tvTreeView); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return *it;
        return nullptr;
    }
    // A click on the node, as the user makes it.
    void click(QTreeWidgetItem *item) const
    {
        window->tvTreeView->expandAll();
        window->tvTreeView->scrollToItem(item);
        QTest::mouseClick(window->tvTreeView->viewport(), Qt::LeftButton, {},
                          window->tvTreeView->visualItemRect(item).center());
    }
    AreaPage *pageShown() const
    {
        QMdiSubWindow *sub = window->pageArea()->activeSubWindow();
        return sub ? qobject_cast<AreaPage *>(sub->widget()) : nullptr;
    }
    static AreaPage *light() { return findPage(QStringLiteral("frmLicht")); }

    // What a page shows and holds: its value array, its protocol, the text of every box and list and
    // the state of every button.
    static QStringList shown(AreaPage *page)
    {
        QStringList out;
        for (const QVariant &v : page->values())
            out << QStringLiteral("value ") + (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out << QStringLiteral("protocol ") + page->protocolText();
        for (auto *e : page->findChildren<QLineEdit *>())
            out << e->objectName() + QLatin1Char('=') + e->text();
        for (auto *e : page->findChildren<QTextEdit *>())
            out << e->objectName() + QLatin1Char('=') + e->toPlainText();
        for (auto *c : page->findChildren<QComboBox *>())
            out << c->objectName() + QLatin1Char('=') + c->currentText();
        for (auto *l : page->findChildren<QListWidget *>())
            out << l->objectName() + QLatin1Char('=') + QString::number(l->count());
        for (auto *b : page->findChildren<QAbstractButton *>())
            out << b->objectName() + QLatin1Char('=') + QString::number(b->isChecked());
        return out;
    }
    std::vector<QStringList> everyPage() const
    {
        std::vector<QStringList> pages;
        for (AreaPage *page : openPages())
            pages.push_back(shown(page));
        return pages;
    }
    // The load dialog's OK on the stored configuration, as the dialog hands it over.
    static void chooseStored()
    {
        auto &s = state();
        s.gstrFabrikNr = kStored;
        s.gstrKonfigDatum = regionalDateText(storedDate());
        s.glngKonfigFirmware = 123;
        s.gblnLoadChosen = true;
    }
    // A dialog that did open is closed again, so a test cannot hang on it; counts how many did.
    void watchForDialogs()
    {
        QObject::connect(&watch, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                ++dialogsShown;
                modal->close();
            }
        });
        watch.start(20);
    }
    void expectOneBoxAndNothingLoaded(const std::vector<QStringList> &before, const QString &caption)
    {
        ASSERT_EQ(answers.messages.size(), 1) << answers.messages.join(QStringLiteral(" | ")).toStdString();
        const QString box = answers.messages.first();
        EXPECT_TRUE(box.startsWith(QStringLiteral("5\r\n"))) << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("gesperrt")));
        EXPECT_TRUE(box.endsWith(nothingLoadedText())) << box.toStdString();
        EXPECT_EQ(everyPage(), before);
        EXPECT_EQ(window->mainCaption(), caption);
        // Back at once: the box never stood under a caption naming the configuration that did not load.
        EXPECT_EQ(boxes->captions, QStringList{caption});
        EXPECT_EQ(state().gstrFabrikNr, RowWorkingCopy);
        EXPECT_EQ(state().gstrKonfigDatum, regionalDateText(RowSpecialDate()));
        EXPECT_EQ(state().glngKonfigFirmware, 4711);
        EXPECT_FALSE(state().gblnLoadChosen);
        EXPECT_TRUE(protocols.isEmpty());
    }

    QString storedLight;
    std::optional<CaptionAtEachBox> boxes;
    std::optional<test::HeldLocked> locked;
    QTimer watch;
    int dialogsShown = 0;
    QStringList protocols;
};

} // namespace

// Locked before the open: the load dialog does not open half built, and no page is touched.
TEST_F(OpenLocked, TheMainToolbarsOpenOfALockedDatabaseShowsNoDialogButOneBox)
{
    mainWindowServices().showLoadDialog = [this] { showLoadDialog(window.get()); };
    mainWindowServices().showProtocol = [this](const QString &text) { protocols << text; };
    const auto before = everyPage();
    const QString caption = window->mainCaption();
    watchForDialogs();
    locked.emplace(SettingsStore::value(key::DB_Path));
    window->toolbarClicked(QStringLiteral("Öffnen"));
    EXPECT_EQ(dialogsShown, 0);
    expectOneBoxAndNothingLoaded(before, caption);
}

// Locked after the choice, before the load: the load into every page stops at its first failure with
// one box; the caption and the current configuration go back to what they were. Once the other program
// lets go, the same open loads. (Mended: one box per page, each after the busy time-out, 19 on this
// model, with no word at the end, under a caption naming the configuration none of them took.)
TEST_F(OpenLocked, TheLoadIntoEveryPageEndsAtItsFirstFailureWithOneBox)
{
    mainWindowServices().showLoadDialog = [this] {
        chooseStored();
        locked.emplace(SettingsStore::value(key::DB_Path));
    };
    mainWindowServices().showProtocol = [this](const QString &text) { protocols << text; };
    const auto before = everyPage();
    const QString caption = window->mainCaption();
    window->toolbarClicked(QStringLiteral("Öffnen"));
    expectOneBoxAndNothingLoaded(before, caption);

    locked.reset();
    answers.messages.clear();
    mainWindowServices().showLoadDialog = [] { chooseStored(); };
    window->toolbarClicked(QStringLiteral("Öffnen"));
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(light()->column(5).toString(), storedLight);
    EXPECT_EQ(state().gstrFabrikNr, kStored);
    EXPECT_TRUE(window->mainCaption().contains(kStored));
}

// The import asks to load the first configuration it copied, and the database is locked before that
// load: the key and the caption the import set go back to what the pages show, before the box.
TEST_F(OpenLocked, TheLoadAnImportAsksForUnderALockEndsWithOneBox)
{
    mainWindowServices().chooseImportFile = [] { return QStringLiteral("Transfer.mdb"); };
    mainWindowServices().showExportImport = [this](int) {
        // What the import dialog leaves when it has copied the stored configuration.
        auto &s = state();
        s.gstrFabrikNr = kStored;
        s.gstrKonfigDatum = regionalDateText(storedDate());
        window->setMainCaption(QStringLiteral("Zerlo-Surtavel  [ID-") + kStored + QStringLiteral(" vom ") +
                               s.gstrKonfigDatum + QLatin1Char(']'));
        s.gblnLoadChosen = true;
        locked.emplace(SettingsStore::value(key::DB_Path));
    };
    mainWindowServices().showProtocol = [this](const QString &text) { protocols << text; };
    const auto before = everyPage();
    const QString caption = window->mainCaption();
    window->menuItem(QStringLiteral("mnuImport"))->trigger();
    expectOneBoxAndNothingLoaded(before, caption);
}

// A click on another node while the database is locked: its page cannot come to the front, one box says
// why (titled with the node, never with a name of the program's insides), and the tree and the title
// stay on the page that is shown. (Mended: the tree marked the clicked node and the title named it,
// over the page that stayed in front.)
TEST_F(OpenLocked, ATreeClickUnderALockLeavesTheTreeOnThePageShown)
{
    QTreeWidgetItem *lightNode = node(QStringLiteral("b100119"));
    QTreeWidgetItem *clockNode = node(QStringLiteral("b100117"));
    ASSERT_TRUE(lightNode && clockNode);
    click(lightNode);
    ASSERT_EQ(pageShown(), light());
    ASSERT_TRUE(answers.messages.isEmpty()) << answers.messages.join(QStringLiteral(" | ")).toStdString();

    locked.emplace(SettingsStore::value(key::DB_Path));
    click(clockNode);
    ASSERT_EQ(answers.messages.size(), 1);
    EXPECT_TRUE(answers.messages.first().startsWith(clockNode->text(0) + QStringLiteral(": 5\r\n")))
        << answers.messages.first().toStdString();
    EXPECT_EQ(pageShown(), light());
    EXPECT_EQ(window->tvTreeView->currentItem(), lightNode);
    EXPECT_EQ(window->tvTreeView->selectedItems(), QList<QTreeWidgetItem *>{lightNode});
    EXPECT_EQ(window->lblTitle_1->text(), QStringLiteral("  ") + lightNode->text(0));

    // Once the other program lets go, the same click brings the clock forward.
    locked.reset();
    click(clockNode);
    EXPECT_EQ(pageShown(), findPage(QStringLiteral("frmClock")));
    EXPECT_EQ(window->tvTreeView->currentItem(), clockNode);
    EXPECT_EQ(window->lblTitle_1->text(), QStringLiteral("  ") + clockNode->text(0));
}

// A page's OPEN: the page keeps its values, its controls and its protocol, and one box says why and
// that nothing was loaded. (Mended: the load emptied the protocol and forgot why values were unknown before
// it found the row unreadable.)
TEST_F(OpenLocked, APagesOpenOfALockedDatabaseLeavesThePageAsItWasWithOneBox)
{
    pageServices().showLoadDialog = [this] {
        chooseStored();
        locked.emplace(SettingsStore::value(key::DB_Path));
    };
    const auto before = shown(light());
    light()->runToolbarKey(QStringLiteral("OPEN"));
    ASSERT_EQ(answers.messages.size(), 1) << answers.messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(answers.messages.first().startsWith(QStringLiteral("5\r\n")));
    EXPECT_TRUE(answers.messages.first().endsWith(nothingLoadedText()));
    EXPECT_EQ(shown(light()), before);
    EXPECT_FALSE(state().gblnLoadChosen);
}
