// The export/import dialog, shown offscreen and driven through its controls, on real files.
#include "core/Exchange.h"
#include "core/SettingsKeys.h"
#include "core/Texts.h"
#include "store/frmExportImport.h"
#include "store/frmKonExited.h"
#include "tests/BadFiles.h"
#include "tests/exchange/ExchangeFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

namespace sv::test {
namespace {

// Drives the dialog over a database seeded with three configurations, with the file chooser and
// the duplicate question replaced by scripted queues. A test fills files and answers before it
// presses OK; each call of a hook takes one entry and records what it was given in startFolders or
// asked. The dialog takes its mode and paths from the shared state, so these have to be set before
// open() builds it, and results are read back from the state, the messages and the database files.
class ExportImportDialog : public ExchangeFixture {
protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        k1 = store(QStringLiteral("000001"), at(1), QStringLiteral("Anna"));
        k2 = store(QStringLiteral("000002"), at(2), QStringLiteral("Bert"));
        k3 = store(QStringLiteral("000003"), at(3), QStringLiteral("Carl"));
        transferPath = dir.filePath(QStringLiteral("Transfer_Surtavel.mdb"));
        // An empty queue gives an empty path, the same value a cancelled QFileDialog returns. The
        // test on isEmpty() is needed because takeFirst() must not be called on an empty list.
        setExportFileChooser([this](QWidget *, const QString &start) {
            startFolders << start;
            return files.isEmpty() ? QString() : files.takeFirst();
        });
        // The answer travels through gbytDupChoice, not through a return value, and the key in
        // question is read from gstrDupKonfigID. With no answer scripted, the configuration
        // already there is kept.
        setDuplicateAsker([this](QWidget *) {
            asked << state().gstrDupKonfigID;
            state().gbytDupChoice = answers.isEmpty() ? DupKeep : answers.takeFirst();
        });
    }
    void TearDown() override
    {
        // The dialog goes first, while the hooks and the base fixture it may use still exist. The
        // hooks capture this, so they are emptied before the fixture object ends.
        dialog.reset();
        setExportFileChooser({});
        setDuplicateAsker({});
        ExchangeFixture::TearDown();
    }

