/*
 * Runs the small free helpers (progress, modified flag, text and digit conversion, list selection,
 * key filter) against in-memory doubles of the text box, the item list and the UI host. The
 * helpers reach the host, the shared state and the default locale through process-wide variables,
 * so the fixture sets them up before each test and clears them again afterwards. Results are read
 * from the return value, the double or the host's collected messages.
 */
#include "core/Helpers.h"
#include "core/SharedState.h"
#include "core/UiHost.h"
#include "tests/TestSupport.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace sv;

namespace {

// A box whose text and caret stay as constructed: the key filter is judged only by the key it
// hands back, so nothing is ever typed into it.
class FakeBox : public TextBoxAccess {
public:
    FakeBox(QString t, int selStart, int selLength = 0)
        : m_text(std::move(t)), m_start(selStart), m_length(selLength)
    {
    }
    QString text() const override { return m_text; }
    int selectionStart() const override { return m_start; }
    int selectionLength() const override { return m_length; }

private:
    QString m_text;
    int m_start, m_length;
};

// Records the selected index without a range check, so -1 (nothing selected) can be stored and
// compared. An itemData index outside the vector throws, because at() checks it.
class FakeList : public ItemDataListAccess {
public:
    explicit FakeList(std::vector<qint64> data) : m_data(std::move(data)) {}
    int count() const override { return int(m_data.size()); }
    qint64 itemData(int index) const override { return m_data.at(index); }
    int currentIndex() const override { return m_current; }
    void setCurrentIndex(int index) override { m_current = index; }
    int m_current = 2;

private:
    std::vector<qint64> m_data;
};

class Helpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedState();
        setUiHost(&host);
    }
    // The host is a member of the fixture, so its pointer is withdrawn before the member dies. The
    // default locale outlives a test as well and would change the number texts of the next one.
    void TearDown() override
    {
        setUiHost(nullptr);
        QLocale::setDefault(QLocale::c());
        resetSharedState();
    }
    HeadlessUiHost host;
};

// From 2 in a range of 0 to 3, the first step gives 3 and the second stays there instead of
// running past the maximum.
TEST_F(Helpers, StepProgressStopsAtTheEnd)
{
    host.setProgressRange(0, 3);
    host.setProgressValue(2);
    StepProgress();
    EXPECT_EQ(host.progressValue(), 3);
    StepProgress();
    EXPECT_EQ(host.progressValue(), 3);
}

TEST_F(Helpers, MarkModifiedOnlyOutsideTransfers)
{
    state().gblnOriginal = true;
    state().gblnBusy = true;
    MarkModified();
    EXPECT_TRUE(state().gblnOriginal);
    state().gblnBusy = false;
    MarkModified();
    EXPECT_FALSE(state().gblnOriginal);
}

