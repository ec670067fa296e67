// Reading and writing the calibration page against the simulator of every model, over both lines:
// the exact frames in their order, the points sorted by AD value, the tabs shown on the way, B20 on
// behalf of the page, and what a bad box, a missing answer or a withdrawn one leaves behind.
#include "core/Texts.h"
#include "core/link/ParameterAccess.h"
#include "tests/pages/calibration/AnswerDisturbance.h"
#include "tests/pages/calibration/WBJustageFixture.h"
#include "ui/ControlMarks.h"

#include <QTabBar>

#include <gtest/gtest.h>

using namespace sv;

namespace {

QString read(int id)
{
    return QStringLiteral("<KL%1>").arg(id, 4, 10, QLatin1Char('0'));
}

// Declaration and value of one write.
QStringList write(int id, const QString &value)
{
    return {QStringLiteral("<KS%1%2>")
                .arg(id, 4, 10, QLatin1Char('0'))
                .arg(value.size(), 4, 10, QLatin1Char('0')),
            value};
}

QStringList readFrames()
{
    QStringList frames;
    for (int p = 1; p <= 5; ++p)
        frames << read(23 + p) << read(28 + p);
    for (int id = 126; id <= 129; ++id)
        frames << read(id);
    return frames;
}

// The points as (weight, AD) in the order they go out, then the four values and B20.
QStringList writeFrames(const QList<std::pair<QString, QString>> &points, const QStringList &values)
{
    QStringList frames;
    for (int p = 0; p < 5; ++p)
        frames << write(24 + p, points.value(p).first) << write(29 + p, points.value(p).second);
    for (int k = 0; k < 4; ++k)
        frames << write(126 + k, values.value(k));
    return frames << QStringLiteral("<KB20>");
}

const std::pair<QString, QString> kUnusedTexts{QStringLiteral("10000000"), QStringLiteral("10000000")};

class JustageTransfer : public ::testing::TestWithParam<std::tuple<int, test::Line>>,
                        public test::JustagePageBase {
protected:
    void SetUp() override { setUpPage(model(), std::get<1>(GetParam())); }
    void TearDown() override { tearDownPage(); }
    int model() const { return std::get<0>(GetParam()); }
    // The picture of every tab brought to the front, in order.
    void recordTabs()
    {
        QObject::connect(page->tbsBereich, &QTabBar::currentChanged, page.get(),
                         [this](int index) { m_tabs << page->tabPictures().at(size_t(index)); });
    }
    // Quintor has no tab for the characteristic values: its protocol tab stands in.
    // The tabs in front during a transfer that started on the protocol tab.
    QList<int> tabsOfTransfer() const { return model() == 3 ? QList<int>{0, 2} : QList<int>{0, 1, 2}; }
    QList<int> m_tabs;
};

std::string caseName(const ::testing::TestParamInfo<std::tuple<int, test::Line>> &info)
{
    return "Model" + std::to_string(std::get<0>(info.param)) +
           (std::get<1>(info.param) == test::Line::Tcp ? "Tcp" : "Pty");
}

class JustageTransferCases : public ::testing::Test, public test::JustagePageBase {
protected:
    void SetUp() override { setUpPage(2, test::Line::Tcp); }
    void TearDown() override { tearDownPage(); }
};

} // namespace

TEST_P(JustageTransfer, ReadAsksPointsThenValuesAndDerivesTheNumberOfPoints)
{
    sim->setValue(QStringLiteral("26"), QStringLiteral("15.5"));
    sim->setValue(QStringLiteral("31"), QStringLiteral("700000"));
    sim->setValue(QStringLiteral("127"), QStringLiteral("1.25"));
    page->tbsBereich->setCurrentIndex(page->tbsBereich->count() - 1); // the protocol tab
    recordTabs();
    page->KonfigRead();

    EXPECT_EQ(sim->framesIn(), readFrames());
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    // Points 1 and 2 as text, 3 to 5 as numbers shown with the local separator.
    EXPECT_EQ(weight(1)->text(), QStringLiteral("3000"));
    EXPECT_EQ(column(7), QVariant(QStringLiteral("3000")));
    EXPECT_EQ(weight(2)->text(), QStringLiteral("15,5"));
    EXPECT_EQ(column(9), QVariant(15.5));
    EXPECT_EQ(ad(2)->text(), QStringLiteral("700000"));
    EXPECT_EQ(weight(3)->text(), QStringLiteral("10000000"));
    EXPECT_EQ(column(11), QVariant(10000000.0));
    EXPECT_EQ(value(1)->text(), QStringLiteral("1,25"));
    EXPECT_EQ(column(17), QVariant(QStringLiteral("1,25")));
    EXPECT_EQ(points()->currentData().toInt(), 3);
    EXPECT_TRUE(weight(2)->isEnabled());
    EXPECT_FALSE(weight(3)->isEnabled());

    EXPECT_EQ(m_tabs, tabsOfTransfer());
    EXPECT_PROGRESS_MAXIMUM(host, 15);
    EXPECT_PROGRESS_VALUE(host, 15);
    EXPECT_FALSE(host.progressVisible());
}