    // Shows a new dialog in the given mode and returns it. The reference holds until the next
    // open() or dialog.reset(). On a second call the new dialog is constructed before the old one
    // is destroyed, since the assignment builds its right side first.
    frmExportImport &open(int mode)
    {
        state().gbytExImMode = mode;
        dialog = std::make_unique<frmExportImport>();
        dialog->show();
        // Clicks are aimed at cell rectangles, which mean something only once the window is on
        // screen and laid out.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }
    // Finds a child by object name and type. A name that is missing or belongs to another type
    // fails the check and gives null.
    template <typename T = QWidget> T *control(const char *name)
    {
        auto *w = dialog->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QTableView *grid() { return control<QTableView>("grdKonfigurationen"); }
    QString caption() { return control<QLabel>("lblCaption")->text(); }
    // The row of a factory number in the list as it is shown now.
    int rowOf(const QString &fabrikNr)
    {
        // Rows move with sorting and searching, so the number is looked up in the list as it
        // stands and a row should not be kept across such a change. A result of -1 means the list
        // does not show it.
        for (int r = 0; r < dialog->listModel()->rowCount(); ++r)
            if (dialog->listModel()->record(r)[ColFabrikNr].toString() == fabrikNr)
                return r;
        return -1;
    }
    void clickRow(const QString &fabrikNr)
    {
        // The assertion leaves only this helper, so the calling test runs on after a missing row.
        // visualRect() is in viewport coordinates, which is why the click goes to the viewport and
        // not to the grid itself.
        const int row = rowOf(fabrikNr);
        ASSERT_GE(row, 0) << fabrikNr.toStdString();
        const QRect r = grid()->visualRect(grid()->model()->index(row, ColFabrikNr));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
    // The copy and its closing message are done when this returns, so tests check the results on
    // the next line. A modal window opened on the way would block here, so its answer has to be
    // arranged beforehand.
    void pressOk() { QTest::mouseClick(control<QPushButton>("OKButton"), Qt::LeftButton); }

    std::unique_ptr<frmExportImport> dialog;
    // The keys store() returned for 000001, 000002 and 000003; dump(), bearbeiterOf() and
    // CopyConfigurations() take these, while the list is addressed by factory number.
    QString k1, k2, k3;
    QString transferPath;
    // Paths the chooser hands out, first entry first; a refused path uses up its entry and the
    // next call takes the following one.
    QStringList files;
    QStringList startFolders;
    // Keys for which the duplicate question came up, in order. Its length shows how often the
    // dialog asked.
    QStringList asked;
    QList<int> answers;
};

TEST_F(ExportImportDialog, ExportsTheMarkedConfigurationsToANewTransferFile)
{
    auto &d = open(ExImExportFile);
    EXPECT_EQ(d.windowTitle(), uiText(3570));
    EXPECT_FALSE(control<QCheckBox>("chkKonLaden")->isVisibleTo(&d));
    // Without marks the caption ends in the number of rows, here 3. Once something is marked it
    // changes to marked/total, as in 2/3 below.
    EXPECT_EQ(caption(), uiText(3560) + QStringLiteral("3"));
    // Laid out without overlaps, also after the window was made larger.
    for (const QSize size : {d.size(), d.size() + QSize(200, 150)}) {
        // Both sizes were computed before the loop body ran, so the first pass keeps the opening
        // size and the second adds 200 by 150 to it.
        d.resize(size);
        QStringList names;
        for (const char *name : {"fraSuchen", "lblCaption", "grdKonfigurationen", "txtExImHelp", "cmdAllKon",
                                 "OKButton", "CancelButton"})
            names << QString::fromLatin1(name);
        // Seven controls make 21 pairs, each compared once because j starts after i. geometry() is
        // relative to the parent widget, so the comparison needs the seven to be direct children
        // of the dialog.
        for (int i = 0; i < names.size(); ++i) {
            const QRect a = d.findChild<QWidget *>(names.at(i))->geometry();
            EXPECT_TRUE(d.rect().contains(a)) << names.at(i).toStdString();
            for (int j = i + 1; j < names.size(); ++j)
                EXPECT_FALSE(a.intersects(d.findChild<QWidget *>(names.at(j))->geometry()))
                    << names.at(i).toStdString() << " / " << names.at(j).toStdString();
        }
    }
    clickRow(QStringLiteral("000001"));
    clickRow(QStringLiteral("000003"));
    EXPECT_EQ(caption(), QStringLiteral("Gewählte Konfiguration(en):  2/3"));

    files << transferPath;
    pressOk();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("2 Konfiguration(en) wurde erfolgreich Exportiert.")});
    EXPECT_EQ(headers(transferPath), 2);
    // 000003 has to arrive with the same content it has in the source, not merely as a header row.
    EXPECT_EQ(dump(transferPath, k3), dump(herePath, k3));
    // No folder was remembered yet, so the chooser started in the user profile. The successful
    // export then stores the folder of the chosen file, written with native separators.
    EXPECT_EQ(startFolders, QStringList{userProfileFolder()});
    EXPECT_EQ(readSetting(key::Export), QDir::toNativeSeparators(dir.path()));
    // Compacted in place: no copy of the compaction is left beside it.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Surtavel_Compress.mdb"))));
}

TEST_F(ExportImportDialog, RefusesTheLiveDatabaseAsExportFileBeforeAnyQuestion)
{
    auto &d = open(ExImExportFile);
    d.findChild<QPushButton *>(QStringLiteral("cmdAllKon"))->click();
    // The first path names the live database with a redundant "/./", so comparing the two
    // spellings as plain text would not recognise it. The second path serves the renewed choice
    // after the refusal.
    files << dir.path() + QStringLiteral("/./Surtavel.mdb") << transferPath;
    pressOk();
    // Exactly two messages, the refusal and the success: the existing live file did not lead to
    // the question whether to replace it.
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages.at(0), uiText(3850));
    EXPECT_EQ(ui.messages.at(1), QStringLiteral("3 Konfiguration(en) wurde erfolgreich Exportiert."));
    EXPECT_EQ(startFolders.size(), 2);
    // The live database still holds its three configurations after the refused choice.
    EXPECT_EQ(headers(herePath), 3);
}

TEST_F(ExportImportDialog, AnExistingExportFileIsReplacedOnlyOnYes)
{
    // Enter (no answer scripted) takes the box's default, No: the file and what it holds stay.
    const struct {
        // Every case starts with 000001 in the file and exports 000002. Yes begins a new file,
        // which leaves 1 header; No adds to the old one, which gives 1 + 1 = 2.
        const char *name;
        std::optional<MsgAnswer> answer;
        int headersAfter;
    } cases[] = {{"Yes", MsgAnswer::Yes, 1}, {"No", MsgAnswer::No, 2}, {"Enter", std::nullopt, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The file is made anew for each case, because the case before left its own result there.
        // An empty string from createTransferFile() means success.
        ASSERT_EQ(createTransferFile(transferPath), QString());
        ASSERT_EQ(CopyConfigurations(state().gconDB, transferPath, ExchangeDirection::Export, {k1}).copied,
                  1);
        // Messages and defaults of the case before would otherwise be the ones first() finds
        // below.
        ui.messages.clear();
        ui.defaults.clear();
        ui.answers.clear();
        if (c.answer)
            ui.answers << *c.answer;
        open(ExImExportFile);
        clickRow(QStringLiteral("000002"));
        files << transferPath;
        pressOk();
        ASSERT_FALSE(ui.messages.isEmpty());
        EXPECT_EQ(ui.messages.first(), QStringLiteral("Datei existiert bereits: ") + uiText(3840));
        EXPECT_EQ(ui.defaults.first(), MsgAnswer::No);
        EXPECT_EQ(headers(transferPath), c.headersAfter);
    }
}

TEST_F(ExportImportDialog, DoubleClickMarksAndShowsTheRowAndHeaderClicksAlternateAcrossOpenings)
{
    QString viewed;
    // Stands in for the details window and notes the factory number in the view's current row. It
    // refers to a local variable, so it is taken out again before the test ends.
    setConfigDetailsViewer([&](QWidget *, QTableView *view) {
        viewed = view->model()->index(view->currentIndex().row(), ColFabrikNr).data().toString();
    });
    open(ExImExportFile);
    const int row = rowOf(QStringLiteral("000002"));
    const QRect r = grid()->visualRect(grid()->model()->index(row, ColFabrikNr));
    // A double click as a mouse gives it: press and release, then the second press.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    setConfigDetailsViewer({});
    EXPECT_EQ(viewed, QStringLiteral("000002"));
    // The mark has to survive the second press: a plain toggle on both presses would leave the row
    // unmarked.
    EXPECT_EQ(dialog->listModel()->markedRows(), QList<int>{row});

    // One direction for every header click, kept from one opening to the next.
    QList<QString> firstRows;
    // Each pass clicks the header once in a new dialog. If the direction lived in the dialog, both
    // passes would sort alike and show the same first row.
    for (int opening = 0; opening < 2; ++opening) {
        open(ExImExportFile);
        auto *header = grid()->horizontalHeader();
        // The middle of the section is hit because a press near its border would start a column
        // resize. sectionViewportPosition() already accounts for horizontal scrolling.
        const QPoint p(header->sectionViewportPosition(ColBearbeiter) +
                           header->sectionSize(ColBearbeiter) / 2,
                       header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        firstRows << dialog->listModel()->record(0)[ColBearbeiter].toString();
    }
    EXPECT_NE(firstRows.at(0), firstRows.at(1));
    // Either direction may come first, since the test does not fix the one in force at its start.
    // Anna and Carl are the two ends of the sorted column, so each has to appear once.
    EXPECT_TRUE((firstRows == QList<QString>{QStringLiteral("Anna"), QStringLiteral("Carl")}) ||
                (firstRows == QList<QString>{QStringLiteral("Carl"), QStringLiteral("Anna")}));
}

TEST_F(ExportImportDialog, AClickAnywhereOnARowMarksItAndOkWaitsForAMark)
{
    open(ExImExportFile);
    auto *ok = control<QPushButton>("OKButton");
    EXPECT_FALSE(ok->isEnabled()) << "nothing marked: nothing to copy";
    EXPECT_TRUE(control<QPushButton>("cmdAllKon")->isEnabled());
    // The first visible column (the model name beside the check box), a middle one, the last one.
    const struct {
        const char *fabrikNr;
        int column;
    } clicks[] = {{"000001", ColName}, {"000002", ColBearbeiter}, {"000003", ColPcId}};
    for (const auto &c : clicks) {
        const int row = rowOf(QString::fromLatin1(c.fabrikNr));
        const QRect r = grid()->visualRect(grid()->model()->index(row, c.column));
        // Three pixels from the right edge keeps the click away from the check box in the first
        // column, so it is the row that reacts and not the indicator.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(r.right() - 3, r.center().y()));
        EXPECT_TRUE(dialog->listModel()->isMarked(row)) << c.fabrikNr;
        EXPECT_TRUE(ok->isEnabled());
    }
    EXPECT_EQ(caption(), QStringLiteral("Gewählte Konfiguration(en):  3/3"));

    // The check box itself takes a mark away again.
    const int row = rowOf(QStringLiteral("000002"));
    // The place of the check box depends on the style, so the style is asked for it. Without
    // HasCheckIndicator in the features it would reserve no room for the box and the rectangle
    // would be of no use.
    QStyleOptionViewItem option;
    option.initFrom(grid());
    option.rect = grid()->visualRect(grid()->model()->index(row, ColName));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = grid()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid());
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    EXPECT_FALSE(dialog->listModel()->isMarked(row));
    EXPECT_EQ(caption(), QStringLiteral("Gewählte Konfiguration(en):  2/3"));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    EXPECT_TRUE(dialog->listModel()->isMarked(row)) << "and gives it back";
}

TEST_F(ExportImportDialog, FileDialogsStartInTheRememberedFolderWhileItExists)
{
    // Three states per setting: not written gives the user profile, an existing folder is used as
    // it is, and a folder that is not on disk falls back to the user profile again.
    for (const QString &settingKey : {key::Export, key::Import}) {
        EXPECT_EQ(startFolderFromSetting(settingKey), userProfileFolder());
        writeSetting(settingKey, dir.path());
        EXPECT_EQ(startFolderFromSetting(settingKey), dir.path());
        writeSetting(settingKey, dir.filePath(QStringLiteral("deleted")));
        EXPECT_EQ(startFolderFromSetting(settingKey), userProfileFolder());
    }
}

// Adds a second database as the source of an import. It shares one key with the live one and has
// two new configurations, so a full import ends at 3 + 2 = 5 headers whether the shared one is
// kept or overwritten.
class ImportDialog : public ExportImportDialog {
protected:
    void SetUp() override
    {
        ExportImportDialog::SetUp();
        // The other installation: 000001 under the same key (another editor) and two of its own.
        inDatabase(therePath, [this] {
            // The key returned here is not stored, as it equals k1: same number and same date. The
            // editor Dora instead of Anna shows later which version survived.
            store(QStringLiteral("000001"), at(1), QStringLiteral("Dora"));
            k4 = store(QStringLiteral("000004"), at(4), QStringLiteral("Emil"));
            k5 = store(QStringLiteral("000005"), at(5), QStringLiteral("Fritz"));
        });
        state().gstrExImFile = therePath;
    }
    QString k4, k5;
};

TEST_F(ImportDialog, LoadsTheFirstMarkedConfigurationThatWasCopied)
{
    // The configuration marked first is the duplicate, and it is kept, so it does not count as
    // copied. Loading therefore falls to 000004, the next one marked, and the message counts 2 out
    // of 3 marks.
    auto &d = open(ExImImportFile);
    EXPECT_TRUE(control<QCheckBox>("chkKonLaden")->isVisibleTo(&d));
    EXPECT_TRUE(control<QCheckBox>("chkKonLaden")->isChecked());
    clickRow(QStringLiteral("000001")); // kept at the question
    clickRow(QStringLiteral("000004"));
    clickRow(QStringLiteral("000005"));
    answers = {DupKeep};
    pressOk();

    EXPECT_EQ(asked, QStringList{k1});
    EXPECT_EQ(bearbeiterOf(herePath, k1), QStringLiteral("Anna"));
    EXPECT_EQ(headers(herePath), 5);
    EXPECT_TRUE(state().gblnLoadChosen);
    EXPECT_EQ(state().gstrFabrikNr, QStringLiteral("000004"));
    EXPECT_EQ(state().gstrKonfigDatum, QStringLiteral("04.03.2024 10:15:30"));
    EXPECT_EQ(ui.mainCaption(), QStringLiteral("Zerlo-Surtavel  [ID-000004 vom 04.03.2024 10:15:30]"));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages.first(), QStringLiteral("2 Konfiguration(en) wurde erfolgreich Importiert.\r\n") +
                                       QString(82, QLatin1Char('-')) +
                                       QStringLiteral("\r\nKonfiguration mit der Fabrik Nr.: '000004'  vom "
                                                      "'04.03.2024 10:15:30' wird jetzt geladen."));
    EXPECT_EQ(state().gbytDupChoice, DupKeep);
}

TEST_F(ImportDialog, LoadsNothingWhenNothingWasCopied)
{
    // A number set beforehand makes it visible that the current configuration stays when the only
    // marked one was kept.
    state().gstrFabrikNr = QStringLiteral("000003");
    open(ExImImportFile);
    clickRow(QStringLiteral("000001"));
    answers = {DupKeep};
    pressOk();
    EXPECT_FALSE(state().gblnLoadChosen);
    EXPECT_EQ(state().gstrFabrikNr, QStringLiteral("000003"));
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("0 Konfiguration(en) wurde erfolgreich Importiert.")});
}

