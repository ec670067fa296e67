// The simulator's text memories as pure rules: what a write adds or refuses, by capacity, by the
// seal and by the refusal rule of the run, and what the clears and the delete do.
#include "tools/simulator/TextMemories.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace sv::sim;

namespace {

struct Memories {
    QHash<QString, QString> values{{"41", "00"}, {"43", "00"}, {"45", "000"}, {"48", "00"}};
    MemoryRules rules(int model = 1, bool sealClosed = false, QStringList refused = {})
    {
        return {model, sealClosed, refused, [this](const QString &id) { return values.value(id); }};
    }
};

QString block(const char *flag, const char *name, const QString &content)
{
    const QString body =
        QString::fromLatin1(flag) + QString::fromLatin1(name).leftJustified(6, QChar(0)) + content;
    return QStringLiteral("%1").arg(body.size(), 4, 10, QLatin1Char('0')) + body;
}

} // namespace

TEST(TextMemories, WritesAddEntriesAndClearsEmptyTheirMemory)
{
    Memories m;
    EXPECT_FALSE(writeTextMemory(QStringLiteral("5"), QStringLiteral("x"), m.rules()));
    const auto header = writeTextMemory(QStringLiteral("41"), QStringLiteral("103ABC"), m.rules());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->reply, QStringLiteral("<KS>"));
    EXPECT_EQ(header->value, QStringLiteral("010006103ABC"));
    m.values["41"] = header->value;
    // The same type and kind again replaces the entry.
    EXPECT_EQ(writeTextMemory(QStringLiteral("41"), QStringLiteral("103X"), m.rules())->value,
              QStringLiteral("010004103X"));
    const auto clear = writeTextMemory(QStringLiteral("42"), QString(), m.rules());
    EXPECT_EQ(clear->id, QStringLiteral("41"));
    EXPECT_EQ(clear->value, QStringLiteral("00"));
    EXPECT_EQ(writeTextMemory(QStringLiteral("46"), QString(), m.rules())->value, QStringLiteral("000"));
    // A clear with a value, and an entry without one, are refused.
    EXPECT_EQ(writeTextMemory(QStringLiteral("44"), QStringLiteral("x"), m.rules())->reply,
              QStringLiteral("<KS?>"));
    EXPECT_EQ(writeTextMemory(QStringLiteral("43"), QString(), m.rules())->reply, QStringLiteral("<KS?>"));
}

TEST(TextMemories, TheModelsMemoryBoundsEveryWrite)
{
    Memories m;
    // Tolva: 3000 bytes shared; the blocks take 2990 of them.
    m.values["48"] = QStringLiteral("01") + QString(2989, QLatin1Char('x'));
    EXPECT_EQ(writeTextMemory(QStringLiteral("41"), QStringLiteral("103AB"), m.rules())->reply,
              QStringLiteral("<KS>"));
    EXPECT_EQ(writeTextMemory(QStringLiteral("41"), QStringLiteral("103ABC"), m.rules())->reply,
              QStringLiteral("<KS?>"));
    // Quintor: 250 characters of header text, whatever the blocks take.
    EXPECT_EQ(writeTextMemory(QStringLiteral("41"), QStringLiteral("103") + QString(250, QLatin1Char('a')),
                              m.rules(3))
                  ->reply,
              QStringLiteral("<KS>"));
    EXPECT_EQ(writeTextMemory(QStringLiteral("41"), QStringLiteral("103") + QString(251, QLatin1Char('a')),
                              m.rules(3))
                  ->reply,
              QStringLiteral("<KS?>"));
}

TEST(TextMemories, BlocksFollowTheSealAndTheRefusalRule)
{
    Memories m;
    m.values["48"] = QStringLiteral("02") + block("1", "12", "A") + block("0", "5", "B");
    const QString name12 = QStringLiteral("12") + QString(4, QChar(0));
    const QString name5 = QStringLiteral("5") + QString(5, QChar(0));
    struct Case {
        const char *id;
        QString value;
        bool sealClosed;
        QStringList refused;
        const char *reply;
    };
    const Case cases[] = {
        {"48", name12 + "C", true, {}, "<KS?>"}, // a sealed block changes only through 48_S
        {"48_S", name12 + "C", true, {}, "<KS>"},
        {"48_S", name12 + "C", true, {"12"}, "<KS?>"}, // the run's rule
        {"48", name12 + "C", false, {}, "<KS>"},
        {"49", name12, true, {}, "<KS?>"}, // sealed blocks stay while the seal is closed
        {"49", name5, true, {}, "<KS>"},
        {"49", QStringLiteral("9") + QString(5, QChar(0)), true, {}, "<KS>"}, // nothing of that name
        {"48", QStringLiteral("1"), false, {}, "<KS?>"},                      // no name
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            writeTextMemory(QString::fromLatin1(c.id), c.value, m.rules(1, c.sealClosed, c.refused))->reply,
            QString::fromLatin1(c.reply))
            << c.id << " " << c.sealClosed;
    // A delete removes the block; a new block is unsealed, one through 48_S sealed.
    EXPECT_EQ(writeTextMemory(QStringLiteral("49"), name5, m.rules())->value,
              QStringLiteral("01") + block("1", "12", "A"));
    EXPECT_TRUE(
        writeTextMemory(QStringLiteral("48_S"), QStringLiteral("7") + QString(5, QChar(0)) + "Z", m.rules())
            ->value.endsWith(block("1", "7", "Z")));
}
