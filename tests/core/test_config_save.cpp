/*
 * Saves configurations with Config_Save against a real database file in a temporary folder and
 * compares the stored rows, the shared state and what the host was told. The fixture widens the
 * area tables with probe columns, copies the file as a replica and puts the open connection and
 * the replica path into state(). A test then fills the page arrays for a model, builds a request,
 * saves and reads back through the same connection. Pages have to be filled first, because that
 * also sets the model the save works for. The current key in state() moves with a successful save,
 * and a later overwrite finds its rows by it.
 */
#include "core/ConfigDatabase.h"
#include "core/ConfigSave.h"
#include "core/PartValues.h"
#include "core/SharedState.h"
#include "core/StoreRevision.h"
#include "core/UiHost.h"
#include "core/ValueTrail.h"
#include "core/db/Database.h"
#include "tests/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace sv;
using db::ColumnKind;
using db::Database;

namespace {

const QString Fab = QStringLiteral("123456");
// The same instant as SaveDt, once as the text a request carries and once as the date the queries
// bind. Change both together, or the lookups by SaveDt find nothing.
const QString SaveText = QStringLiteral("14.03.2026 09:30:15");
const QDateTime SaveDt(QDate(2026, 3, 14), QTime(9, 30, 15));

// Keeps every status text, so the text shown while the save runs can be checked.
class RecordingHost : public HeadlessUiHost {
public:
    void setStatusText(const QString &text) override
    {
        // Recorded first and then passed on, so statusText() of the base class still gives the
        // latest text.
        statuses << text;
        HeadlessUiHost::setStatusText(text);
    }
    // Grows in order of arrival and is not emptied between saves, so a test that compares the
    // whole list may save only once.
    QStringList statuses;
};

// A live database in a temporary folder whose area tables carry one parameter column of every kind
// (the template's tables hold only the key), plus a replica made from it.
class ConfigSaveTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    RecordingHost host;
    QString mainPath, replicaPath;

    void SetUp() override
    {
        // State is reset before the host is set and the files are opened, so nothing a former test
        // left, such as the language or the current key, reaches this one.
        resetSharedState();
        setUiHost(&host);
        mainPath = test::copyTemplate(dir);
        {
            // This connection ends with the inner scope, before the file is copied below. The copy
            // is therefore taken from a file nobody has open, with the added columns already in
            // it.
            auto d = Database::open(mainPath);
            for (const auto &area : areaTables())
                d.execScript(
                    QStringLiteral("ALTER TABLE %1 ADD COLUMN pText TEXT; ALTER TABLE %1 ADD COLUMN "
                                   "pNum DOUBLE; ALTER TABLE %1 ADD COLUMN pFlag BOOLEAN; ALTER TABLE "
                                   "%1 ADD COLUMN pDate DATETIME;")
                        .arg(area.table));
        }
        replicaPath = dir.filePath(QStringLiteral("Surtavel_Replikat.mdb"));
        // Copied after the ALTER TABLE statements, so the replica accepts the same rows as the
        // main file. A plain copy of the template would refuse them, which the test with
        // old_schema.mdb uses.
        ASSERT_TRUE(QFile::copy(mainPath, replicaPath));
        state().gconDB = Database::open(mainPath);
        state().gstrReplicaPath = replicaPath;
        state().gstrFirmware = QStringLiteral("10131");
    }
    void TearDown() override
    {
        // The host is a member of the fixture and was registered by its address, so it has to be
        // taken out before the fixture is destroyed.
        setUiHost(nullptr);
        resetSharedState();
    }

    Database &db() { return state().gconDB; }

    // Element i = column i; 0..4 hold stale junk that the save must replace with the key.
    static ValueArray pageValues(const QVariant &text, const QVariant &num, const QVariant &flag,
                                 const QVariant &date)
    {
        return {QStringLiteral("old"), 9, QStringLiteral("000000"), QVariant(), 7, text, num, flag, date};
    }
    // The probe values (elements 5..8 of pageValues) at the probe columns of the table, which follow
    // whatever parameter columns the template gives it; elements 0..4 as given, the rest Null.
    static ValueArray placed(const QString &table, const ValueArray &values)
    {
        // The order has to match elements 5 to 8 of pageValues, because the position in this list
        // picks the value: pFlag stands at 2 and so takes values[7].
        static const QStringList probe{QStringLiteral("pText"), QStringLiteral("pNum"),
                                       QStringLiteral("pFlag"), QStringLiteral("pDate")};
        // The refused saves run one after another in the same database, so a table one of them
        // drops is still gone when the next fills its pages.
        if (!state().gconDB.hasTable(table))
            return values; // a case dropped it
        const auto columns = state().gconDB.columns(table);
        ValueArray out(qsizetype(columns.size()));
        for (qsizetype i = 0; i < out.size(); ++i) {
            const qsizetype k = probe.indexOf(columns[size_t(i)].name);
            // The first five columns are the key and are taken by position, the probes by name. If
            // pText were column 8 of a table, out[8] would get values[5], and the table's own
            // columns 5 to 7 would stay Null.
            out[i] = i < 5 ? values.value(i) : (k >= 0 ? values.value(5 + k) : QVariant());
        }
        return out;
    }
    void fillPages(int model, const ValueArray &values)
    {
        // The model set here is also the one areaRow() looks for. Only arrays of areas this model
        // has are filled; the others keep what an earlier call put there.
        state().gintIndicatorID = model;
        for (const auto *area : areaTablesForModel(model))
            state().gvarKon(area->valueArray) = placed(area->table, values);
    }

    // Without arguments it always gives the same key, so a second plain call for the same model
    // collides with the first; tests that save twice pass another factory number. The one date
    // serves as save date and creation date, and an overwrite that should keep its old creation
    // date has to set that field afterwards.
    static ConfigSaveRequest newRequest(const QString &fab = Fab, const QString &date = SaveText)
    {
        ConfigSaveRequest r;
        r.fabrikNr = fab;
        r.saveDate = date;
        r.creationDate = date;
        r.platinenNr = QStringLiteral("004711");
        r.bearbeiter = QStringLiteral("Kowalski");
        r.vorgang = QStringLiteral("Abnahme");
        // The quotes and the line break have to come back unchanged in the header row, which would
        // fail if the text were pasted into the SQL instead of bound.
        r.bemerkungen = QStringLiteral("Waage '3'\r\nzweite Zeile");
        r.mode = SaveNew;
        return r;
    }
    static ConfigSaveRequest workingCopyRequest()
    {
        ConfigSaveRequest r;
        r.fabrikNr = RowWorkingCopy;
        // Written with slashes, unlike the dates of newRequest(). Both notations have to be read,
        // and the stored id shows this one as 31.12.2001 12:00:00.
        r.saveDate = r.creationDate = QStringLiteral("2001/12/31 12:00:00");
        r.platinenNr = QStringLiteral("000000");
        r.bearbeiter = QStringLiteral("strUser");
        r.vorgang = QStringLiteral("Vorgang1");
        r.mode = SaveOverwrite;
        return r;
    }