TEST_F(ImportDialog, TheDuplicateQuestionOverwritesInTheCopyLoop)
{
    setDuplicateAsker({}); // the real question window
    open(ExImImportFile);
    clickRow(QStringLiteral("000001"));
    QString shown;
    bool answered = false;
    // pressOk() blocks in the event loop of the modal question, so a timer has to answer it from
    // inside. The function is held in a std::function so that it can name itself and schedule
    // another try.
    std::function<void()> answer = [&] {
        // The cast gives null while no window is modal or another one is. The attempt is then
        // repeated after 10 ms until the question is up.
        auto *q = qobject_cast<frmKonExited *>(QApplication::activeModalWidget());
        if (!q) {
            QTimer::singleShot(10, answer);
            return;
        }
        shown = q->label()->text();
        EXPECT_TRUE(q->option(DupKeep)->isChecked());
        q->option(DupOverwrite)->click();
        q->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        answered = true;
    };
    QTimer::singleShot(0, answer);
    pressOk();
    // Separates a question that was answered from one that did not appear, in which case the
    // checks inside the callback would not have run.
    EXPECT_TRUE(answered);
    EXPECT_EQ(shown, ExpandText(uiText(3940)) + QStringLiteral("000001 vom: 01.03.2024 10:15:30"));
    EXPECT_EQ(bearbeiterOf(herePath, k1), QStringLiteral("Dora"));
    // The overwritten configuration has to match the source in its whole dump, not just in the
    // editor's name.
    EXPECT_EQ(dump(herePath, k1), dump(therePath, k1));
}

