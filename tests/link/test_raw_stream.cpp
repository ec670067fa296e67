// The raw stream of AD values: the parsing of what arrives as a table, and whole captures against
// the simulator over TCP and the pseudo-terminal (start, values, end, stop; a refused start; no line).
#include "core/link/RawStream.h"
#include "core/link/TakenValues.h"
#include "core/link/Transport.h"
#include "tests/link/LinkFixture.h"

#include <gtest/gtest.h>

using namespace sv;
using namespace sv::link;

namespace {

// The pieces as the line delivers them, and what is shown after each (empty: nothing new).
struct ParseCase {
    const char *what;
    QStringList pieces;
    QStringList shown;
    QString left;   // what waits for the next piece at the end
    QString passed; // what came before the first look, passed over
};

class RawValueParsing : public ::testing::TestWithParam<ParseCase> {};

class RawStreamCapture : public test::OverBothLines {
protected:
    RawStream stream(RawStreamTiming timing = {.startTimeout = 0.1, .windowMs = 60, .stopTimeout = 0.1})
    {
        return RawStream(
            [this](const QString &id, double timeOut) {
                return valueText(call(id, QVariant(), OpRawCommand, timeOut));
            },
            timing);
    }
};

} // namespace

TEST_P(RawValueParsing, ShowsTheLastFieldThatEndsWithASeparator)
{
    RawValueParser parser;
    parser.passOver(GetParam().passed);
    QStringList shown;
    for (const QString &piece : GetParam().pieces)
        shown << parser.feed(piece).value_or(QString());
    EXPECT_EQ(shown, GetParam().shown) << GetParam().what;
    EXPECT_EQ(parser.gathered(), GetParam().left) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RawValueParsing,
    ::testing::Values(
        // A field whose beginning a display dropped shows only its end ("39").
        ParseCase{"pieces cut anywhere",
                  {"1234;1235;12", "36;1237;", "1238", ";12", "39;"},
                  {"1235", "1237", "", "1238", "39"},
                  ""},
        ParseCase{"no separator ever", {"1234", "5678"}, {"", ""}, "12345678"},
        // Nothing is converted or trimmed: blanks, line ends and a decimal point stay.
        ParseCase{"values as they stand", {" 12.5\r\n;", "-7;;"}, {" 12.5\r\n", ""}, ""},
        ParseCase{"a separator alone after a field", {"500", ";"}, {"", "500"}, ""},
        // An answer's place ("<", as the line hands it over) makes its field none:
        // what stood before it and what follows it up to the next separator.
        ParseCase{"an answer glued to a value",
                  {"500001;", "1<", "500008;", "500015;"},
                  {"500001", "", "", "500015"},
                  ""},
        ParseCase{"an answer in the part a display drops",
                  {"500001;1<50", "0008;", "500015;"},
                  {"500001", "", "500015"},
                  ""},
        ParseCase{
            "an answer in the last field of a piece", {"500001;7<500008;", "500015;"}, {"", "500015"}, ""},
        ParseCase{"a \"<\" that begins no answer", {"12<3;", "4;"}, {"", "4"}, ""},
        // What came before the first look shows nothing; the field it leaves open shows its end,
        // unless an answer stood in it.
        ParseCase{"the start passed over", {"34;", "35;"}, {"34", "35"}, "", "1;12"},
        ParseCase{"an answer in the start passed over",
                  {"500008;", "500015;"},
                  {"", "500015"},
                  "",
                  "500001;1<KB>"}),
    [](const ::testing::TestParamInfo<ParseCase> &info) { return "Case" + std::to_string(info.index); });

TEST_P(RawStreamCapture, ShowsWhatArrivesAfterTheStartUntilFinishedThenStops)
{
    // Counting pieces: the first ones arrive while the start command still waits and are dropped.
    QStringList pieces;
    for (int i = 1; i <= 100; ++i)
        pieces << QString::number(i) + QLatin1Char(';');
    sim->config().adStream = pieces;
    sim->config().adStreamIntervalMs = 10;

    QStringList shown;
    RawStream::Handlers handlers;
    handlers.finished = [&] { return shown.size() >= 3; };
    handlers.value = [&](const QString &v) { shown << v; };
    handlers.startRefused = [] { ADD_FAILURE() << "refused"; };
    EXPECT_EQ(stream({.startTimeout = 0.3, .windowMs = 60, .stopTimeout = 0.1}).capture(handlers),
              RawStream::Outcome::Ended);

    ASSERT_GE(shown.size(), 3);
    EXPECT_GT(shown.first().toInt(), 1) << shown.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KB53>", "<KB54>"}));
    EXPECT_FALSE(sim->adStreamRunning());
    EXPECT_TRUE(page.text.isEmpty());
    EXPECT_FALSE(host.busyCursor);
}

