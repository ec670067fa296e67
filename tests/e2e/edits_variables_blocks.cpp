#include "tests/e2e/PageEdits.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A new command block with its commands; the edit names it.
void newBlock(QWidget *page)
{
    page->findChild<QPushButton *>(QStringLiteral("cmdNewMakro"))->click();
    QTest::keyClicks(page->findChild<QPlainTextEdit *>(QStringLiteral("txtMakroDaten")), QStringLiteral("A"));
}

const sv::test::AddPageEdits variablesBlocksEdits{
    {.form = QStringLiteral("frmVariablen"),
     .control = QStringLiteral("txtAnzeigeDauer"),
     .value = QStringLiteral("2500"),
     .addressId = QStringLiteral("47"),
     .sent = QStringLiteral("2500")},
    // The block in the indicator: count, length, flag 0, the name with NULs for its blanks, the content.
    {.form = QStringLiteral("frmMakros"),
     .control = QStringLiteral("txtMakroName"),
     .value = QStringLiteral("12"),
     .addressId = QStringLiteral("48"),
     .sent = QStringLiteral("010008012") + QString(4, QChar(0)) + QStringLiteral("A"),
     .prepare = newBlock},
};

} // namespace
