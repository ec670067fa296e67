/*
 * Checks the list of stored configurations apart from its dialogs: which rows a search finds, and
 * how row order and marks behave through sorting, deleting and searching again. The fixture stores
 * two configurations through the real save; a larger one adds 1500 header rows by SQL, so that
 * reads have to reach rows the model does not hold in memory. Further cases close the database
 * under the list, work on an attached file and refuse a bad search column. The last test takes one
 * configuration through the save and load dialogs up to its deletion.
 */
#include "store/ConfigList.h"
#include "store/frmKonfigurationLaden.h"
#include "store/frmKonfigurationSpeichern.h"
#include "tests/store/StoreTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <functional>

using namespace sv;
using namespace sv::test;

namespace {

class ConfigList : public StoreFixture {
protected:
    // Stores one configuration of model 1 and one of model 2 with the same date. The base SetUp
    // has to run first, because store() writes into the database it opens; store() puts the
    // current model back, so it is still 1 afterwards.
    void SetUp() override
    {
        StoreFixture::SetUp();
        StoredConfig a;
        a.fabrikNr = QStringLiteral("100001");
        a.date = at(5, 3, 2024);
        store(a);
        StoredConfig b = a;
        b.fabrikNr = QStringLiteral("200002");
        b.model = 2;
        store(b);
    }
    static QStringList numbers(const ConfigListModel &m)
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.record(r)[ColFabrikNr].toString();
        return out;
    }
};

TEST_F(ConfigList, EveryModelListsAllButTheSpecialRows)
{
    ConfigListModel m;
    m.search(state().gconDB, ConfigSearch{});
    EXPECT_EQ(numbers(m), (QStringList{"100001", "200002"}));
}