TEST_P(JustageTransfer, WriteSendsThePointsSortedByAdValueAndEndsWithB20)
{
    page->LoadKonfig(LkDefaults);
    setPoints({"3", "1", "2", "10000000", "10000000"}, {"300", "100", "200", "10000000", "55"});
    value(3)->setText(QStringLiteral("-0,5"));
    const ValueArray before = page->values();
    page->tbsBereich->setCurrentIndex(page->tbsBereich->count() - 1);
    recordTabs();
    page->KonfigWrite();

    EXPECT_EQ(sim->framesIn(),
              writeFrames({{"1", "100"}, {"2", "200"}, {"3", "300"}, kUnusedTexts, kUnusedTexts},
                          {"0", "0", "0", "-0.5"}));
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ(sim->value(QStringLiteral("33")), QStringLiteral("10000000"));
    // The boxes and the array keep the user's order.
    EXPECT_EQ(ad(0)->text(), QStringLiteral("300"));
    EXPECT_EQ(page->values(), before);

    EXPECT_EQ(m_tabs, tabsOfTransfer());
    if (std::get<1>(GetParam()) == test::Line::Tcp) {
        EXPECT_PROGRESS_MAXIMUM(host, 18);
        EXPECT_PROGRESS_VALUE(host, 16);
    }
    EXPECT_FALSE(host.progressVisible());
}

INSTANTIATE_TEST_SUITE_P(Models, JustageTransfer,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4),
                                            ::testing::Values(test::Line::Tcp, test::Line::Pty)),
                         caseName);

// A deliberate difference: a point in use without numbers is not sent as a made-up point (weight 0,
// AD 10000000); the write stops with a message and a protocol line.
TEST_F(JustageTransferCases, PointWithoutANumberStopsTheWriteBeforeAnythingIsSent)
{
    page->LoadKonfig(LkDefaults);
    ad(1)->clear();
    page->KonfigWrite();
    EXPECT_TRUE(sim->framesIn().isEmpty()) << sim->framesIn().join(QLatin1Char(' ')).toStdString();
    const QString message = uiText(2525).arg(2);
    EXPECT_EQ(host.messages, QStringList{message});
    EXPECT_TRUE(page->protocolText().contains(message)); // a write-all reports it
    EXPECT_FALSE(host.progressVisible());

    // A point not in use needs no numbers: its marker decides.
    ad(1)->setText(QStringLiteral("500000"));
    weight(4)->setText(QStringLiteral("10000000"));
    ad(4)->setText(QStringLiteral("x"));
    page->KonfigWrite();
    EXPECT_TRUE(sim->framesIn().contains(QStringLiteral("<KB20>")));
}

namespace {

// A write of the default points, (0/0) and (3000/500000) in use, disturbed by the indicator.
struct DisturbedWrite {
    const char *name;
    std::function<void(sim::Simulator &)> disturb;
    QStringList sent;    // frames that go out
    QStringList notSent; // beginnings of frames that do not
    // How the block and the message name the calibration: written incompletely (B20 did not go out),
    // in doubt (B20 went out before a withdrawal), or not at all.
    enum Named { Incomplete, InDoubt, Not } named;
    QStringList kept; // points the indicator keeps as it held them
};

const QString kIncomplete = QStringLiteral("Die Justage ist unvollständig geschrieben");
const QString kInDoubt =
    QStringLiteral("„WB-Justage Aktualisierung“ wurde gesendet, doch ließ sich danach nicht");

const DisturbedWrite kDisturbedWrites[] = {
    // The points are pairs sorted across the addresses: the write stops at the first that does not go
    // in, and B20 does not activate new points beside old ones.
    {"PointDeclarationRefused",
     [](sim::Simulator &s) {
         s.addFault({sim::Fault::Refuse, QStringLiteral("<KS0025"), 0, {}, 1});
     },
     {"<KS00250004>"},
     {"<KS0030", "<KS0026", "<KS0126", "<KB20>"},
     DisturbedWrite::Incomplete,
     {"25", "30"}},
    {"PointValueRefused",
     [](sim::Simulator &s) {
         s.addFault({sim::Fault::Refuse, QStringLiteral("500000"), 0, {}, 1});
     },
     {"<KS00300006>", "500000"},
     {"<KS0026", "<KS0126", "<KB20>"},
     DisturbedWrite::Incomplete,
     {"30"}},
    // A characteristic value is no point: its failure leaves its block, and B20 goes out.
    {"CharacteristicValueRefused",
     [](sim::Simulator &s) {
         s.addFault({sim::Fault::Refuse, QStringLiteral("<KS0127"), 0, {}, 1});
     },
     {"<KS00330008>", "<KS01270001>", "<KS01280001>", "<KB20>"},
     {},
     DisturbedWrite::Not,
     {}},
    // Bytes behind B20's answer: the line cannot prove the points' acknowledgements any more, and B20
    // has gone out.
    {"StrayBehindB20",
     [](sim::Simulator &s) {
         s.addFault({sim::Fault::Stray, QStringLiteral("<KB20>"), 0, QStringLiteral("xy"), 1});
     },
     {"<KS01290001>", "<KB20>"},
     {},
     DisturbedWrite::InDoubt,
     {}},
};

void PrintTo(const DisturbedWrite &row, std::ostream *os)
{
    *os << row.name;
}

class JustageDisturbedWrite : public ::testing::TestWithParam<std::tuple<DisturbedWrite, test::Line>>,
                              public test::JustagePageBase {
protected:
    void SetUp() override { setUpPage(2, std::get<1>(GetParam())); }
    void TearDown() override { tearDownPage(); }
    const DisturbedWrite &row() const { return std::get<0>(GetParam()); }
};

} // namespace