    // Rows of one configuration in a table (header or area), by factory number, model and date.
    static int rowsIn(Database &d, const QString &table, const QString &fab, int model, const QDateTime &date)
    {
        // The header table spells its key columns differently from the area tables. Datum_2 is the
        // save date and belongs to the key; Datum_1 holds the creation date and can differ after
        // an overwrite. Table and column names go in through arg() because SQL cannot bind them,
        // while the values are bound.
        const bool header = table == QLatin1String("tblKonfigurationen");
        return d
            .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE Fabrik_Nr = ? AND %2 = ? AND %3 = ?")
                        .arg(table, header ? QStringLiteral("Indicator_ID") : QStringLiteral("IndicatorID"),
                             header ? QStringLiteral("Datum_2") : QStringLiteral("konDate")),
                    fab, model, SqlDateFormat(date))
            .toInt();
    }
    static int configRows(Database &d, const QString &fab, int model, const QDateTime &date)
    {
        // One header row plus the area rows, so a whole save of model 2 gives 1 + 21 = 22. The
        // area tables are queried without a hasTable() check, so this needs a database in which
        // none was dropped.
        int n = rowsIn(d, QStringLiteral("tblKonfigurationen"), fab, model, date);
        for (const auto &area : areaTables())
            n += rowsIn(d, area.table, fab, model, date);
        return n;
    }
    static int allRows(Database &d)
    {
        int n = d.scalar(QStringLiteral("SELECT count(*) FROM tblKonfigurationen")).toInt();
        // A dropped table is skipped here, so the total can still be compared after a case has
        // removed one. Both counts of a comparison have to be taken after the drop.
        for (const auto &area : areaTables())
            if (d.hasTable(area.table))
                n += d.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(area.table)).toInt();
        return n;
    }
    // pText, pNum, pFlag, pDate of one area row.
    QVariantList areaRow(const QString &table, const QString &fab, const QDateTime &date)
    {
        auto st = db().prepare(
            QStringLiteral(
                "SELECT Konfig_ID, pText, pNum, pFlag, pDate, konReserve FROM %1 WHERE Fabrik_Nr = ? "
                "AND konDate = ? AND IndicatorID = ?")
                .arg(table));
        // The model comes from the shared state and not from an argument. To look at the row of
        // another model, set gintIndicatorID first.
        st.bindAll(fab, SqlDateFormat(date), state().gintIndicatorID);
        QVariantList row;
        // Without a matching row the list stays empty. Callers either assert the size of 6 before
        // indexing or use value(), which gives an invalid variant instead of reading past the end.
        if (st.next())
            for (int i = 0; i < 6; ++i)
                row << st.value(i);
        return row;
    }
};

} // namespace

TEST_F(ConfigSaveTest, NewSaveWritesTheHeaderAndTheAreaRowsOfTheModel)
{
    // The row counts include the header. Model 2 has all 21 areas and so 22 rows; model 3 lacks
    // the eight tables named here, which leaves 22 - 8 = 14, and models 1 and 4 lack two and come
    // to 20.
    const struct {
        int model, rows;
        std::vector<QString> absent;
    } cases[] = {
        {1, 20, {"tblKon_Summieren", "tblKon_Statistik"}},
        {2, 22, {}},
        {3,
         14,
         {"tblKon_Summieren", "tblKon_Statistik", "tblKon_Tarieren", "tblKon_TastenSperre",
          "tblKon_Variablen", "tblKon_Licht", "tblKon_AnalogAusgang", "tblKon_DigitalIO"}},
        {4, 20, {"tblKon_Statistik", "tblKon_DigitalIO"}},
    };
    // The four saves use the same factory number and date in one database. None is refused as
    // existing already, because the model is part of the key.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        fillPages(c.model, pageValues(QStringLiteral("t"), 1, true, QVariant()));
        const auto result = Config_Save(newRequest());
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_EQ(result.rowsWritten, c.rows);
        EXPECT_EQ(configRows(db(), Fab, c.model, SaveDt), c.rows);
        for (const QString &table : c.absent)
            EXPECT_EQ(rowsIn(db(), table, Fab, c.model, SaveDt), 0) << table.toStdString();
        // Progress: one step per row, then hidden; status back to its resting text.
        EXPECT_EQ(host.progressValue(), c.rows);
        EXPECT_FALSE(host.progressVisible());
        EXPECT_EQ(host.statusText(), QStringLiteral("Status: "));
        EXPECT_FALSE(host.busyCursor);
    }
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(ConfigSaveTest, HeaderRowKeyCaptionAndArraysAfterANewSave)
{
    fillPages(3, pageValues(QStringLiteral("t"), 1, true, QVariant()));
    // Two of the header's three flags are switched on, this one and the write protection, and the
    // third is left alone. The expected row therefore holds -1, 0, -1, since true is stored as -1.
    state().gblnOriginal = true;
    auto request = newRequest();
    request.writeProtect = 1;
    ASSERT_TRUE(Config_Save(request).ok);

    auto st = db().prepare(QStringLiteral("SELECT * FROM tblKonfigurationen WHERE Fabrik_Nr = ?"));
    // Placeholders are counted from 1, result columns from 0, as the calls of value() below show.
    st.bind(1, Fab);
    ASSERT_TRUE(st.next());
    ASSERT_EQ(st.columnCount(), 17);
    // The id is the model, the factory number and the date text joined without separators: 3,
    // 123456 and 14.03.2026 09:30:15.
    const QString id = QStringLiteral("3123456") + SaveText;
    const QVariantList expected{id,
                                3,
                                QStringLiteral("Quintor"),
                                Fab,
                                QStringLiteral("2026-03-14 09:30:15"),
                                QStringLiteral("2026-03-14 09:30:15"),
                                QStringLiteral("Kowalski"),
                                QStringLiteral("Abnahme"),
                                QStringLiteral("Waage '3'\r\nzweite Zeile"),
                                QStringLiteral("004711"),
                                QStringLiteral("10131"),
                                -1,
                                0,
                                -1,
                                QStringLiteral("2.0.0"), // the program's version, not the database's
                                GetUserName(),
                                GetComuterName()};
    // Compared as text, so the integer type the driver returns does not matter. A Null and an
    // empty text look alike here; the test by column kind tells them apart.
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(st.value(i).toString(), expected[i].toString()) << st.columnName(i).toStdString();

    EXPECT_EQ(host.mainCaption(), QStringLiteral("Zerlo-Surtavel  [ID-123456 vom 14.03.2026 09:30:15]"));
    EXPECT_EQ(state().gstrFabrikNr, Fab);
    EXPECT_EQ(state().gstrKonfigDatum, SaveText);
    const auto &arr = state().gvarKon(QStringLiteral("gvarKonUhr"));
    // fillPages() left stale values in the first five elements, such as "old" and the model 9. The
    // save has to write the new key back into the array, not only into the table.
    EXPECT_EQ(arr.value(0).toString(), id);
    EXPECT_EQ(arr.value(1).toInt(), 3);
    EXPECT_EQ(arr.value(2).toString(), Fab);
    EXPECT_EQ(arr.value(3).toDateTime(), SaveDt);
    EXPECT_EQ(arr.value(4).toInt(), 0);
    // The probe text stands behind the clock's own columns.
    qsizetype text = 0;
    // The loop has no end check and relies on pText being in the table, which SetUp() sees to.
    while (db().columns(QStringLiteral("tblKon_Uhr"))[size_t(text)].name != QLatin1String("pText"))
        ++text;
    EXPECT_EQ(arr.value(text).toString(), QStringLiteral("t"));
    // Areas the model has no row of keep their arrays untouched.
    EXPECT_TRUE(state().gvarKon(QStringLiteral("gvarKonStatistik")).isEmpty());
}

