/*
 * Opens the two template databases and checks their tables, rows and limits against what the
 * program itself computes: its column list, area tables, model names, row keys and version. The
 * parameterised suite runs the same schema test on both files, while the plain tests each open one
 * of them, the transfer template or the main one. Each test opens its own Database and shares no
 * state with the others, so they can run in any order. The SQL here is all SELECT, so the
 * expectations rest on what the files already hold.
 */
#include "core/ConfigDatabase.h"
#include "core/db/Database.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

using namespace sv;
using db::Database;

namespace {

// Keeps the order in which the database reports the columns, so a comparison with a list fails on
// a moved column as well as on a missing or renamed one.
QStringList columnNames(Database &d, const QString &table)
{
    QStringList names;
    for (const auto &c : d.columns(table))
        names << c.name;
    return names;
}

} // namespace

// The parameter is a bare file name, which the test joins to the resources directory.
class TemplateFiles : public ::testing::TestWithParam<const char *> {};

TEST_P(TemplateFiles, OpenOnlyWithThePasswordAndHoldTheConfigurationTables)
{
    const QString file = test::resourcesDir() + QLatin1Char('/') + QString::fromLatin1(GetParam());
    // The wrong password has to end in a DbError; the open after it names no password and so
    // relies on the default arguments.
    EXPECT_THROW(Database::open(file, Database::OpenMode::ExistingOnly, "not the password"), db::DbError);
    auto d = Database::open(file);

    const QStringList expected = {"Konfig_ID", "Indicator_ID",  "Name",     "Fabrik_Nr",   "Datum_2",
                                  "Datum_1",   "Bearbeiter",    "Vorgang",  "Bemerkungen", "Platinen_ID",
                                  "Firmware",  "Schreibschutz", "Freigabe", "Original",    "ProgrammVersion",
                                  "USER_ID",   "PC_ID"};
    EXPECT_EQ(columnNames(d, QStringLiteral("tblKonfigurationen")), expected);
    // The program's own list has to match the same names in the same order, so a column added to
    // the files needs adding there too.
    EXPECT_EQ(headerColumnNames(), expected);
    // The area tables spell the second key IndicatorID, without the underscore the header table
    // has.
    const QStringList keyColumns = {"Konfig_ID", "IndicatorID", "Fabrik_Nr", "konDate"};
    for (const auto &area : areaTables()) {
        const auto cols = d.columns(area.table);
        // Stops the test before the fixed indexes 0 to 4 below could run past the end of a shorter
        // table.
        ASSERT_GE(cols.size(), 5u) << area.table.toStdString();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(cols[i].name, keyColumns[i]) << area.table.toStdString();
        EXPECT_EQ(cols[3].kind, db::ColumnKind::Date);
        EXPECT_EQ(cols[4].kind, db::ColumnKind::Number);
    }
    // By the list above, index 4 is Datum_2 and index 11 is Schreibschutz.
    EXPECT_EQ(d.columns(QStringLiteral("tblKonfigurationen"))[4].kind, db::ColumnKind::Date);
    EXPECT_EQ(d.columns(QStringLiteral("tblKonfigurationen"))[11].kind, db::ColumnKind::Boolean);
}

INSTANTIATE_TEST_SUITE_P(Both, TemplateFiles, ::testing::Values("Surtavel.mdb", "Transfer_Surtavel.mdb"));

TEST(Template, TransferFileHoldsOnlyEmptyConfigurationTables)
{
    auto d = Database::open(test::transferTemplatePath());
    for (const auto &table : d.tables()) {
        EXPECT_TRUE(table == QLatin1String("tblKonfigurationen") ||
                    table.startsWith(QLatin1String("tblKon_")))
            << table.toStdString();
        // A table name can't be bound as a parameter, so it goes into the text as a quoted
        // identifier.
        EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM ") + db::quotedIdentifier(table)).toInt(), 0);
    }
}