TEST_P(RawStreamCapture, FinishedBeforeTheFirstWindowStopsAtOnce)
{
    RawStream::Handlers handlers;
    handlers.finished = [] { return true; };
    handlers.value = [](const QString &) { ADD_FAILURE() << "a value after the end"; };
    EXPECT_EQ(stream().capture(handlers), RawStream::Outcome::Ended);
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KB53>", "<KB54>"}));
}

TEST_P(RawStreamCapture, RefusedStartStillSendsTheStop)
{
    state().gconDB.run(QStringLiteral("UPDATE tblAdressen SET Firmware = 'V9.00.00' WHERE ID = 'B53'"));
    int refused = 0;
    RawStream::Handlers handlers;
    handlers.finished = [] { return false; }; // never asked: no window runs
    handlers.startRefused = [&] {
        ++refused;
        EXPECT_TRUE(sim->framesIn().isEmpty()); // before the stop
    };
    EXPECT_EQ(stream().capture(handlers), RawStream::Outcome::StartRefused);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(sim->framesIn(), QStringList{"<KB54>"});
    // The refusal's block names the firmware the stream needs.
    EXPECT_TRUE(page.text.contains(QStringLiteral("90000"))) << page.text.toStdString();
}

// An answer of the indicator's among the stream's values is none of them: the line judges it as in a
// raw frame's wait, an answer owed to no frame, and it reopens the read whose exchange took a copy in
// its place; the stream shows its own values only.
TEST_P(RawStreamCapture, AnAnswerAmongTheValuesIsNoneOfThem)
{
    sim->config().adStream = {QStringLiteral("5000;"), QStringLiteral("5001;")};
    sim->config().adStreamIntervalMs = 20;
    // 901's frame answered first with 900's answer ("50"), as by a copy of it; 901's own held back
    // into the stream.
    sim->config().faults = {
        sim::Fault(sim::Fault::Ahead, QStringLiteral("<KL0901>"), 0, QStringLiteral("<KL000250>"), 1),
        sim::Fault(sim::Fault::HeldUntil, QStringLiteral("<KL0901>"), 150, QStringLiteral("B53"), 1)};
    QStringList withdrawn;
    link::setTakenObserver([&](const link::TakenEvent &e) {
        if (e.kind == link::TakenEvent::Withdrawn)
            withdrawn << e.addressId;
    });
    call(QStringLiteral("900"), QVariant(), OpRead, 0.5);
    const QVariant copied = call(QStringLiteral("901"), QVariant(), OpRead, 0.5);
    ASSERT_TRUE(link::proveStep());
    ASSERT_EQ(copied.toString(), QStringLiteral("50"));

    QStringList shown;
    RawStream::Handlers handlers;
    handlers.finished = [&] { return shown.size() >= 12; };
    handlers.value = [&](const QString &v) { shown << v; };
    EXPECT_EQ(stream().capture(handlers), RawStream::Outcome::Ended);
    link::proveStep();
    link::setTakenObserver({});

    EXPECT_TRUE(sim->framesIn().contains(QStringLiteral("<KB53>")));
    for (const QString &v : std::as_const(shown))
        EXPECT_TRUE(v == QLatin1String("5000") || v == QLatin1String("5001")) << v.toStdString();
    EXPECT_TRUE(withdrawn.contains(QStringLiteral("901"))) << withdrawn.join(QLatin1Char(' ')).toStdString();
}

// A command's answer (its text and "<KB>") arriving among the values, glued to the next one: the field
// it came in is no value, neither the answer's text nor what follows it up to the next separator.
TEST_P(RawStreamCapture, AFieldThatHoldsAnAnswerIsNoValue)
{
    sim->config().adStream = {QStringLiteral("500001;"), QStringLiteral("1<KB>"), QStringLiteral("500008;"),
                              QStringLiteral("500015;")};
    sim->config().adStreamIntervalMs = 10;
    QStringList shown;
    RawStream::Handlers handlers;
    handlers.finished = [&] { return shown.size() >= 8; };
    handlers.value = [&](const QString &v) { shown << v; };
    EXPECT_EQ(stream().capture(handlers), RawStream::Outcome::Ended);
    link::proveStep();
    ASSERT_GE(shown.size(), 8);
    for (const QString &v : std::as_const(shown))
        EXPECT_TRUE(v == QLatin1String("500001") || v == QLatin1String("500015")) << v.toStdString();
}

TEST_P(RawStreamCapture, ClosedLineSendsNothing)
{
    linkObject->close();
    RawStream::Handlers handlers;
    handlers.finished = [] { return false; };
    EXPECT_EQ(stream().capture(handlers), RawStream::Outcome::LineClosed);
    QCoreApplication::processEvents();
    EXPECT_TRUE(sim->framesIn().isEmpty());
    EXPECT_FALSE(host.busyCursor);
}

INSTANTIATE_TEST_SUITE_P(Link, RawStreamCapture, ::testing::Values(test::Line::Tcp, test::Line::Pty),
                         test::lineName);