TEST_F(ConfigSaveTest, AreaValuesAreWrittenByColumnKind)
{
    // Most areas get readable values written the way a user types them: "12,5" is to arrive as
    // 12.5, true as -1 and the German date as 2001-12-31 12:00:00. The three areas set apart below
    // get Nulls, unreadable values and no array at all.
    fillPages(2, pageValues(QStringLiteral("it's \"quoted\""), QStringLiteral("12,5"), true,
                            QStringLiteral("31.12.2001 12:00:00")));
    // These elements exist and are Null, so the row has to hold Null even for the text and the
    // flag. An array that is missing altogether gives an empty text and 0 there instead, as the
    // row of tblKon_Uhr shows.
    state().gvarKon(QStringLiteral("gvarKonTier")) =
        placed(QStringLiteral("tblKon_Tier"), pageValues(QVariant(), QVariant(), QVariant(), QVariant()));
    // An empty text is a value and stays one, while "abc" as a number and "kein Datum" as a date
    // become Null without stopping the save.
    state().gvarKon(QStringLiteral("gvarKonLicht")) =
        placed(QStringLiteral("tblKon_Licht"),
               pageValues(QStringLiteral(""), QStringLiteral("abc"), 0, QStringLiteral("kein Datum")));
    // A page that was never loaded: only the key is known.
    state().gvarKon(QStringLiteral("gvarKonUhr")).clear();
    ASSERT_TRUE(Config_Save(newRequest()).ok);

    const QString id = QStringLiteral("2123456") + SaveText;
    const struct {
        const char *table;
        QVariantList row; // Konfig_ID, pText, pNum, pFlag, pDate, konReserve
    } cases[] = {
        {"tblKon_WBJustage", {id, "it's \"quoted\"", 12.5, -1, "2001-12-31 12:00:00", 0}},
        {"tblKon_Tier", {id, QVariant(), QVariant(), QVariant(), QVariant(), 0}},
        {"tblKon_Licht", {id, "", QVariant(), 0, QVariant(), 0}},
        {"tblKon_Uhr", {id, "", QVariant(), 0, QVariant(), 0}},
    };
    for (const auto &c : cases) {
        const auto row = areaRow(QString::fromLatin1(c.table), Fab, SaveDt);
        ASSERT_EQ(row.size(), 6) << c.table;
        for (int i = 0; i < 6; ++i) {
            // Whether a value is Null is compared on its own, because a Null and an empty text
            // both give "" as text and would pass for each other in the comparison below.
            EXPECT_EQ(row[i].isNull(), c.row[i].isNull()) << c.table << " column " << i;
            if (!c.row[i].isNull()) {
                EXPECT_EQ(row[i].toString(), c.row[i].toString()) << c.table << " column " << i;
            }
        }
    }
    EXPECT_DOUBLE_EQ(areaRow(QStringLiteral("tblKon_WBJustage"), Fab, SaveDt)[2].toDouble(), 12.5);
}

TEST(ConfigSaveValues, BoundValueByKind)
{
    const QVariant null;
    // A false "present" means the array ends before the column: text then becomes empty and a
    // boolean 0, while numbers and dates become Null. Comma and point are each taken as the
    // decimal sign, but "1.234,5" holds both and gives Null rather than a guess. True becomes -1
    // in a number column too.
    const struct {
        ColumnKind kind;
        QVariant in;
        bool present;
        QVariant out;
    } cases[] = {
        {ColumnKind::Number, QStringLiteral("12,5"), true, 12.5},
        {ColumnKind::Number, QStringLiteral("12.5"), true, 12.5},
        {ColumnKind::Number, QStringLiteral(" -3 "), true, -3},
        {ColumnKind::Number, QStringLiteral("1.234,5"), true, null},
        {ColumnKind::Number, QStringLiteral(""), true, null},
        {ColumnKind::Number, QStringLiteral("nan"), true, null},
        {ColumnKind::Number, 7, true, 7},
        {ColumnKind::Number, true, true, -1},
        {ColumnKind::Number, null, true, null},
        {ColumnKind::Number, null, false, null},
        {ColumnKind::Boolean, true, true, -1},
        {ColumnKind::Boolean, 1, true, -1},
        {ColumnKind::Boolean, QStringLiteral("-1"), true, -1},
        {ColumnKind::Boolean, QStringLiteral("0"), true, 0},
        {ColumnKind::Boolean, QStringLiteral("Wahr"), true, -1},
        {ColumnKind::Boolean, QStringLiteral("vielleicht"), true, null},
        {ColumnKind::Boolean, null, true, null},
        {ColumnKind::Boolean, null, false, 0},
        {ColumnKind::Text, QStringLiteral("a'b"), true, QStringLiteral("a'b")},
        {ColumnKind::Text, 12, true, QStringLiteral("12")},
        {ColumnKind::Text, null, true, null},
        {ColumnKind::Text, null, false, QStringLiteral("")},
        {ColumnKind::Date, QStringLiteral("31.12.2001"), true, QStringLiteral("2001-12-31 00:00:00")},
        {ColumnKind::Date, QStringLiteral("2001/12/31 12:00:00"), true,
         QStringLiteral("2001-12-31 12:00:00")},
        {ColumnKind::Date, QDateTime(QDate(2001, 12, 31), QTime(12, 0)), true,
         QStringLiteral("2001-12-31 12:00:00")},
        {ColumnKind::Date, QStringLiteral("morgen"), true, null},
        {ColumnKind::Date, 5, true, null},
        {ColumnKind::Date, null, false, null},
    };
    for (const auto &c : cases) {
        const QVariant v = boundValueForColumn(c.kind, c.in, c.present);
        const std::string what = c.in.toString().toStdString() + " kind " + std::to_string(int(c.kind));
        ASSERT_EQ(v.isNull(), c.out.isNull()) << what;
        if (!c.out.isNull()) {
            EXPECT_EQ(v.toString(), c.out.toString()) << what;
            // Equal text is not enough, since a number left as the text "12.5" would look right. A
            // result has to be a string exactly when the expected one is.
            EXPECT_EQ(v.typeId() == QMetaType::QString, c.out.typeId() == QMetaType::QString) << what;
        }
    }
}

