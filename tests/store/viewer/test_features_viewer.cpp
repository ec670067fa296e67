/*
 * Checks the text that the feature viewer lists for one configuration, reached in two ways. From
 * the menu, the viewer finds the stored row by the factory number, date and model in the global
 * state and formats its header fields; from the load dialog, it takes the row and the visible
 * columns from the grid handed to it. The two differ in details such as shortening the remark, so
 * each is tested separately. The global values and the menu flag must be set before the viewer is
 * constructed.
 */
#include "core/Texts.h"
#include "store/frmKonfigInfo.h"
#include "store/frmKonfigurationLaden.h"
#include "tests/store/StoreTestSupport.h"

#include <QPlainTextEdit>
#include <QTableView>

using namespace sv;
using namespace sv::test;

namespace {

class FeaturesViewer : public StoreFixture {
protected:
    // Opens the viewer from the menu on the current key and returns its lines.
    QStringList menuLines(const QString &fabrikNr, const QString &dateText, int model = 1)
    {
        auto &s = state();
        s.gstrFabrikNr = fabrikNr;
        s.gstrKonfigDatum = dateText;
        s.gintIndicatorID = model;
        // The flag is up only while the viewer is constructed, which is when it reads the key and
        // fills its text. It is lowered before any check so that it cannot leak into a later
        // viewer.
        s.gblnInfoFromMenu = true;
        frmKonfigInfo viewer;
        s.gblnInfoFromMenu = false;
        EXPECT_EQ(viewer.windowTitle(), uiText(3730));
        const QString text = viewer.txtKonfiguration->toPlainText();
        // Splitting an empty text would give a list with one empty line, so that case is turned
        // into an empty list for the callers that test isEmpty().
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }
};

TEST_F(FeaturesViewer, MenuShowsTheHeaderFieldsOfTheCurrentConfiguration)
{
    StoredConfig c;
    c.fabrikNr = QStringLiteral("123456");
    c.date = at(5, 3, 2024, 14, 30, 5);
    // The remark has 21 characters and is cut after 17, that is after "Wahrscheinlich" with its
    // 14, the space and "Fa".
    c.bemerkungen = QStringLiteral("Wahrscheinlich Falsch");
    c.writeProtect = 1;
    store(c);

    const QStringList lines = menuLines(QStringLiteral("123456"), QStringLiteral("05.03.2024 14:30:05"));
    ASSERT_EQ(lines.size(), 15) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Geräte-Typ          : Tolva"));
    EXPECT_EQ(lines[1], QStringLiteral("Fabrik-Nummer:      : 123456"));
    EXPECT_EQ(lines[2], QStringLiteral("Geändert am         : 05.03.2024 14:30:05"));
    EXPECT_EQ(lines[4], QStringLiteral("Bearbeiter          : Anna"));
    // The remark is shortened, and its words are never taken for the flag words.
    EXPECT_EQ(lines[6], QStringLiteral("Bemerkungen         : Wahrscheinlich Fa ..."));
    EXPECT_EQ(lines[7], QStringLiteral("Platinen-Nummer:    : 001234"));
    EXPECT_EQ(lines[8], QStringLiteral("Firmware            : V1.23"));
    // A set flag is shown as X and a cleared one as a dash; this configuration is write-protected
    // but not released.
    EXPECT_EQ(lines[9], QStringLiteral("Schreibgeschützt    :   X"));
    EXPECT_EQ(lines[10], QStringLiteral("Freigabe            :   -"));
    // Captions fill 20 characters, so the colon stands at index 20 in every line.
    for (const QString &line : lines)
        EXPECT_EQ(line.mid(20, 2), QStringLiteral(": ")) << line.toStdString();
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(FeaturesViewer, MenuInEnglishUsesTheEnglishCaptions)
{
    state().gintLanguageNr = 1;
    StoredConfig c;
    c.fabrikNr = QStringLiteral("222222");
    // Without a time, at() gives ten o'clock, which is why the key below ends in 10:00:00.
    c.date = at(1, 2, 2024);
    store(c);
    const QStringList lines = menuLines(QStringLiteral("222222"), QStringLiteral("01.02.2024 10:00:00"));
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines[0], QStringLiteral("Indicator type      : Tolva"));
    EXPECT_EQ(lines[9], QStringLiteral("write protected     :   -"));
}

TEST_F(FeaturesViewer, TheWorkingCopyIsAStoredRowLikeAnyOther)
{
    // No configuration is stored here: the row of the working copy already exists, with a fixed
    // factory number and date as its key.
    const QStringList lines = menuLines(RowWorkingCopy, regionalDateText(RowSpecialDate()));
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines[1], QStringLiteral("Fabrik-Nummer:      : @@@@@@"));
}