TEST_F(ImportDialog, ReplicaImportOverwritesEveryDuplicateWithoutAsking)
{
    state().gstrReplicaPath = therePath;
    state().gstrExImFile = therePath;
    auto &d = open(ExImImportReplica);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Konfiguration(en) aus Replikat importieren"));
    EXPECT_TRUE(control<QCheckBox>("chkKonLaden")->isVisibleTo(&d));
    // The click takes the tick away, and gblnLoadChosen stays false below although three
    // configurations are copied.
    control<QCheckBox>("chkKonLaden")->click(); // no load afterwards
    control<QPushButton>("cmdAllKon")->click();
    answers = {DupOverwriteAll};
    pressOk();
    // The question comes up once, for the single key both databases share, and is answered with
    // DupOverwriteAll. The overwritten one counts as imported: 1 + 2 new gives the 3 in the
    // message, while the headers grow only from 3 to 5.
    EXPECT_EQ(asked, QStringList{k1});
    EXPECT_EQ(headers(herePath), 5);
    EXPECT_EQ(dump(herePath, k1), dump(therePath, k1));
    EXPECT_FALSE(state().gblnLoadChosen);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("3 Konfiguration(en) wurde erfolgreich Importiert.")});
}

TEST_F(ImportDialog, ASearchWithoutHitsDisablesTheListOkAndMarkAll)
{
    open(ExImImportFile);
    EXPECT_EQ(dialog->listModel()->rowCount(), 3);
    auto *text = control<QLineEdit>("txtText_0");
    auto *ok = control<QPushButton>("OKButton");
    auto *all = control<QPushButton>("cmdAllKon");
    text->setFocus();
    // "00004" is found inside "000004" although that number does not begin with it, so the search
    // matches anywhere in the number. One of the three rows is left.
    QTest::keyClicks(text, QStringLiteral("00004"));
    EXPECT_EQ(dialog->listModel()->rowCount(), 1);
    EXPECT_TRUE(grid()->isEnabled());
    EXPECT_TRUE(all->isEnabled());
    // OK depends on marks and the mark-all button on rows, so a list that has rows but no marks
    // enables only the latter.
    EXPECT_FALSE(ok->isEnabled());
    clickRow(QStringLiteral("000004"));
    EXPECT_TRUE(ok->isEnabled());
    // The text is now "000049", which no number contains.
    QTest::keyClicks(text, QStringLiteral("9"));
    EXPECT_EQ(dialog->listModel()->rowCount(), 0);
    EXPECT_FALSE(grid()->isEnabled());
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(all->isEnabled());
    // Back to "00004": the row returns, but the mark set on it before the empty result does not.
    QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_EQ(dialog->listModel()->rowCount(), 1);
    EXPECT_TRUE(grid()->isEnabled());
    EXPECT_TRUE(all->isEnabled());
    EXPECT_FALSE(ok->isEnabled()) << "a new list starts without marks";
}

