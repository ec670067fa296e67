// The device information page: the logbook fill as a table, the read of every value over both lines
// on every model (the identification's queries kept like parameters), the option cards' answers,
// WRITE disabled at every activation and connect, what each model hides, the seal marking.
#include "core/Texts.h"
#include "pages/statistics/Logbook.h"
#include "pages/statistics/frmInformation.h"
#include "tests/pages/AreaPageFixture.h"
#include "ui/ControlMarks.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace sv;

TEST(Logbook, OnlyTheFieldsCountAlternatingDateAndFirmware)
{
    const std::array<QString, 3> header{QStringLiteral("Nr."), QStringLiteral("Datum"),
                                        QStringLiteral("Firmware")};
    QString many = QStringLiteral("41");
    for (int i = 1; i <= 41; ++i)
        many += QStringLiteral("d%1;f%1;").arg(i);
    const struct {
        QString text;
        std::vector<std::pair<QString, QString>> entries; // rows 1.. (date, firmware)
        bool fails;
    } cases[] = {
        {QStringLiteral("00"), {}, false},
        {QStringLiteral("0201.03.2021;V1.01.20;15.06.2023;V1.01.23"),
         {{"01.03.2021", "V1.01.20"}, {"15.06.2023", "V1.01.23"}},
         false},
        {QStringLiteral("01a;b;c"), {{"a", "b"}, {"c", ""}}, false}, // odd: the last has no firmware
        {QStringLiteral("01a;b;"), {{"a", "b"}, {"", ""}}, false},   // a trailing ";" shows nothing new
        {QStringLiteral("07a;b"), {{"a", "b"}}, false},              // the count is not used
        {QStringLiteral("xy01.03.2021;V1"), {}, true},               // no count: no entries
        {many, {{"d1", "f1"}, {"d2", "f2"}}, true},                  // the 41st entry fails
    };
    for (const auto &c : cases) {
        const auto grid = statistics::FillLogbook(c.text, header);
        const std::string at = c.text.left(20).toStdString();
        ASSERT_EQ(grid.cells.size(), 41u) << at;
        EXPECT_EQ(grid.cells[0], header) << at;
        EXPECT_EQ(grid.cells[40][0], QStringLiteral("40")) << at;
        EXPECT_EQ(grid.failure.isEmpty(), !c.fails) << at;
        for (size_t r = 0; r < c.entries.size(); ++r) {
            EXPECT_EQ(grid.cells[r + 1][1], c.entries[r].first) << at << " row " << r + 1;
            EXPECT_EQ(grid.cells[r + 1][2], c.entries[r].second) << at << " row " << r + 1;
        }
        if (c.entries.empty()) {
            EXPECT_TRUE(grid.cells[1][1].isEmpty()) << at;
        }
    }
    const auto full = statistics::FillLogbook(many, header);
    EXPECT_EQ(full.cells[40][1], QStringLiteral("d40"));
    EXPECT_EQ(full.cells[40][2], QStringLiteral("f40"));
}

namespace {

class Information : public ::testing::TestWithParam<test::ModelLine>,
                    public test::AreaPageFixture<frmInformation> {
protected:
    void SetUp() override { setUpPage(model(), std::get<1>(GetParam())); }
    void TearDown() override { tearDownPage(); }
    int model() const { return std::get<0>(GetParam()); }
    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item = w<QTableWidget>("flgLogBuch")->item(row, column);
        return item ? item->text() : QString();
    }
};

} // namespace

TEST_P(Information, ReadsEveryValueTabByTabAndWritesNothing)
{
    page->tbsBereich->setCurrentIndex(3); // the protocol
    QList<int> tabs;
    QObject::connect(page->tbsBereich, &QTabBar::currentChanged, page.get(), [&](int i) { tabs << i; });
    page->KonfigRead();
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KB42>", "<KL0178>", "<KL0002>", "<KB43>", "<KL0179>", "<KB44>",
                                            "<KL0180>", "<KB52>", "<KL0114>", "<KL0191>", "<KL0182>",
                                            "<KB30>", "<KB31>", "<KB32>", "<KB34>", "<KB33>"}));
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ(tabs, (QList<int>{0, 1, 2, 3}));
    EXPECT_PROGRESS_MAXIMUM(host, 18);
    EXPECT_PROGRESS_VALUE(host, 17);

    EXPECT_EQ(w<QLineEdit>("txtGeraeteTyp")->text(), sim::typeCodeOf(model()));
    EXPECT_EQ(column(5).toString(), sim::typeCodeOf(model()));
    EXPECT_EQ(column(6).toString(), QStringLiteral("123456"));
    EXPECT_EQ(column(7).toString(), QStringLiteral("000815"));
    EXPECT_EQ(column(8).toString(), QStringLiteral("V1.01.23"));
    EXPECT_EQ(column(19).toString(), QStringLiteral("3"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("15.06.2023"));
    EXPECT_EQ(cell(2, 2), QStringLiteral("V1.01.23"));
    EXPECT_TRUE(w<QCheckBox>("chkOptionUhr")->isChecked()); // the card answers are read every time
    EXPECT_EQ(column(14).toString(), QStringLiteral("1"));
    // A column the page has no value for keeps what the load gave it.
    EXPECT_TRUE(column(11).isNull());

    sim->clearLog();
    page->appendProtocol(QStringLiteral("old"));
    page->KonfigWrite();
    EXPECT_TRUE(sim->framesIn().isEmpty());
    EXPECT_TRUE(page->protocolText().isEmpty());
    EXPECT_EQ(column(5).toString(), sim::typeCodeOf(model()));
    EXPECT_PROGRESS_MAXIMUM(host, 3);
}