TEST_F(ConfigSaveTest, KonfigIdAndCaptionLeaveOutTheTimeAtMidnight)
{
    fillPages(1, pageValues(QStringLiteral("t"), 1, true, QVariant()));
    const QDateTime midnight(QDate(2026, 2, 1), QTime(0, 0, 0));
    ASSERT_TRUE(Config_Save(newRequest(Fab, QStringLiteral("01.02.2026 00:00:00"))).ok);
    // Model 1, factory number 123456 and the date without its time join to 112345601.02.2026.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Konfig_ID FROM tblKonfigurationen WHERE Fabrik_Nr = ?"), Fab)
                  .toString(),
              QStringLiteral("112345601.02.2026"));
    // Only the texts drop the time. The date column is still found with the full midnight value,
    // so queries need no special case.
    EXPECT_EQ(rowsIn(db(), QStringLiteral("tblKon_Makros"), Fab, 1, midnight), 1);
    EXPECT_EQ(host.mainCaption(), QStringLiteral("Zerlo-Surtavel  [ID-123456 vom 01.02.2026]"));
    EXPECT_EQ(state().gstrKonfigDatum, QStringLiteral("01.02.2026"));

    // The date-only key still selects the configuration for an overwrite.
    const auto result = Config_Save([&] {
        // The rows are looked up by the current key in state(), whose date text is now just
        // 01.02.2026. It has to be read as midnight for the 20 rows to be found and moved to the
        // new date.
        auto r = newRequest(Fab, SaveText);
        r.mode = SaveOverwrite;
        r.creationDate = QStringLiteral("01.02.2026");
        return r;
    }());
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(configRows(db(), Fab, 1, midnight), 0);
    EXPECT_EQ(configRows(db(), Fab, 1, SaveDt), 20);
}

TEST_F(ConfigSaveTest, WorkingCopyIsUpdatedInPlace)
{
    const int before = allRows(db());
    fillPages(2, pageValues(QStringLiteral("wc"), 3.25, false, QVariant()));
    // The current configuration is another one; the working copy is still found by its own key.
    state().gstrFabrikNr = QStringLiteral("654321");
    state().gstrKonfigDatum = QStringLiteral("2001/12/31 12:00:00");
    const auto result = Config_Save(workingCopyRequest());
    ASSERT_TRUE(result.ok) << result.message.toStdString();

    // The same total together with the 22 rows under the key shows that the template's rows were
    // rewritten and none were added.
    EXPECT_EQ(allRows(db()), before);
    EXPECT_EQ(configRows(db(), RowWorkingCopy, 2, RowSpecialDate()), 22);
    const auto row = areaRow(QStringLiteral("tblKon_Statistik"), RowWorkingCopy, RowSpecialDate());
    ASSERT_EQ(row.size(), 6);
    // The request carried the date with slashes, but the id is built from the parsed date and
    // always has the dotted form.
    EXPECT_EQ(row[0].toString(), QStringLiteral("2@@@@@@31.12.2001 12:00:00"));
    EXPECT_EQ(row[1].toString(), QStringLiteral("wc"));
    EXPECT_DOUBLE_EQ(row[2].toDouble(), 3.25);
    EXPECT_EQ(row[3].toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Datum_1 FROM tblKonfigurationen WHERE Fabrik_Nr = ? AND "
                                         "Indicator_ID = 2"),
                          RowWorkingCopy)
                  .toString(),
              SqlDateFormat(RowSpecialDate()));
    // The other models' working copies are untouched.
    EXPECT_EQ(areaRow(QStringLiteral("tblKon_Tier"), RowWorkingCopy, RowSpecialDate())[1].toString(),
              QStringLiteral("wc"));
    // areaRow() takes the model from here, so the same call now reads the row of model 1. Its
    // probe column is still Null, as ALTER TABLE left it for rows that already existed.
    state().gintIndicatorID = 1;
    EXPECT_TRUE(areaRow(QStringLiteral("tblKon_Tier"), RowWorkingCopy, RowSpecialDate())[1].isNull());
    EXPECT_EQ(host.mainCaption(), QStringLiteral("Zerlo-Surtavel  [ID-@@@@@@ vom 31.12.2001 12:00:00]"));
    EXPECT_EQ(state().gstrFabrikNr, RowWorkingCopy);
}

