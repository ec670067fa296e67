// Opening a stored configuration while another program holds the database locked, through the real
// window with every page of the model: the main toolbar's open (the load dialog, then the load into
// every page) and a page's OPEN end at the first failure with one box that says nothing was loaded.
// Every page keeps what it showed, and the caption and the current configuration stay what they were.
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
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <QTimer>

#include <optional>

using namespace sv;

namespace {

const QString kStored = QStringLiteral("654321");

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
        EXPECT_EQ(state().gstrFabrikNr, RowWorkingCopy);
        EXPECT_EQ(state().gstrKonfigDatum, regionalDateText(RowSpecialDate()));
        EXPECT_EQ(state().glngKonfigFirmware, 4711);
        EXPECT_FALSE(state().gblnLoadChosen);
        EXPECT_TRUE(protocols.isEmpty());
    }

    QString storedLight;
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