TEST_P(Information, WriteIsDisabledAtEveryActivationAndConnect)
{
    QAction *write = page->toolbarButton(4);
    QAction *read = page->toolbarButton(2);
    write->setEnabled(true);
    page->onActivated();
    EXPECT_FALSE(write->isEnabled());
    write->setEnabled(true);
    read->setEnabled(true);
    page->connectionChanged(true);
    EXPECT_FALSE(write->isEnabled());
    EXPECT_TRUE(read->isEnabled());

    // What each model hides or greys; the hidden values are read all the same.
    const bool quintor = model() == 3;
    for (const char *name : {"txtFirmwareConverter", "lblFirmwareConverter", "chkOptionProfibus",
                             "lblOptionProfibus", "chkOptionAnalog", "lblOptionAnalog"})
        EXPECT_EQ(w(name)->isHidden(), quintor) << name;
    EXPECT_EQ(w("lblOptionUhr")->isEnabled(), model() == 1 || model() == 3);
    EXPECT_FALSE(w("chkOptionUhr")->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Models, Information,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4),
                                            ::testing::Values(test::Line::Tcp, test::Line::Pty)),
                         test::modelLineName);

namespace {

class InformationPage : public ::testing::Test, public test::AreaPageFixture<frmInformation> {
protected:
    void SetUp() override { setUpPage(1, test::Line::Tcp); }
    void TearDown() override { tearDownPage(); }
};

} // namespace

TEST_F(InformationPage, OptionCardAnswersTheBoxCannotShowLeaveNull)
{
    sim->config().optionCards = QStringLiteral("012x3"); // clock, alibi, analogue, Ethernet, Profibus
    page->KonfigRead();
    const struct {
        const char *box;
        int column;
        Qt::CheckState shown;
        const char *kept; // nullptr: Null
    } cases[] = {
        {"chkOptionUhr", 14, Qt::Unchecked, "0"},           {"chkOptoinAlibi", 15, Qt::Checked, "1"},
        {"chkOptionAnalog", 16, Qt::PartiallyChecked, "2"}, {"chkOptionEthernet", 18, Qt::Unchecked, nullptr},
        {"chkOptionProfibus", 17, Qt::Unchecked, nullptr},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(w<QCheckBox>(c.box)->checkState(), c.shown) << c.box;
        EXPECT_EQ(column(c.column).isNull(), c.kept == nullptr) << c.box;
        if (c.kept) {
            EXPECT_EQ(column(c.column).toString(), QLatin1String(c.kept)) << c.box;
        }
    }

    // A stored value the box cannot show is kept all the same.
    setRow(QStringLiteral("konOptEthernet = 3"));
    page->LoadKonfig(LkWorkingCopy);
    EXPECT_FALSE(w<QCheckBox>("chkOptionEthernet")->isChecked());
    EXPECT_EQ(column(18).toInt(), 3);
}

TEST_F(InformationPage, ASealProtectedSealNumberIsMarkedOnLoadAndStaysMarked)
{
    state().gconDB.run(QStringLiteral("UPDATE tblAdressen SET Eichsiegelschutz = -1 WHERE ID = '191'"));
    setRow(QStringLiteral("konLogbuch = ''"));
    page->LoadKonfig(LkWorkingCopy);
    EXPECT_TRUE(isSealMarked(w("txtEichsiegelNr")));
    EXPECT_FALSE(isSealMarked(w("txtFbrNr")));
    EXPECT_TRUE(page->sealData());
    EXPECT_EQ(column(20).toString(), QString()); // an empty logbook: the empty grid, the text kept
    EXPECT_EQ(w<QTableWidget>("flgLogBuch")->item(0, 0)->text(), uiText(4210));

    page->KonfigRead();
    EXPECT_TRUE(isSealMarked(w("txtEichsiegelNr")));
    EXPECT_TRUE(page->sealData());
}

// The logbook's columns are as wide as what they hold in the grid's font, whatever that font is: a
// cell the view would have to cut (a date shown as "01.03.2…") tells the technician nothing.
TEST_F(InformationPage, EveryLogbookCellIsShownWhole)
{
    auto *grid = w<QTableWidget>("flgLogBuch");
    grid->resize(400, 600);
    grid->show();
    sim->setValue(QStringLiteral("182"), QStringLiteral("0201.03.2021;V1.01.20;28.12.2023;V10.100.230"));
    for (const int pointSize : {9, 16}) {
        SCOPED_TRACE(pointSize);
        QFont font = grid->font();
        font.setPointSize(pointSize);
        grid->setFont(font);
        page->KonfigRead();
        ASSERT_EQ(grid->item(2, 1)->text(), QStringLiteral("28.12.2023"));
        QStyleOptionViewItem option;
        option.initFrom(grid);
        option.font = grid->font();
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c) {
                const QModelIndex index = grid->model()->index(r, c);
                EXPECT_LE(grid->itemDelegate()->sizeHint(option, index).width(), grid->columnWidth(c))
                    << "row " << r << " column " << c << ": " << index.data().toString().toStdString();
            }
    }
}