TEST_P(JustageDisturbedWrite, ActivatesThePointsOnlyWhenAllWentIn)
{
    page->LoadKonfig(LkDefaults);
    for (const char *id : {"24", "25", "29", "30"})
        sim->setValue(QLatin1String(id), QStringLiteral("7"));
    row().disturb(*sim);
    page->KonfigWrite();
    const QStringList frames = sim->framesIn();
    SCOPED_TRACE("frames: " + frames.join(QLatin1Char(' ')).toStdString());
    const QString protocol = page->protocolText();
    SCOPED_TRACE("protocol: " + protocol.toStdString());
    for (const QString &frame : row().sent)
        EXPECT_TRUE(frames.contains(frame)) << frame.toStdString();
    for (const QString &head : row().notSent)
        EXPECT_FALSE(std::any_of(frames.begin(), frames.end(), [&](const QString &f) {
            return f.startsWith(head);
        })) << head.toStdString();
    QCoreApplication::processEvents(); // the message comes once the transfer has ended
    const QString messages = host.messages.join(QLatin1Char('\n'));
    SCOPED_TRACE("messages: " + messages.toStdString());
    for (const QString &said : {protocol, messages}) {
        EXPECT_EQ(said.contains(kIncomplete), row().named == DisturbedWrite::Incomplete);
        EXPECT_EQ(said.contains(kInDoubt), row().named == DisturbedWrite::InDoubt);
    }
    // What did not go in is as the indicator held it.
    for (const QString &id : row().kept)
        EXPECT_EQ(sim->value(id), QStringLiteral("7")) << id.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Writes, JustageDisturbedWrite,
                         ::testing::Combine(::testing::ValuesIn(kDisturbedWrites),
                                            ::testing::Values(test::Line::Tcp, test::Line::Pty)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == test::Line::Tcp ? "Tcp" : "Pty");
                         });

// The closed seal keeps every point off the line alike: no point is new, and B20 goes out as before.
TEST_F(JustageTransferCases, ClosedSealSendsNoPointAndStillB20)
{
    page->LoadKonfig(LkDefaults);
    state().gblnSealClosed = true;
    page->KonfigWrite();
    state().gblnSealClosed = false;
    EXPECT_EQ(sim->framesIn(), QStringList{QStringLiteral("<KB20>")});
    EXPECT_FALSE(page->protocolText().contains(kIncomplete)) << page->protocolText().toStdString();
}

TEST_F(JustageTransferCases, WriteAllWithoutCalibrationSendsNothingOwnWriteSendsAll)
{
    page->LoadKonfig(LkDefaults);
    page->appendProtocol(QStringLiteral("earlier"));
    state().gintSkipArea[1] = -1;
    page->KonfigWrite();
    EXPECT_TRUE(sim->framesIn().isEmpty());
    // Left out, the page only empties its protocol: an earlier write's lines are not gathered again.
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_FALSE(host.progressVisible());

    page->runToolbarKey(QStringLiteral("WRITE")); // the page's own WRITE writes regardless
    EXPECT_EQ(sim->framesIn().last(), QStringLiteral("<KB20>"));
    EXPECT_EQ(state().gblnDirectWrite, 0);
    state().gintSkipArea[1] = 0;
}