TEST_F(ImportDialog, CopiesInTheOrderMarkedAndLoadsTheOneMarkedFirst)
{
    open(ExImImportFile);
    // Marked against the order of the numbers, so that neither sorting by number nor the source's
    // own order could give the expected result by chance.
    clickRow(QStringLiteral("000005"));
    clickRow(QStringLiteral("000004"));
    pressOk();
    auto here = db::Database::open(herePath);
    // New rows get rising rowids, so ordering by rowid shows the sequence in which the copy
    // inserted them.
    auto st = here.prepare(QStringLiteral(
        "SELECT Fabrik_Nr FROM tblKonfigurationen WHERE Fabrik_Nr IN ('000004', '000005') ORDER BY rowid"));
    QStringList order;
    while (st.next())
        order << st.value(0).toString();
    EXPECT_EQ(order, (QStringList{"000005", "000004"}));
    EXPECT_TRUE(state().gblnLoadChosen);
    EXPECT_EQ(state().gstrFabrikNr, QStringLiteral("000005"));
}

TEST_F(ImportDialog, PreviousDatabaseListsEveryModelAndImportsWithoutLoading)
{
    // A fourth configuration, stored with 2, 2 where the others use the default arguments. It has
    // to be listed with them, hence 4 rows.
    inDatabase(therePath, [this] { store(QStringLiteral("000006"), at(6), QStringLiteral("Gerd"), 2, 2); });
    state().gstrOldDbPath = therePath;
    // Cleared so that the check after opening proves the dialog took the path from gstrOldDbPath
    // itself.
    state().gstrExImFile.clear();
    auto &d = open(ExImImportPrevious);
    EXPECT_EQ(state().gstrExImFile, therePath);
    EXPECT_FALSE(control<QCheckBox>("chkKonLaden")->isVisibleTo(&d));
    EXPECT_EQ(dialog->listModel()->rowCount(), 4);
    control<QPushButton>("cmdAllKon")->click();
    // The one duplicate, 000001, is kept. Of 4 marked configurations 3 are copied, and the live
    // database grows from 3 to 6.
    state().gbytDupChoice = DupKeepAll;
    pressOk();
    EXPECT_EQ(headers(herePath), 6);
    EXPECT_FALSE(state().gblnLoadChosen);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("3 Konfiguration(en) wurde erfolgreich Importiert.")});
}