TEST(Template, EveryModelHasBothSpecialRowsExactlyWhereTheSaveWritesThem)
{
    auto d = Database::open(test::templatePath());
    for (int model = 1; model <= 4; ++model) {
        for (const QString &fabrik : {RowWorkingCopy, RowFactoryDefault}) {
            // The key is built from the same model, row name and date that the queries bind, so a
            // change in KonfigId makes the lookup fail.
            const QString id = KonfigId(model, fabrik, RowSpecialDate());
            auto header = d.prepare(QStringLiteral("SELECT Name, Datum_2, Datum_1 FROM tblKonfigurationen "
                                                   "WHERE Konfig_ID = ? AND Indicator_ID = ? "
                                                   "AND Fabrik_Nr = ?"));
            header.bindAll(id, model, fabrik);
            // The values below need a current row, so a missing header ends the test here.
            ASSERT_TRUE(header.next()) << id.toStdString();
            EXPECT_EQ(header.value(0).toString(), modelName(model));
            EXPECT_EQ(header.value(1).toString(), SqlDateFormat(RowSpecialDate()));
            EXPECT_EQ(header.value(2).toString(), SqlDateFormat(RowSpecialDate()));

            for (const auto &area : areaTables()) {
                const int rows =
                    d.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE Konfig_ID = ? AND IndicatorID = ? "
                                            "AND Fabrik_Nr = ? AND konDate = ?")
                                 .arg(db::quotedIdentifier(area.table)),
                             id, model, fabrik, SqlDateFormat(RowSpecialDate()))
                        .toInt();
                // An exact count: a duplicate fails, and so does a stray row in an area the model
                // doesn't have.
                EXPECT_EQ(rows, area.hasModel(model) ? 1 : 0)
                    << area.table.toStdString() << " model " << model;
            }
        }
    }
}

TEST(Template, SettingsRowAndModels)
{
    auto d = Database::open(test::templatePath());
    // The values are read by position, so the column order of tblSettings matters here.
    auto st = d.prepare(QStringLiteral("SELECT * FROM tblSettings"));
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.value(1).toInt(), 0);
    EXPECT_EQ(st.value(2).toInt(), 1);
    EXPECT_EQ(st.value(3).toString(), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(st.value(4).toInt(), 0);
    EXPECT_EQ(st.value(6).toInt(), 1);
    EXPECT_EQ(st.value(7).toString(), ProgramDbVersion);
    // The level key is model times ten plus language: model 3 in language 1 is row 31. Both
    // languages must give the same model name.
    for (int model = 1; model <= 4; ++model)
        for (int lang = 0; lang <= 1; ++lang)
            EXPECT_EQ(
                d.scalar(QStringLiteral("SELECT Feld_1 FROM tblLevel_1 WHERE Level_1_ID = ? AND Feld_6 = -1"),
                         model * 10 + lang)
                    .toString(),
                modelName(model));
}

TEST(Template, EveryNumericDefaultLiesWithinItsLimits)
{
    // The address table holds limits and defaults in the form the pages show (a percentage, not the
    // indicator's fraction); the load and the field checks compare with them.
    auto d = Database::open(test::templatePath());
    // Default is an SQL keyword, hence the quotes around that column.
    auto st = d.prepare(QStringLiteral("SELECT ID, IndicatorID, Min, Max, \"Default\" FROM tblAdressen"));
    int checked = 0;
    while (st.next()) {
        bool okMin = false, okMax = false, okDefault = false;
        const double min = st.value(2).toString().toDouble(&okMin);
        const double max = st.value(3).toString().toDouble(&okMax);
        const double def = st.value(4).toString().toDouble(&okDefault);
        const std::string row =
            st.value(0).toString().toStdString() + " model " + st.value(1).toString().toStdString();
        // Text that isn't a plain number, an empty one included, leaves its flag false; without
        // both limits there is nothing to compare.
        if (!okMin || !okMax)
            continue;
        EXPECT_LE(min, max) << row;
        // The order of the limits has been checked by now, even for a row whose default isn't a
        // number.
        if (!okDefault)
            continue;
        ++checked;
        EXPECT_GE(def, min) << row;
        EXPECT_LE(def, max) << row;
    }
    // Fails if every row was skipped, which would otherwise pass without comparing a single
    // default.
    EXPECT_GT(checked, 0);
}

TEST(Template, ListsWithoutPolishRowsShowTheEnglishOnes)
{
    auto d = Database::open(test::templatePath());
    // Counts the rows of language 1 that have no partner in language 2 with the same form,
    // control, indicator and value number. IndiactorID is the column's spelling in the query. Only
    // the partner's existence is tested, not its text.
    const int missing =
        d.scalar(QStringLiteral("SELECT count(*) FROM tblKonstanten e WHERE e.LanguageNr = 1 AND "
                                "NOT EXISTS (SELECT 1 FROM tblKonstanten p WHERE p.LanguageNr = 2 "
                                "AND p.FormName = e.FormName AND p.ControlName = e.ControlName AND "
                                "p.IndiactorID = e.IndiactorID AND p.WertID = e.WertID)"))
            .toInt();
    EXPECT_EQ(missing, 0);
    // One sample of the text itself: the row of language 2 holds the English wording.
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT WertName FROM tblKonstanten WHERE ControlName = 'cboFeld1' AND "
                                      "IndiactorID = 3 AND LanguageNr = 2 AND WertID = 0"))
                  .toString(),
              QStringLiteral("Serial-No."));
}