TEST_F(JustageTransferCases, AnswersWithoutANumberLeaveTheirBoxesEmptyAndTheRestGoesOn)
{
    page->LoadKonfig(LkDefaults);
    sim->addFault({sim::Fault::Reply, QStringLiteral("<KL0026>"), 0, QStringLiteral("<KL0000>"), 1});
    sim->setValue(QStringLiteral("27"), QStringLiteral("abc"));
    page->KonfigRead();
    EXPECT_EQ(weight(2)->text(), QString());
    EXPECT_TRUE(column(9).isNull());
    EXPECT_EQ(weight(3)->text(), QString()); // no number
    EXPECT_TRUE(column(11).isNull());
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("3. Justagepunkt")))
        << page->protocolText().toStdString();
    EXPECT_EQ(value(3)->text(), QStringLiteral("0"));
    // Empty boxes count as points in use.
    EXPECT_EQ(points()->currentData().toInt(), 4);
}

namespace {

class JustageWithdrawn
    : public ::testing::TestWithParam<std::tuple<int, test::Line, test::AnswerDisturbance>>,
      public test::JustagePageBase {
protected:
    void SetUp() override { setUpPage(std::get<0>(GetParam()), std::get<1>(GetParam())); }
    void TearDown() override { tearDownPage(); }
    // The number of points the list shows and which rows of points 3 to 5 are enabled, as "5 111".
    QString pointsShown() const
    {
        QString rows;
        for (int i = 2; i < 5; ++i) {
            const bool on = weight(i)->isEnabled() && ad(i)->isEnabled() &&
                            w<QLabel>(QStringLiteral("lblGewichtswert_%1").arg(i))->isEnabled();
            rows += on ? QLatin1Char('1') : QLatin1Char('0');
        }
        return points()->currentText().section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') + rows;
    }
};

} // namespace

// The read derives the number of points before the characteristic values come. When the last of
// them comes twice or with stray bytes behind it, the read's proof fails and the line withdraws what
// the read took, the weight of point 5 among it: the number and the rows are then what a read in
// which that weight failed shows (an empty weight counts as a point in use), not the earlier four
// over a disabled, empty row.
TEST_P(JustageWithdrawn, TheNumberOfPointsFollowsAWithdrawnWeight)
{
    // Four points in use; point 5 carries the marker.
    sim->setValue(QStringLiteral("26"), QStringLiteral("15.5"));
    sim->setValue(QStringLiteral("31"), QStringLiteral("700000"));
    sim->setValue(QStringLiteral("27"), QStringLiteral("250"));
    sim->setValue(QStringLiteral("32"), QStringLiteral("800000"));
    page->KonfigRead();
    ASSERT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    ASSERT_EQ(pointsShown(), QStringLiteral("4 110"));

    // A read in which the weight of point 5 fails.
    sim->addFault({sim::Fault::Refuse, read(28), 0, {}, 1});
    page->KonfigRead();
    const QString failedShown = pointsShown();
    ASSERT_EQ(failedShown, QStringLiteral("5 111"));
    ASSERT_TRUE(weight(4)->text().isEmpty());

    test::disturbAnswer(*sim, read(129), std::get<2>(GetParam()));
    sim->clearLog();
    page->KonfigRead();
    test::answerInTime(*sim);
    const QString protocol = page->protocolText();
    SCOPED_TRACE(protocol.toStdString());

    EXPECT_EQ(sim->framesIn(), readFrames());
    EXPECT_TRUE(weight(4)->text().isEmpty());
    EXPECT_TRUE(column(13).isNull());
    EXPECT_EQ(pointsShown(), failedShown);
    EXPECT_EQ(points()->currentData().toInt(), 5);
    EXPECT_EQ(points()->currentText(), QStringLiteral("5 - ") + uiText(2470));
    // Every box shows what its column holds: a value the line withdrew is gone from both.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(weight(i)->text().isEmpty(), link::isNullValue(column(5 + 2 * i))) << "point " << i + 1;
        EXPECT_EQ(ad(i)->text().isEmpty(), link::isNullValue(column(6 + 2 * i))) << "point " << i + 1;
    }
    // Marked and named in the protocol: the weight of point 5 and the value disturbed.
    EXPECT_EQ(foreColor(w(QStringLiteral("lblGewichtswert_4"))), QColor(Qt::red));
    EXPECT_TRUE(protocol.contains(QStringLiteral("Parameter:\t5. ") + uiText(2460) + QLatin1Char('\n')));
    EXPECT_TRUE(protocol.contains(QStringLiteral("Parameter:\t") + uiText(2520) + QStringLiteral(" 4\n")));
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Models, JustageWithdrawn,
    ::testing::Combine(::testing::Values(1, 2, 3, 4), ::testing::Values(test::Line::Tcp, test::Line::Pty),
                       ::testing::Values(test::AnswerDisturbance::Twice, test::AnswerDisturbance::Stray)),
    [](const auto &info) {
        return "Model" + std::to_string(std::get<0>(info.param)) +
               (std::get<1>(info.param) == test::Line::Tcp ? "Tcp" : "Pty") +
               test::disturbanceName(std::get<2>(info.param));
    });