TEST_F(ExportImportDialog, ReplicaExportOffersOnlyWhatTheReplicaLacks)
{
    // The replica gets 000001 in advance, so only 000002 and 000003 remain to be offered. After
    // the export it holds 1 + 2 = 3.
    ASSERT_EQ(CopyConfigurations(state().gconDB, therePath, ExchangeDirection::Export, {k1}).copied, 1);
    state().gstrReplicaPath = therePath;
    auto &d = open(ExImExportReplica);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Konfiguration(en) ins Replikat exportieren"));
    EXPECT_EQ(state().gstrExImFile, therePath);
    EXPECT_EQ(dialog->listModel()->rowCount(), 2);
    EXPECT_EQ(rowOf(QStringLiteral("000001")), -1);
    control<QPushButton>("cmdAllKon")->click();
    EXPECT_EQ(caption(), QStringLiteral("Gewählte Konfiguration(en):  2/2"));
    pressOk();
    EXPECT_EQ(headers(therePath), 3);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("2 Konfiguration(en) wurde erfolgreich Exportiert.")});
}

// Keying a file (deriving its key) is the bulk of opening it, so the other file of an exchange is
// keyed once for the whole dialog: the list and the copy read it through the same attachment.
class KeyedOnce : public ImportDialog, public ::testing::WithParamInterface<int> {};

