#include "tests/TestSupport.h"
#include "ui/WidgetAdapters.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace sv;

namespace {

TEST(NumericKeyFilterOnALineEdit, TypedKeysAreFiltered)
{
    struct Case {
        const char *locale;
        bool allowDecimal, allowNegative;
        int maxLength;
        const char *typed, *expected;
    } cases[] = {
        // A separator of the other kind is typed as the locale's (mended: it used to be dropped).
        {"de_DE", true, false, 6, "12a,5,.", "12,5"},    {"en_US", true, false, 6, "12a,5.", "12.5"},
        {"de_DE", true, false, 6, "12.5", "12,5"},       {"de_DE", false, false, 6, "1234567", "123456"},
        {"de_DE", false, true, 6, "-123456", "-123456"}, {"de_DE", false, true, 6, "1-2", "12"},
        {"de_DE", true, true, 3, "-1,23", "-1,23"},
    };
    for (const auto &c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        QLineEdit edit;
        installNumericKeyFilter(&edit, c.allowDecimal, c.allowNegative, c.maxLength);
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.expected)) << c.typed;
    }
    QLocale::setDefault(QLocale::c());
}

TEST(NumericKeyFilterOnALineEdit, EnterAndEditingKeysStillWork)
{
    QLineEdit edit;
    installNumericKeyFilter(&edit, false, false, 6);
    QSignalSpy entered(&edit, &QLineEdit::returnPressed);
    QTest::keyClicks(&edit, QStringLiteral("123"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.text(), QStringLiteral("1"));
    EXPECT_EQ(entered.count(), 1);
}

TEST(SelectItemByDataOnWidgets, ComboAndList)
{
    QComboBox combo;
    for (int data : {7, 3, 5, 3})
        combo.addItem(QString::number(data), data);
    SelectItemByData(3, &combo);
    EXPECT_EQ(combo.currentIndex(), 3);
    SelectItemByData(9, &combo);
    EXPECT_EQ(combo.currentIndex(), -1);

    QListWidget list;
    for (int data : {4, 8}) {
        auto *item = new QListWidgetItem(QString::number(data), &list);
        item->setData(Qt::UserRole, data);
    }
    SelectItemByData(8, &list);
    EXPECT_EQ(list.currentRow(), 1);
    SelectItemByData(1, &list);
    EXPECT_EQ(list.currentRow(), -1);
}

} // namespace
