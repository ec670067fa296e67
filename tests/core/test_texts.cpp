/*
 * Pins the text lookup: an entry's number is its group base plus the language (0 German, 1
 * English, 2 Polish), uiText falls back to German where that entry is absent, and ExpandText
 * separately turns vbTab and vbCrLf markers into control characters.
 */
#include "core/SharedState.h"
#include "core/Texts.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

using namespace sv;

TEST(Texts, LookupByLanguageWithGermanFallback)
{
    // The "-" for 4340 in Polish is an entry of its own, so no fallback happens; an unknown base
    // such as 99990 gives an empty text.
    struct Case {
        int base, language;
        const char *expected;
    } cases[] = {
        {100, 0, "Protokoll"},
        {100, 1, "Protocol"},
        {100, 2, "Protokól"},
        {4340, 0, "Verbindung fehlgeschlagen."},
        {4340, 1, "Connection unsuccessful."},
        {4340, 2, "-"},
        // 130 has no Polish entry: German instead of a failure that would skip the caller's reset.
        {130, 2, "Vorgang:vbTabKonfiguration-LadenvbCrLfBereich:vbTab"},
        {99990, 0, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(uiText(c.base, c.language), QString::fromUtf8(c.expected)) << c.base << "/" << c.language;
    // Shows that the 130/2 case above really took the fallback: 130 + 2 has no entry.
    EXPECT_FALSE(textEntry(132).has_value());
    EXPECT_TRUE(uiText(140, 0).endsWith(QString(62, QLatin1Char('-')) + QLatin1Char(' ')));
    EXPECT_TRUE(uiText(140, 1).endsWith(QString(62, QLatin1Char('-'))));
}

TEST(Texts, EveryGroupFrom100To4470HasGermanAndEnglish)
{
    // Polish (base + 2) is left out because its gaps fall back to German.
    for (int base = 100; base <= 4470; base += 10) {
        EXPECT_TRUE(textEntry(base).has_value()) << base;
        EXPECT_TRUE(textEntry(base + 1).has_value()) << base;
    }
}

TEST(Texts, ExpandTextReplacesOnlyTheExactMarkers)
{
    // Adjacent markers are each replaced, and matching is case-sensitive.
    EXPECT_EQ(ExpandText(QStringLiteral("Min:vbTabvbTab")), QStringLiteral("Min:\t\t"));
    EXPECT_EQ(ExpandText(QStringLiteral("vbCrLfvbTab")), QStringLiteral("\r\n\t"));
    EXPECT_EQ(ExpandText(QStringLiteral("vbcrlf VBTAB")), QStringLiteral("vbcrlf VBTAB"));
}