TEST_P(KeyedOnce, ListAndCopyKeyTheOtherFileOnce)
{
    const int mode = GetParam();
    // Both paths are set whatever the mode, since each mode picks its own; the plain import file
    // was already set in SetUp().
    state().gstrReplicaPath = therePath;
    state().gstrOldDbPath = therePath;
    // The counter runs on across tests, so only the difference counts. It is read before open()
    // because filling the list already keys the file.
    const int before = db::Database::keyings();
    open(mode);
    // Had the source not opened, a count of keyings would say nothing about sharing one
    // attachment.
    ASSERT_TRUE(dialog->listOpen()) << ui.messages.join(QStringLiteral(" | ")).toStdString();
    control<QPushButton>("cmdAllKon")->click();
    state().gbytDupChoice = DupKeepAll;
    pressOk();
    EXPECT_EQ(db::Database::keyings() - before, 1);
    // And the copy went through.
    EXPECT_EQ(headers(mode == ExImExportReplica ? therePath : herePath), 5)
        << ui.messages.join(QStringLiteral(" | ")).toStdString();
    // The dialog gone, the file is no longer attached.
    dialog.reset();
    EXPECT_TRUE(state().gconDB.fileOf(ExchangeFile::schema()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Exchange, KeyedOnce,
                         ::testing::Values(int(ExImImportFile), int(ExImImportReplica),
                                           int(ExImExportReplica), int(ExImImportPrevious)));

// Sources that exist in the wrong form, do not exist, or are the live database itself, given once
// as import file and once as replica.
enum class BadSource { NotADatabase, LiveFile, MissingReplica, LiveReplica };

class UnusableSource : public ExportImportDialog, public ::testing::WithParamInterface<BadSource> {};

TEST_P(UnusableSource, KeepsOkDisabled)
{
    const QString junk = dir.filePath(QStringLiteral("junk.mdb"));
    {
        // The inner block closes the file, so its 4096 bytes are on disk before the dialog tries
        // to open it.
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    int mode = ExImImportFile;
    switch (GetParam()) {
    case BadSource::NotADatabase:
        state().gstrExImFile = junk;
        break;
    case BadSource::LiveFile:
        state().gstrExImFile = herePath;
        break;
    case BadSource::MissingReplica:
        mode = ExImImportReplica;
        state().gstrExImFile = dir.filePath(QStringLiteral("none.mdb"));
        break;
    case BadSource::LiveReplica:
        mode = ExImExportReplica;
        state().gstrReplicaPath = herePath;
        break;
    }
    open(mode);
    EXPECT_FALSE(dialog->listOpen());
    EXPECT_FALSE(control<QPushButton>("OKButton")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("cmdAllKon")->isEnabled());
    // One message per failure, with both buttons left disabled. The wording is checked only for
    // the live database, which gets the same text as when it is chosen as an export file.
    ASSERT_EQ(ui.messages.size(), 1);
    if (GetParam() == BadSource::LiveFile || GetParam() == BadSource::LiveReplica) {
        EXPECT_EQ(ui.messages.first(), uiText(3850));
    }
    EXPECT_EQ(headers(herePath), 3);
}

INSTANTIATE_TEST_SUITE_P(Exchange, UnusableSource,
                         ::testing::Values(BadSource::NotADatabase, BadSource::LiveFile,
                                           BadSource::MissingReplica, BadSource::LiveReplica));

// A transfer file to import from, or the database of a previous version left by an upgrade, that is
// damaged, cut off, empty, another program's or keyed with another password: the dialog says so in
// one message, lists nothing, offers nothing to import, and no file changes (that file, the program's
// database, the transfer template).
class DamagedSource : public ExportImportDialog,
                      public ::testing::WithParamInterface<std::tuple<BadFile, int>> {};

TEST_P(DamagedSource, IsNamedOnceAndNoFileChanges)
{
    const auto [kind, mode] = GetParam();
    // Both paths point to the damaged file, and the mode decides which of them the dialog reads.
    const QString bad = makeBadFile(dir.filePath(QStringLiteral("Surtavel_old[1].mdb")), kind);
    state().gstrExImFile = bad;
    state().gstrOldDbPath = bad;
    // This local list hides the fixture's files queue; no chooser is scripted in this test. The
    // contents are taken before open(), so that even a write while opening would show.
    const QStringList files = {bad, herePath, transferTemplatePath()};
    QList<QByteArray> before;
    for (const QString &f : files)
        before << fileBytes(f);

    open(mode);
    EXPECT_FALSE(dialog->listOpen());
    EXPECT_EQ(dialog->listModel()->rowCount(), 0);
    EXPECT_FALSE(control<QPushButton>("OKButton")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("cmdAllKon")->isEnabled());
    ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(ui.messages.first().contains(QStringLiteral("SELECT"))) << "no statement is shown";
    // The dialog and the connection are closed before the comparison, so anything written on
    // closing is caught as well.
    dialog.reset();
    state().gconDB.close();
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ(fileBytes(files.at(i)), before.at(i)) << files.at(i).toStdString();
}

// Six kinds of damage times two modes give 12 runs.
INSTANTIATE_TEST_SUITE_P(Exchange, DamagedSource,
                         ::testing::Combine(::testing::Values(BadFile::Random, BadFile::ZeroedPage,
                                                              BadFile::Truncated, BadFile::Empty,
                                                              BadFile::ForeignSchema, BadFile::OtherPassword),
                                            ::testing::Values(int(ExImImportFile), int(ExImImportPrevious))),
                         [](const auto &info) {
                             // The test name joins the kind and the mode, which keeps the 12 names
                             // distinct and readable in place of bare index numbers.
                             return badFileName(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) == ExImImportFile ? "TransferFile"
                                                                               : "PreviousVersion");
                         });

} // namespace
} // namespace sv::test
