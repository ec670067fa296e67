// A value that is to reach the indicator and holds a character Windows-1252 has no byte for: the
// transport would send '?' in its place, so the parameter access refuses it before any frame goes -
// the operation fails for that parameter with its protocol block and red mark - and a load check
// names it. Against the simulator over TCP and a pseudo-terminal.
#include "tests/link/LinkFixture.h"

#include "core/link/WireCodec.h"

using namespace sv;
using namespace sv::link;
using sv::test::OverBothLines;

namespace {

const QString kScript = QStringLiteral("Wä€漢<x>ok");

} // namespace

TEST(WireCodec, NamesEachCharacterTheWireCannotCarryOnce)
{
    EXPECT_EQ(offWireCharacters(kScript), QStringLiteral("漢"));
    // A character beyond the basic plane is named whole.
    EXPECT_EQ(offWireCharacters(QStringLiteral("Ωa漢Ω😀b")), QStringLiteral("Ω漢😀"));
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_TRUE(offWireCharacters(fromWire(all)).isEmpty()) << "whatever the indicator sends can go back";
}

TEST_P(OverBothLines, AValueWithACharacterOffTheWireIsNeverSent)
{
    struct Case {
        const char *id;
        int operation;
    } cases[] = {{"900", OpWrite}, {"B45", OpCommandValue}, {"B58", OpWriteLower}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        sim->clearLog();
        page.text.clear();
        mark.color.clear();
        EXPECT_FALSE(call(QString::fromLatin1(c.id), kScript, c.operation, 0.3).isValid());
        EXPECT_EQ(status(), StOffWire);
        EXPECT_TRUE(sim->framesIn().isEmpty()) << sim->framesIn().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(page.text,
                  QStringLiteral("Vorgang:\tParameter-schreiben.\r\nParameter:\tCap\r\nWert:\t\t") + kScript +
                      QStringLiteral("\r\nBeschreibung:\tDas Gerät kann diese Zeichen nicht "
                                     "empfangen: 漢 Es wurde nichts gesendet.\r\n") +
                      QString(59, QLatin1Char('-')) + QStringLiteral("\r\n"));
        EXPECT_EQ(mark.color.value(-1), ColorRed);
    }

    // The same text without the foreign character goes out byte for byte.
    sim->clearLog();
    const QString sendable = QStringLiteral("Wä€<x>ok");
    EXPECT_EQ(call(QStringLiteral("900"), sendable, OpWrite), QVariant(QStringLiteral("<KS>")));
    EXPECT_EQ(sim->framesIn(), (QStringList{QStringLiteral("<KS09000008>"), sendable}));

    // A load check names it like a value out of its limits: the value stays, the mark turns red.
    page.text.clear();
    mark.color.clear();
    EXPECT_EQ(call(QStringLiteral("900"), kScript, OpLoadCheck), QVariant(kScript));
    EXPECT_EQ(status(), StLoadInvalid);
    EXPECT_TRUE(page.text.startsWith(QStringLiteral("Vorgang:\tParameter-Laden\r\nParameter:\tCap\r\n")))
        << page.text.toStdString();
    EXPECT_TRUE(page.text.contains(QStringLiteral("nicht empfangen: 漢\r\n"))) << page.text.toStdString();
    EXPECT_EQ(mark.color.value(-1), ColorRed);
}