// A value a page keeps without proof (a memory it wrote from a read a later answer took back) is stored
// marked, in a saved configuration and in the working copy alike, while the array still holds it.
TEST_F(ConfigSaveTest, WhatAPageKeepsWithoutProofIsStoredMarked)
{
    const QString table = QStringLiteral("tblKon_Makros");
    const struct {
        const char *name;
        const char *fabrikNr;
        bool changedSince; // the page's array holds another value at the save
        bool marked;
    } cases[] = {
        {"saved", "100001", false, true},
        {"working copy", "@@@@@@", false, true},
        {"changed since", "100002", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fillPages(2, pageValues(QStringLiteral("kept"), 1, true, QVariant()));
        // begin() and end() come from two separate calls, which works only as long as areaTables()
        // hands out the same container both times.
        const auto area = std::find_if(areaTables().begin(), areaTables().end(),
                                       [&](const AreaTable &a) { return a.table == table; });
        ASSERT_NE(area, areaTables().end());
        const auto columns = db().columns(table);
        const auto probe = std::find_if(columns.begin(), columns.end(), [](const auto &column) {
            return column.name == QLatin1String("pText");
        });
        ASSERT_NE(probe, columns.end());
        // The probe column stands behind the table's own columns, so its index is looked up by
        // name instead of being written down.
        const int column = int(probe - columns.begin());
        // The note names the column, a label and the value it applies to. The save marks the
        // column only if the array still holds that value, so the case that puts "edited" there
        // afterwards has to end without a mark.
        keepUnproven(area->valueArray, {{column, QStringLiteral("Befehlsblöcke"), QStringLiteral("kept")}});
        if (c.changedSince)
            state().gvarKon(area->valueArray)[column] = QStringLiteral("edited");
        const QString fabrikNr = QString::fromLatin1(c.fabrikNr);
        ConfigSaveRequest request = fabrikNr == RowWorkingCopy ? workingCopyRequest() : newRequest(fabrikNr);
        state().gstrKonfigDatum = QStringLiteral("2001/12/31 12:00:00");
        const auto result = Config_Save(request);
        // An empty list takes the note back, so the next case starts without it. It comes before
        // the assertion because a failing ASSERT leaves the test at once.
        keepUnproven(area->valueArray, {});
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        const QString konfigId =
            db().scalar(QStringLiteral("SELECT Konfig_ID FROM tblKonfigurationen WHERE Fabrik_Nr = ? AND "
                                       "Indicator_ID = 2"),
                        fabrikNr)
                .toString();
        EXPECT_EQ(unprovenColumns(db(), konfigId, table).contains(QStringLiteral("pText")), c.marked);
    }
}

TEST_F(ConfigSaveTest, WorkingCopyRowsThatAreMissingAreInserted)
{
    // The header row and one area row are removed, and the overwrite has to bring both back to the
    // full 20. The working copy is the exception here: for any other configuration an overwrite
    // that matches nothing is refused.
    db().run(QStringLiteral("DELETE FROM tblKonfigurationen WHERE Fabrik_Nr = ? AND Indicator_ID = 4"),
             RowWorkingCopy);
    db().run(QStringLiteral("DELETE FROM tblKon_Uhr WHERE Fabrik_Nr = ? AND IndicatorID = 4"),
             RowWorkingCopy);
    fillPages(4, pageValues(QStringLiteral("wc"), 1, true, QVariant()));
    state().gstrKonfigDatum = QStringLiteral("2001/12/31 12:00:00");
    ASSERT_TRUE(Config_Save(workingCopyRequest()).ok);
    EXPECT_EQ(configRows(db(), RowWorkingCopy, 4, RowSpecialDate()), 20);
    EXPECT_EQ(areaRow(QStringLiteral("tblKon_Uhr"), RowWorkingCopy, RowSpecialDate()).value(1).toString(),
              QStringLiteral("wc"));
}

TEST_F(ConfigSaveTest, OverwriteMovesTheCurrentConfigurationToTheNewKey)
{
    fillPages(2, pageValues(QStringLiteral("first"), 1, true, QVariant()));
    ASSERT_TRUE(Config_Save(newRequest()).ok);
    const int before = allRows(db());

    // The user changed the factory number in the dialog: the rows are still found by the old key.
    fillPages(2, pageValues(QStringLiteral("second"), 2, false, QVariant()));
    // The request names only the new key. The old one, 123456 of 14.03.2026 09:30:15, comes from
    // state(), where the first save left it.
    auto request = newRequest(QStringLiteral("777777"), QStringLiteral("20.03.2026 10:00:00"));
    request.mode = SaveOverwrite;
    request.creationDate = SaveText;
    const auto result = Config_Save(request);
    ASSERT_TRUE(result.ok) << result.message.toStdString();

    const QDateTime newDate(QDate(2026, 3, 20), QTime(10, 0));
    // The total is unchanged, none are left under the old key and 22 stand under the new one, so
    // the rows were moved and not copied.
    EXPECT_EQ(allRows(db()), before);
    EXPECT_EQ(configRows(db(), Fab, 2, SaveDt), 0);
    EXPECT_EQ(configRows(db(), QStringLiteral("777777"), 2, newDate), 22);
    auto st = db().prepare(
        QStringLiteral("SELECT Konfig_ID, Datum_1 FROM tblKonfigurationen WHERE Fabrik_Nr = '777777'"));
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.value(0).toString(), QStringLiteral("2777777") + QStringLiteral("20.03.2026 10:00:00"));
    // The creation date stays at 14.03.2026 although the id and the key date have moved to
    // 20.03.2026.
    EXPECT_EQ(st.value(1).toString(), QStringLiteral("2026-03-14 09:30:15"));
    EXPECT_EQ(areaRow(QStringLiteral("tblKon_Makros"), QStringLiteral("777777"), newDate).value(1).toString(),
              QStringLiteral("second"));
    EXPECT_EQ(state().gstrFabrikNr, QStringLiteral("777777"));
}