TEST_F(FeaturesViewer, AKeyWithoutRowShowsNothingAndABadDateIsReported)
{
    EXPECT_TRUE(menuLines(QStringLiteral("999999"), QStringLiteral("01.01.2020 10:00:00")).isEmpty());
    EXPECT_TRUE(ui.messages.isEmpty());
    // Another model's row with the same key is not this configuration.
    EXPECT_TRUE(menuLines(RowWorkingCopy, regionalDateText(RowSpecialDate()), 9).isEmpty());

    // An unreadable date is reported, unlike a key that merely has no row.
    EXPECT_TRUE(menuLines(QStringLiteral("123456"), QStringLiteral("kein Datum")).isEmpty());
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Typen unverträglich")});
}

TEST_F(FeaturesViewer, RemarksAreCutAfterSeventeenCharacters)
{
    // Seventeen characters are the limit and pass unchanged; the eighteenth is dropped and " ..."
    // is added.
    EXPECT_EQ(ShortenText(QStringLiteral("12345678901234567")), QStringLiteral("12345678901234567"));
    EXPECT_EQ(ShortenText(QStringLiteral("123456789012345678")), QStringLiteral("12345678901234567 ..."));
    EXPECT_EQ(ShortenText(QString()), QString());
    EXPECT_EQ(featureLine(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), QStringLiteral("v")),
              QStringLiteral("ABCDEFGHIJKLMNOPQRST: v\r\n"));
}

TEST_F(FeaturesViewer, FromTheLoadDialogItShowsWhatTheGridShows)
{
    StoredConfig c;
    c.fabrikNr = QStringLiteral("100001");
    c.date = at(5, 3, 2024);
    c.bemerkungen = QStringLiteral("Eine sehr lange Bemerkung, ungekürzt");
    c.writeProtect = 1;
    store(c);

    frmKonfigurationLaden dialog;
    dialog.show();
    auto *grid = dialog.findChild<QTableView *>(QStringLiteral("grdKonfigurationen"));
    ASSERT_NE(grid, nullptr);
    clickRow(grid, 0);

    // The viewer the load dialog's double click opens, caught instead of run modally.
    QStringList lines;
    setConfigDetailsViewer([&](QWidget *window, QTableView *g) {
        frmKonfigInfo viewer(window, g);
        lines = viewer.txtKonfiguration->toPlainText().split(QLatin1Char('\n'));
    });
    const QRect r = grid->visualRect(grid->model()->index(0, ColFabrikNr));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    setConfigDetailsViewer({});

    // Columns 0 and 1 are the key columns and are skipped. Of the rest, a column counts only if it
    // is neither hidden nor of zero width, and the viewer must give one line for each of these.
    int shown = 0;
    for (int col = 2; col < grid->model()->columnCount(); ++col)
        shown += grid->isColumnHidden(col) || grid->columnWidth(col) == 0 ? 0 : 1;
    ASSERT_EQ(lines.size(), shown);
    // "1100001" is model 1 followed by the factory number, the form in which the key begins.
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("1100001")))
        << "the key columns are never shown";
    EXPECT_TRUE(lines.contains(QStringLiteral("Fabrik-Nummer       : 100001")));
    // Coming from the grid, the remark is shown in full, whereas the menu cuts it after 17
    // characters.
    EXPECT_TRUE(lines.contains(QStringLiteral("Bemerkungen         : Eine sehr lange Bemerkung, ungekürzt")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Schreibgeschützt    :   X")));
}

} // namespace