TEST_F(ConfigList, MarksFollowTheirRowsThroughASort)
{
    ConfigListModel m;
    m.setMarkable(true);
    m.search(state().gconDB, ConfigSearch{});
    const QModelIndex first = m.index(0, ColName);
    EXPECT_TRUE(m.flags(first) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m.flags(m.index(0, ColFabrikNr)) & Qt::ItemIsUserCheckable);
    ASSERT_TRUE(m.setData(first, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(m.data(first, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    m.sort(ColFabrikNr, Qt::DescendingOrder);
    // Descending order puts 200002 in row 0 and 100001 in row 1, so the mark set on row 0 before
    // the sort is now reported as row 1.
    ASSERT_EQ(m.markedRows(), QList<int>{1});
    EXPECT_EQ(m.record(1)[ColFabrikNr].toString(), QStringLiteral("100001"));
    m.setAllMarked(true);
    EXPECT_EQ(m.markedRows(), (QList<int>{1, 0})) << "in the order marked: the one marked first leads";
    m.setMarked(1, false);
    m.setMarked(1, true);
    EXPECT_EQ(m.markedRows(), (QList<int>{0, 1})) << "marked again, it goes last";
    EXPECT_EQ(m.markedCount(), 2);
    m.search(state().gconDB, ConfigSearch{});
    EXPECT_TRUE(m.markedRows().isEmpty());
    EXPECT_EQ(m.markedCount(), 0);
}

// A list longer than the rows the model keeps in memory at once: every row is read where the list
// shows it, through sorts, a delete in the middle and marking, and a view that scrolls far away and
// back.
class LongConfigList : public ConfigList {
protected:
    // One less than the rows listed: the fixture's 100001 comes on top, giving 1501. 200002 is of
    // model 2 and left out by the search.
    static constexpr int kRows = 1500;
    void SetUp() override
    {
        ConfigList::SetUp();
        auto &db = state().gconDB;
        db::Transaction tx(db);
        const QStringList editors{QStringLiteral("anna"), QStringLiteral("Bernd"), QStringLiteral("Ölmann")};
        // Row i gets the number 5 followed by i in five digits, for example 500007 for 7. Editors
        // repeat in threes: 0, 3 and 6 are anna, 1, 4 and 7 Bernd, 2, 5 and 8 Ölmann.
        for (int i = 0; i < kRows; ++i)
            db.run(
                QStringLiteral("INSERT INTO tblKonfigurationen (Konfig_ID, Indicator_ID, Fabrik_Nr, Datum_2, "
                               "Bearbeiter) VALUES (?, 1, ?, ?, ?)"),
                QStringLiteral("k%1").arg(i), QStringLiteral("5%1").arg(i, 5, 10, QLatin1Char('0')),
                QStringLiteral("2024-01-01 10:00:00"), editors.at(i % 3));
        tx.commit();
        m.setMarkable(true);
        ConfigSearch search;
        search.model = 1;
        m.search(db, search);
    }
    // The factory numbers of every row, read as a view reads them, from the last row to the first
    // (the rows far from the start are read before those near it).
    QStringList shown() const
    {
        QStringList out;
        for (int r = m.rowCount() - 1; r >= 0; --r)
            out.prepend(m.data(m.index(r, ColFabrikNr)).toString());
        return out;
    }
    // Must build the same text as the insert in SetUp, as the tests compute their expected lists
    // from it.
    static QString nr(int i) { return QStringLiteral("5%1").arg(i, 5, 10, QLatin1Char('0')); }
    ConfigListModel m;
};

TEST_F(LongConfigList, EveryRowIsReadWhereTheListShowsIt)
{
    ASSERT_EQ(m.rowCount(), kRows + 1);
    // Expected order before a sort: 100001 in row 0, then nr(i) in row i + 1. So row 700 holds
    // nr(699), which is 500699, and the last row, 1500, holds 501499.
    QStringList stored{QStringLiteral("100001")};
    for (int i = 0; i < kRows; ++i)
        stored << nr(i);
    EXPECT_EQ(shown(), stored);
    EXPECT_EQ(m.record(kRows)[ColFabrikNr].toString(), nr(kRows - 1));
    EXPECT_EQ(m.data(m.index(700, ColFabrikNr), Qt::UserRole).toString(), nr(699));

    m.sort(ColFabrikNr, Qt::DescendingOrder);
    std::sort(stored.begin(), stored.end(), std::greater<>());
    EXPECT_EQ(m.record(1)[ColFabrikNr].toString(), stored.at(1));
    EXPECT_EQ(shown(), stored);

    // A delete in the middle: every later row moves up by one, on every page.
    EXPECT_EQ(m.record(300)[ColFabrikNr].toString(), stored.at(300));
    // Row 300 was read just before, so a copy of it kept in memory would show up here. It held
    // 501199; after the delete 501198 moves up into its place.
    m.removeRecord(300);
    stored.removeAt(300);
    EXPECT_EQ(m.record(300)[ColFabrikNr].toString(), stored.at(300));
    EXPECT_EQ(m.data(m.index(301, ColFabrikNr)).toString(), stored.at(301));
    EXPECT_EQ(shown(), stored);
}

TEST_F(LongConfigList, RowsThatCompareEqualKeepTheirOrderThroughASort)
{
    // The first sort sets the order that ties must keep: after the sort by editor, the numbers
    // inside one editor's group still fall, for anna from 501497 to 500000.
    m.sort(ColFabrikNr, Qt::DescendingOrder);
    // Three editors; case is ignored, so "anna" sorts before "Bernd" and "Ölmann" last.
    m.sort(ColBearbeiter, Qt::AscendingOrder);
    QStringList expected;
    for (int editor : {0, 1, 2})
        for (int i = kRows - 1; i >= 0; --i)
            if (i % 3 == editor)
                expected << nr(i);
    // The configuration of the fixture is edited by "Anna" and ties with "anna".
    expected.insert(int(expected.indexOf(nr(0))) + 1, QStringLiteral("100001"));
    EXPECT_EQ(shown(), expected);
}

TEST_F(LongConfigList, MarksAndTheirOrderFollowTheirRowsAcrossPages)
{
    // The later row is marked first, so that the order of marking differs from the row order. Row
    // 1400 holds 501399 and row 3 holds 500002; the descending sort moves them to rows 100 and
    // 1497.
    m.setMarked(1400, true);
    m.setMarked(3, true);
    const QString first = m.record(1400)[ColFabrikNr].toString();
    const QString second = m.record(3)[ColFabrikNr].toString();
    m.sort(ColFabrikNr, Qt::DescendingOrder);
    const QList<int> marked = m.markedRows();
    ASSERT_EQ(marked.size(), 2);
    EXPECT_EQ(m.record(marked.at(0))[ColFabrikNr].toString(), first);
    EXPECT_EQ(m.record(marked.at(1))[ColFabrikNr].toString(), second);
    m.setAllMarked(true);
    const QList<int> all = m.markedRows();
    ASSERT_EQ(all.size(), m.rowCount());
    // After the two marked first, the rest in the order the list shows them.
    EXPECT_EQ(all.mid(2, 3), (QList<int>{0, 1, 2}));
    EXPECT_EQ(all.last(), m.rowCount() - 1);
}

// A file that goes away under the list: the rows show empty, nothing throws, and the next search
// on the open file lists again.
TEST_F(ConfigList, ARowThatCannotBeReadShowsEmpty)
{
    db::Database other = db::Database::open(copyTemplate(dir, QStringLiteral("Other.mdb")));
    ConfigListModel list;
    ConfigSearch search;
    list.search(other, search);
    other.run(QStringLiteral("INSERT INTO tblKonfigurationen (Konfig_ID, Indicator_ID, Fabrik_Nr, Datum_2) "
                             "VALUES ('x', 1, '777777', '2024-01-01 10:00:00')"));
    // Searched again because the row was inserted after the first search. The template itself
    // brings no row into this list, hence the count of 1.
    list.search(other, search);
    ASSERT_EQ(list.rowCount(), 1);
    other.close();
    EXPECT_EQ(list.data(list.index(0, ColFabrikNr)).toString(), QString());
    EXPECT_TRUE(list.record(0)[ColFabrikNr].isNull());
    list.sort(ColFabrikNr);
    EXPECT_EQ(list.rowCount(), 1);
}

TEST_F(ConfigList, AnAttachedFileIsListedAndDeletedFromItsOwnTables)
{
    const QString other = copyTemplate(dir, QStringLiteral("Transfer.mdb"));
    {
        auto db = db::Database::open(other);
        db.run(QStringLiteral(
            "INSERT INTO tblKonfigurationen (Konfig_ID, Indicator_ID, Fabrik_Nr, Datum_2) VALUES "
            "('1999999x', 1, '999999', '2024-01-01 10:00:00')"));
        db.run(QStringLiteral("INSERT INTO tblKon_Uhr (Konfig_ID, IndicatorID, Fabrik_Nr, konDate) VALUES "
                              "('1999999x', 1, '999999', '2024-01-01 10:00:00')"));
    }
    auto &db = state().gconDB;
    db.attach(other, QStringLiteral("transfer"));
    ConfigSearch search;
    search.model = 1;
    // 100001 in the main database is also of model 1, so a single result shows that its tables
    // were not searched along with the attached ones.
    const auto records = queryConfigurations(db, search, QStringLiteral("transfer"));
    ASSERT_EQ(records.size(), 1u);
    // The result is 1 although a header row and an area row belong to the record, so it does not
    // add up the rows of both tables.
    EXPECT_EQ(deleteConfiguration(db, records.front(), QStringLiteral("transfer")), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM transfer.tblKon_Uhr WHERE Fabrik_Nr = '999999'"))
                  .toInt(),
              0);
    EXPECT_EQ(headerRows(QStringLiteral("100001")), 1);
}

TEST_F(ConfigList, ASearchOnAColumnOutsideTheTableIsRefused)
{
    ConfigSearch search;
    search.filtered = true;
    search.column1 = ConfigColumnCount;
    EXPECT_THROW(queryConfigurations(state().gconDB, search), db::DbError);
    // The search boxes offer the fields 0 to 6; 7 is the first position without a column.
    EXPECT_EQ(searchColumnForField(7), -1);
}

// A new user saves the current configuration, finds it again by every search field, chooses it and
// deletes it, and nothing of it is left in any table.
TEST_F(ConfigList, SaveFindLoadAndDeleteLeaveNothingBehind)
{
    auto &s = state();
    s.gblnFreshFromDevice = true;
    s.gstrFabrikNr = QStringLiteral("424242");
    s.gstrPlatinenNr = QStringLiteral("000777");
    {
        frmKonfigurationSpeichern save;
        save.show();
        save.findChild<QComboBox *>(QStringLiteral("cboBearbeiter"))->setEditText(QStringLiteral("Erika"));
        save.findChild<QComboBox *>(QStringLiteral("cboVorgang"))->setEditText(QStringLiteral("Erstabnahme"));
        QTest::mouseClick(save.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        ASSERT_EQ(save.result(), QDialog::Accepted) << ui.messages.join(QStringLiteral(" | ")).toStdString();
    }
    const QString saved = s.gstrKonfigDatum;
    const QString day = saved.left(10);
    // Cleared so that the first round of the loop has to bring both back through OK.
    s.gstrFabrikNr.clear();
    s.gstrKonfigDatum.clear();

    // One text for each search field, by its position in the box. Parts are enough, such as 4242
    // of 424242 or abnahme of Erstabnahme; the day, the first ten characters of the saved date
    // text, has to match both the created and the changed date.
    const QStringList byField{
        QStringLiteral("4242"), day, day, QStringLiteral("erika"), QStringLiteral("abnahme"), QString(),
        QStringLiteral("777")};
    for (int field = 0; field < byField.size(); ++field) {
        if (field == 5)
            continue; // no remarks were entered: the search on them finds nothing by design
        frmKonfigurationLaden load;
        load.show();
        auto *box = load.findChild<QComboBox *>(QStringLiteral("cboFeld_0"));
        box->setFocus();
        for (int i = 0; i < field; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        auto *text = load.findChild<QLineEdit *>(QStringLiteral("txtText_0"));
        text->setText(byField.at(field));
        // setText does not emit textEdited, which Qt sends for the user's typing only, so the test
        // emits it itself.
        emit text->textEdited(text->text());
        auto *grid = load.findChild<QTableView *>(QStringLiteral("grdKonfigurationen"));
        ASSERT_EQ(grid->model()->rowCount(), 1) << "field " << field;
        clickRow(grid, 0);
        QTest::mouseClick(load.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        EXPECT_EQ(s.gstrFabrikNr, QStringLiteral("424242"));
        EXPECT_EQ(s.gstrKonfigDatum, saved);
        EXPECT_TRUE(s.gblnLoadChosen);
    }

    ASSERT_GT(rowsOf(QStringLiteral("424242")), 10);
    frmKonfigurationLaden load;
    load.show();
    auto *grid = load.findChild<QTableView *>(QStringLiteral("grdKonfigurationen"));
    const int row =
        grid->model()
            ->match(grid->model()->index(0, ColFabrikNr), Qt::DisplayRole, QStringLiteral("424242"))
            .value(0)
            .row();
    clickRow(grid, row);
    // The delete asks first. Without a scripted answer the box takes its default button, and the
    // configuration would stay.
    ui.answers = {MsgAnswer::Yes};
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(rowsOf(QStringLiteral("424242")), 0);
}

} // namespace