// A value a page knows only in some of its parts is Null in its row, as every reader of the area
// table takes it; the parts known go beside it, and only for such a column. An overwrite moves them
// with the configuration, a save leaves none of an earlier one behind, and a save whose pages keep
// none leaves a file without their table as it was.
TEST_F(ConfigSaveTest, PartsOfAValueKnownOnlyInSomeGoBesideItsNullColumn)
{
    const QString array = QStringLiteral("gvarKonDruckerEinstellungen");
    const QString table = QStringLiteral("tblKon_DruckerEinstellungen");
    // Index of the column that is read back below as konEDVCom. Column 24 next to it serves as the
    // counterexample with a whole value.
    constexpr int kDataLine = 25;
    // placed() leaves the table's own columns Null. Column 25 therefore has no whole value at
    // first, which is the condition for storing its parts.
    fillPages(3, pageValues(QStringLiteral("t"), 1, true, QVariant()));
    ASSERT_TRUE(Config_Save(workingCopyRequest()).ok);
    EXPECT_FALSE(db().hasTable(PartsTable)) << "a save without parts made their table";

    state().areaParts[array][kDataLine] = {std::nullopt, QStringLiteral("55"), std::nullopt};
    // A column whose array holds the whole value keeps no parts.
    state().areaParts[array][kDataLine - 1] = {QStringLiteral("x")};
    state().gvarKon(array)[kDataLine - 1] = QStringLiteral("4711");
    ensureUnprovenTable(db());
    const QString oldId = QStringLiteral("3123456") + SaveText;
    // The mark is planted by hand under the id the next save is going to write, as if an earlier
    // save had left it. The table is ensured just above because it need not exist before a save
    // has something to mark.
    db().run(
        QStringLiteral("INSERT INTO tblKon_Unbewiesen (Konfig_ID, Tabelle, Spalte, Parameter) VALUES (?, ?, "
                       "'konEDVCom', 'EDV')"),
        oldId, table);
    ASSERT_TRUE(Config_Save(newRequest()).ok);
    const auto row = areaRow(table, Fab, SaveDt);
    ASSERT_FALSE(row.isEmpty());
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT konEDVCom FROM %1 WHERE Konfig_ID = ?").arg(table), oldId)
                    .isNull());
    const auto kept = storedParts(db(), oldId, table);
    ASSERT_EQ(kept.size(), 1u);
    // Three parts were given and two come back: the unknown one at the end is not kept, while the
    // unknown one in front is, because it holds the place of "55".
    EXPECT_EQ(kept.at(QStringLiteral("konEDVCom")), (PartValues{std::nullopt, QStringLiteral("55")}));
    // The parts are this save's: the earlier save's mark of the column is gone.
    EXPECT_TRUE(unprovenColumns(db(), oldId, table).isEmpty());
    // The working copy saved before keeps none.
    EXPECT_TRUE(storedParts(db(), KonfigId(3, RowWorkingCopy, RowSpecialDate()), table).empty());

    // An overwrite under a new key takes them along; the parts as the page knows them now.
    state().areaParts[array][kDataLine] = {QStringLiteral("2"), std::nullopt, QStringLiteral("7")};
    auto request = newRequest(QStringLiteral("777777"), QStringLiteral("20.03.2026 10:00:00"));
    request.mode = SaveOverwrite;
    request.creationDate = SaveText;
    ASSERT_TRUE(Config_Save(request).ok);
    const QString newId = QStringLiteral("3777777") + QStringLiteral("20.03.2026 10:00:00");
    EXPECT_TRUE(storedParts(db(), oldId, table).empty());
    EXPECT_EQ(storedParts(db(), newId, table).at(QStringLiteral("konEDVCom")),
              (PartValues{QStringLiteral("2"), std::nullopt, QStringLiteral("7")}));

    // Known whole again: the column holds it, and no part stays beside it.
    state().gvarKon(array)[kDataLine] = QStringLiteral("2;12;7");
    // The parts are still set, but the array now holds "2;12;7" as a whole, and the whole value
    // wins. The stored parts have to go even though the page still offers some.
    state().areaParts[array][kDataLine] = {QStringLiteral("2"), QStringLiteral("12"), QStringLiteral("7")};
    request = newRequest(QStringLiteral("777777"), QStringLiteral("20.03.2026 10:00:00"));
    // The current key is already 777777 of 20.03.2026, so this overwrite keeps its key. Old parts
    // therefore have to be cleared under an unchanged id as well, not just when the key moves.
    request.mode = SaveOverwrite;
    ASSERT_TRUE(Config_Save(request).ok);
    EXPECT_TRUE(storedParts(db(), newId, table).empty());
}

// A later answer that empties the working copy's cell takes the parts kept for it along.
TEST_F(ConfigSaveTest, TheWorkingCopysPartsGoWithItsEmptiedCell)
{
    const QString array = QStringLiteral("gvarKonDruckerEinstellungen");
    const QString table = QStringLiteral("tblKon_DruckerEinstellungen");
    fillPages(3, pageValues(QStringLiteral("t"), 1, true, QVariant()));
    state().areaParts[array][25] = {std::nullopt, QStringLiteral("55"), std::nullopt};
    ASSERT_TRUE(Config_Save(workingCopyRequest()).ok);
    const QString id = KonfigId(3, RowWorkingCopy, RowSpecialDate());
    ASSERT_EQ(storedParts(db(), id, table).size(), 1u);
    // A cell is addressed by table, column and model. Naming a column that has no parts must leave
    // those of its neighbours in the same row alone.
    dropWorkingCopyParts(db(), table, QStringLiteral("konDatumDruck"), 3);
    EXPECT_EQ(storedParts(db(), id, table).size(), 1u) << "another cell's parts went";
    dropWorkingCopyParts(db(), table, QStringLiteral("konEDVCom"), 3);
    EXPECT_TRUE(storedParts(db(), id, table).empty());
}

// Every refused save: a message, and the database, the arrays, the caption and the key as before.
TEST_F(ConfigSaveTest, RefusedSavesChangeNothing)
{
    state().gintLanguageNr = 1; // the messages below in English
    fillPages(2, pageValues(QStringLiteral("first"), 1, true, QVariant()));
    ASSERT_TRUE(Config_Save(newRequest()).ok);

    const struct {
        const char *name;
        // Runs after the common setup of its case, so it may change the current key or the
        // database before the request is made. It must not touch the page arrays, whose copy has
        // already been taken by then.
        std::function<ConfigSaveRequest(ConfigSaveTest &)> prepare;
        const char *message;
    } cases[] = {
        {"new save of an existing key", [](ConfigSaveTest &) { return newRequest(); }, "exists already"},
        {"overwrite of a key that matches nothing",
         [](ConfigSaveTest &) {
             // Current key and request agree on a factory number that was never stored, so the
             // lookup of the rows to overwrite comes back empty.
             state().gstrFabrikNr = QStringLiteral("999999");
             auto r = newRequest(QStringLiteral("999999"), QStringLiteral("20.03.2026 10:00:00"));
             r.mode = SaveOverwrite;
             return r;
         },
         "No stored configuration matches"},
        {"overwrite of the working copy with a configuration",
         [](ConfigSaveTest &) {
             // With the working copy current, an overwrite would move its rows to the new key and
             // leave the model without a working copy, so the save is refused.
             state().gstrFabrikNr = RowWorkingCopy;
             state().gstrKonfigDatum = QStringLiteral("2001/12/31 12:00:00");
             auto r = newRequest(Fab, QStringLiteral("20.03.2026 10:00:00"));
             r.mode = SaveOverwrite;
             return r;
         },
         "working copy"},
        {"a table fails late in the save",
         [](ConfigSaveTest &) {
             // Tables ahead of this one have already been written when the save reaches it, so
             // those rows must be rolled back. The table stays dropped for the cases that follow;
             // put a case that needs it before this one.
             state().gconDB.execScript(QStringLiteral("DROP TABLE tblKon_AlibiSpeicher"));
             return newRequest(QStringLiteral("555555"));
         },
         "tblKon_AlibiSpeicher"},
        {"a save date that is no date",
         [](ConfigSaveTest &) { return newRequest(Fab, QStringLiteral("gestern")); }, "gestern"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        state().gstrFabrikNr = Fab;
        state().gstrKonfigDatum = SaveText;
        fillPages(2, pageValues(QStringLiteral("changed"), 5, false, QVariant()));
        // A copy, taken after the pages were filled with "changed". A refused save must not even
        // write the new key into the first elements of the arrays.
        const auto arraysBefore = state().areaValues;
        host.setMainCaption(QStringLiteral("caption"));
        host.messages.clear();
        const ConfigSaveRequest request = c.prepare(*this);
        // Key and row count are taken after prepare(), since a case may have set another key or
        // dropped a table. Taken earlier, they would blame the save for what the case did itself.
        const QString keyFab = state().gstrFabrikNr, keyDate = state().gstrKonfigDatum;
        const int before = allRows(db());

        const auto result = Config_Save(request);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.message.contains(QLatin1String(c.message))) << result.message.toStdString();
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_TRUE(host.messages[0].startsWith(QLatin1String("Save configuration: ")))
            << host.messages[0].toStdString();
        EXPECT_EQ(allRows(db()), before);
        EXPECT_EQ(rowsIn(db(), QStringLiteral("tblKon_WBJustage"), QStringLiteral("555555"), 2, SaveDt), 0);
        // The stored row still says "first" although the arrays said "changed" at the time of the
        // save.
        EXPECT_EQ(areaRow(QStringLiteral("tblKon_Makros"), Fab, SaveDt).value(1).toString(),
                  QStringLiteral("first"));
        EXPECT_EQ(state().areaValues, arraysBefore);
        EXPECT_EQ(host.mainCaption(), QStringLiteral("caption"));
        EXPECT_EQ(state().gstrFabrikNr, keyFab);
        EXPECT_EQ(state().gstrKonfigDatum, keyDate);
        EXPECT_FALSE(host.progressVisible());
        EXPECT_EQ(host.statusText(), QStringLiteral("Status: "));
    }
}