// The German locale shows both number rules at once: 2.5 becomes "2,5", while 12345.0 gets neither
// a group separator nor decimals.
TEST_F(Helpers, GetTextKeepsNullApartAndRefusesValuesWithoutText)
{
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    struct Case {
        QVariant value;
        QString expected;
    } cases[] = {
        {QVariant(), QString()},
        {QVariant(0), QStringLiteral("0")},
        {QVariant(QString()), QString()},
        {QVariant(QStringLiteral("abc")), QStringLiteral("abc")},
        {QVariant(qlonglong(-12)), QStringLiteral("-12")},
        {QVariant(2.5), QStringLiteral("2,5")},
        {QVariant(12345.0), QStringLiteral("12345")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetText(c.value), c.expected) << c.value.typeName();
    EXPECT_TRUE(host.messages.isEmpty());

    // A list has no text form: the result is empty and exactly one message is raised, whereas the
    // rows above raise none.
    EXPECT_EQ(GetText(QVariantList{1, 2}), QString());
    ASSERT_EQ(host.messages.size(), 1);
    // Number first, in a box with no title of the program's insides.
    EXPECT_TRUE(host.messages.first().startsWith(QStringLiteral("13\r\n")))
        << host.messages.first().toStdString();
}

// Everything but digits is removed and the rest joined, so "12-3" gives "123". Leading zeros
// survive, and a text without digits gives "0", never an empty text.
TEST_F(Helpers, DigitsOnly)
{
    struct Case {
        QVariant text;
        const char *expected;
    } cases[] = {
        {QStringLiteral("V1.23"), "123"},
        {QStringLiteral("abc"), "0"},
        {QStringLiteral("12-3"), "123"},
        {QString(), "0"},
        {QVariant(), "0"},
        {QStringLiteral("007"), "007"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DigitsOnly(c.text), QString::fromLatin1(c.expected)) << c.text.toString().toStdString();
}

// In {7, 3, 5, -1, 3} the value 3 sits at 1 and 4, and 4 wins. The absent 9 clears the selection
// to -1, but the value -1 is ordinary data and is found at 3.
TEST_F(Helpers, SelectItemByDataTakesTheLastMatch)
{
    struct Case {
        qint64 value;
        int expected;
    } cases[] = {{3, 4}, {7, 0}, {9, -1}, {-1, 3}};
    for (const auto &c : cases) {
        FakeList list({7, 3, 5, -1, 3});
        list.m_current = 1;
        SelectItemByData(c.value, list);
        EXPECT_EQ(list.currentIndex(), c.expected) << c.value;
    }
    EXPECT_TRUE(host.messages.isEmpty());

    // Unlike a value that is merely absent, 70000 does not clear the selection: index 0 stays and
    // one message appears.
    FakeList list({3});
    list.m_current = 0;
    SelectItemByData(70000, list);
    EXPECT_EQ(list.currentIndex(), 0) << "an overflow leaves the selection";
    EXPECT_EQ(host.messages.size(), 1);
}

// The key goes in and comes out through the same reference. A minus passes only where it ends up
// in front: at position 0 of a text without one, or when the selection covers the whole text, as
// with length 3 over "123" although the start is 2.
TEST_F(Helpers, NumericKeyFilter)
{
    struct Case {
        const char *name;
        const char *locale;
        const char *text;
        int selStart, selLength;
        char key;
        bool allowDecimal, allowNegative;
        char result; // the key as it comes out; 0: dropped
    } cases[] = {
        {"a digit", "de_DE", "123456", 6, 0, '7', false, false, '7'},
        {"minus at start when allowed", "de_DE", "123", 0, 0, '-', false, true, '-'},
        {"minus not allowed", "de_DE", "123", 0, 0, '-', false, false, 0},
        {"minus behind the start", "de_DE", "123", 1, 0, '-', false, true, 0},
        {"minus over the whole selection", "de_DE", "123", 2, 3, '-', false, true, '-'},
        {"second minus", "de_DE", "-12", 0, 0, '-', false, true, 0},
        {"separator in an empty box", "de_DE", "", 0, 0, ',', true, false, 0},
        {"separator after a digit", "de_DE", "5", 1, 0, ',', true, false, ','},
        {"second separator", "de_DE", "5,2", 3, 0, ',', true, false, 0},
        {"separator not allowed", "de_DE", "5", 1, 0, ',', false, false, 0},
        {"separator at the start", "de_DE", "5", 0, 0, ',', true, false, 0},
        // Mended: the separator of the other kind becomes the locale's instead of being dropped
        // (dropped, "12,5" typed under an English locale would silently become 125).
        {"point in a German locale", "de_DE", "5", 1, 0, '.', true, false, ','},
        {"comma in an English locale", "en_US", "5", 1, 0, ',', true, false, '.'},
        {"other separator after a separator", "de_DE", "5,2", 3, 0, '.', true, false, 0},
        {"other separator where none is allowed", "en_US", "5", 1, 0, ',', false, false, 0},
        {"point in an English locale", "en_US", "5", 1, 0, '.', true, false, '.'},
        {"a digit after a sign and a separator", "en_US", "-5.2", 4, 0, '3', true, true, '3'},
        {"letter", "de_DE", "5", 1, 0, 'a', true, true, 0},
        {"plus", "de_DE", "5", 1, 0, '+', true, true, 0},
        {"blank", "de_DE", "5", 1, 0, ' ', true, true, 0},
        {"enter passes", "de_DE", "5", 1, 0, '\r', false, false, '\r'},
        {"backspace passes", "de_DE", "5", 1, 0, '\b', false, false, '\b'},
        {"other control character", "de_DE", "5", 1, 0, '\x16', false, false, 0},
    };
    for (const auto &c : cases) {
        // The filter takes its decimal separator from the default locale, so each row sets its own
        // before the call.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        FakeBox box(QString::fromLatin1(c.text), c.selStart, c.selLength);
        int key = c.key;
        NumericKeyFilter(key, c.allowDecimal, c.allowNegative, box);
        EXPECT_EQ(key, int(c.result)) << c.name;
    }
}

} // namespace