TEST_F(ConfigSaveTest, ReplicaIsWrittenOnlyWhenAsked)
{
    fillPages(2, pageValues(QStringLiteral("r"), 1, true, QVariant()));
    auto request = newRequest();
    ASSERT_TRUE(Config_Save(request).ok);
    {
        // The check opens the replica on a connection of its own, closed again at the end of the
        // block, before the next save runs.
        auto replica = Database::open(replicaPath);
        EXPECT_EQ(configRows(replica, Fab, 2, SaveDt), 0);
    }

    request = newRequest(QStringLiteral("222222"));
    request.replicate = 1;
    const auto result = Config_Save(request);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.replicaAsked);
    EXPECT_TRUE(result.replicaOk) << result.replicaMessage.toStdString();
    {
        auto replica = Database::open(replicaPath);
        EXPECT_EQ(configRows(replica, QStringLiteral("222222"), 2, SaveDt), 22);
        EXPECT_EQ(replica
                      .scalar(QStringLiteral("SELECT Freigabe FROM tblKonfigurationen WHERE Fabrik_Nr = ?"),
                              QStringLiteral("222222"))
                      .toInt(),
                  -1);
    }
    EXPECT_EQ(configRows(db(), QStringLiteral("222222"), 2, SaveDt), 22);

    // An overwrite of a configuration the replica does not hold changes nothing there, silently.
    request = newRequest(Fab, QStringLiteral("20.03.2026 10:00:00"));
    request.mode = SaveOverwrite;
    request.replicate = 1;
    // The save of 222222 made that configuration the current one, so the key is set back to the
    // one that was stored without replication. The main file can then overwrite it while the
    // replica has no such rows.
    state().gstrFabrikNr = Fab;
    state().gstrKonfigDatum = SaveText;
    const auto overwrite = Config_Save(request);
    ASSERT_TRUE(overwrite.ok);
    EXPECT_TRUE(overwrite.replicaOk);
    {
        auto replica = Database::open(replicaPath);
        EXPECT_EQ(configRows(replica, Fab, 2, QDateTime(QDate(2026, 3, 20), QTime(10, 0))), 0);
    }
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('|')).toStdString();
}

// A replica an earlier build wrote keeps the printers' wait times in milliseconds: the first save
// into it converts them once, so its older rows and the new ones mean the same.
TEST_F(ConfigSaveTest, AReplicaOfAnEarlierBuildIsConvertedOnceBeforeTheFirstSaveIntoIt)
{
    {
        auto replica = Database::open(replicaPath);
        // 2500 stands for milliseconds, and version 0 makes the save take the file for one not yet
        // converted. The update reaches the rows of the template, among them the working copy read
        // below.
        replica.execScript(QStringLiteral("UPDATE tblKon_DruckerEinstellungen SET druWarteZeit1 = 2500; "
                                          "PRAGMA user_version = 0"));
    }
    fillPages(2, pageValues(QStringLiteral("r"), 1, true, QVariant()));
    // Two saves, because the conversion may happen only once: 2500 becomes 2.5 with the first, and
    // a second conversion would turn that into 0.0025. The revision stored in the file is what
    // prevents it.
    for (const char *fab : {"333333", "444444"}) {
        auto request = newRequest(QString::fromLatin1(fab));
        request.replicate = 1;
        const auto result = Config_Save(request);
        ASSERT_TRUE(result.ok);
        EXPECT_TRUE(result.replicaOk) << result.replicaMessage.toStdString();
        auto replica = Database::open(replicaPath);
        EXPECT_EQ(storeRevisionOf(replica), CurrentStoreRevision);
        EXPECT_DOUBLE_EQ(replica
                             .scalar(QStringLiteral("SELECT druWarteZeit1 FROM tblKon_DruckerEinstellungen "
                                                    "WHERE Fabrik_Nr = ? AND IndicatorID = 2"),
                                     RowWorkingCopy)
                             .toDouble(),
                         2.5)
            << fab;
    }
}

// Keying a file is the bulk of opening it, so the replica is opened by the first save that
// replicates and kept; it is opened again for another file, and for a file replaced under it, whose
// old connection would write where nobody reads.
TEST_F(ConfigSaveTest, TheReplicaIsKeyedOnceAndFollowsItsFile)
{
    const QString spare = dir.filePath(QStringLiteral("spare.mdb"));
    const QString other = dir.filePath(QStringLiteral("other.mdb"));
    ASSERT_TRUE(QFile::copy(replicaPath, spare));
    ASSERT_TRUE(QFile::copy(replicaPath, other));
    // Fills the pages anew and asks for replication. It expects the replica to succeed too, so it
    // cannot be used for the save with the missing file, which is written out below.
    const auto save = [this](const QString &fab) {
        fillPages(2, pageValues(QStringLiteral("r"), 1, true, QVariant()));
        auto request = newRequest(fab);
        request.replicate = 1;
        const auto result = Config_Save(request);
        EXPECT_TRUE(result.ok && result.replicaOk) << result.replicaMessage.toStdString();
    };
    // Hides the fixture's function of the same name and counts a whole configuration in the file
    // at the given path. It opens that file itself, so the difference of keyings() is checked
    // before it is called.
    const auto rowsIn = [](const QString &path, const QString &fab) {
        auto replica = Database::open(path);
        return configRows(replica, fab, 2, SaveDt);
    };

    int before = Database::keyings();
    save(QStringLiteral("111111"));
    save(QStringLiteral("222222"));
    save(QStringLiteral("333333"));
    // Three saves and one keying: the first opens the replica and the two after it use the kept
    // connection.
    EXPECT_EQ(Database::keyings() - before, 1);
    for (const char *fab : {"111111", "222222", "333333"})
        EXPECT_EQ(rowsIn(replicaPath, QString::fromLatin1(fab)), 22) << fab;

    // Replaced by another file of the same name: the save goes into the new one.
    ASSERT_TRUE(QFile::remove(replicaPath));
    // The path stays the same while the file behind it is another one, so comparing paths alone
    // would not notice. One more keying and the rows in the new file show that it was opened
    // again.
    ASSERT_TRUE(QFile::copy(spare, replicaPath));
    before = Database::keyings();
    save(QStringLiteral("444444"));
    EXPECT_EQ(Database::keyings() - before, 1);
    EXPECT_EQ(rowsIn(replicaPath, QStringLiteral("444444")), 22);

    // Another replica set: that one is written.
    state().gstrReplicaPath = other;
    save(QStringLiteral("555555"));
    EXPECT_EQ(rowsIn(other, QStringLiteral("555555")), 22);
    EXPECT_EQ(rowsIn(replicaPath, QStringLiteral("555555")), 0);

    // Gone: the save says so and the next one, with the file back, writes it again.
    ASSERT_TRUE(QFile::rename(other, other + QStringLiteral(".away")));
    fillPages(2, pageValues(QStringLiteral("r"), 1, true, QVariant()));
    auto request = newRequest(QStringLiteral("666666"));
    request.replicate = 1;
    const auto lost = Config_Save(request);
    EXPECT_TRUE(lost.ok);
    EXPECT_FALSE(lost.replicaOk);
    ASSERT_TRUE(QFile::rename(other + QStringLiteral(".away"), other));
    save(QStringLiteral("777777"));
    EXPECT_EQ(rowsIn(other, QStringLiteral("777777")), 22);
    // The save made while the file was away is not caught up on later: 666666 stays in the main
    // database only.
    EXPECT_EQ(rowsIn(other, QStringLiteral("666666")), 0);
}

TEST_F(ConfigSaveTest, AReplicaThatCannotBeWrittenNeverCostsTheMainSave)
{
    QFile foreign(dir.filePath(QStringLiteral("foreign.mdb")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("not a database, only words that fill more than a page header of some bytes.\n");
    foreign.close();
    // A replica without the area tables' parameter columns refuses the rows.
    test::copyTemplate(dir, QStringLiteral("old_schema.mdb"));
    // This copy is made from the template without the columns SetUp() adds, so it opens normally
    // and fails only when area rows with those columns are written.
    const QString replicas[] = {dir.filePath(QStringLiteral("missing.mdb")), foreign.fileName(),
                                dir.filePath(QStringLiteral("old_schema.mdb"))};
    int n = 0;
    for (const QString &path : replicas) {
        SCOPED_TRACE(path.toStdString());
        // Gives 300000, 300001 and 300002 in the order of the list. The last belongs to
        // old_schema.mdb and is looked for there at the end.
        const QString fab = QStringLiteral("30000") + QString::number(n++);
        fillPages(1, pageValues(QStringLiteral("r"), 1, true, QVariant()));
        state().gstrReplicaPath = path;
        host.messages.clear();
        auto request = newRequest(fab);
        request.replicate = 1;
        const auto result = Config_Save(request);
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_FALSE(result.replicaOk);
        EXPECT_TRUE(result.replicaMessage.contains(path)) << result.replicaMessage.toStdString();
        // The save counts as successful and still leaves one message, so the user learns that the
        // replica did not get the configuration.
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_EQ(configRows(db(), fab, 1, SaveDt), 20);
        EXPECT_EQ(state().gstrFabrikNr, fab);
    }
    // The half-written replica kept nothing of the refused configuration.
    auto old = Database::open(dir.filePath(QStringLiteral("old_schema.mdb")));
    EXPECT_EQ(configRows(old, QStringLiteral("300002"), 1, SaveDt), 0);
}

TEST_F(ConfigSaveTest, ProgressAndStatusWhileSaving)
{
    fillPages(2, pageValues(QStringLiteral("t"), 1, true, QVariant()));
    state().gintLanguageNr = 1;
    auto request = newRequest();
    request.progressMaximum = 5; // a tree smaller than the save: the bar stops full
    ASSERT_TRUE(Config_Save(request).ok);
    // The save of model 2 makes 22 steps, but the bar is held at the maximum of 5 instead of
    // running past it.
    EXPECT_EQ(host.progressValue(), 5);
    EXPECT_EQ(host.progressMaximum(), 5);
    EXPECT_EQ(host.statuses, QStringList({QStringLiteral("Status: Save..."), QStringLiteral("Status: ")}));
}

TEST(ConfigSaveVersion, StoredVersionIsTheBuildsVersion)
{
    QFile cmake(QStringLiteral(SURTAVEL_SOURCE_DIR "/CMakeLists.txt"));
    ASSERT_TRUE(cmake.open(QIODevice::ReadOnly));
    // The captured group is the version alone: a line beginning project(Surtavel VERSION 2.0.0
    // would give 2.0.0. The pattern expects exactly this spelling with single blanks, so
    // reformatting that line makes the match fail.
    const auto match = QRegularExpression(QStringLiteral("project\\(Surtavel VERSION ([0-9.]+)"))
                           .match(QString::fromUtf8(cmake.readAll()));
    ASSERT_TRUE(match.hasMatch());
    // Follows a new version number by itself. The header row test spells out 2.0.0, so that text
    // has to be changed by hand when the version is raised.
    EXPECT_EQ(ProgramVersion(), match.captured(1));
}
