// The variables page over the simulator, and short ways to its list and controls.
#pragma once

#include "core/images/VariablesImage.h"
#include "pages/variables_blocks/frmVariablen.h"
#include "tests/pages/ImagePageFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace sv::test {

// Variables as the worked example builds them: name, print text and input source.
inline QString variableRecord(int number, const QString &name, int source = 2, const QString &standard = {},
                              int maximum = 6)
{
    // The fields go by position: source is the fourth, maximum the ninth and standard the
    // eleventh, so an inserted or dropped entry shifts all that follow. The doubled backslashes
    // put the eight characters \013\010 into the record as text, not two control characters.
    return images::buildRecord(number, {name, QStringLiteral("Artikel"), QStringLiteral("\\013\\010"),
                                        QString::number(source), QStringLiteral("0"), QStringLiteral("1"),
                                        QString(), QStringLiteral("1"), QString::number(maximum),
                                        QStringLiteral("2"), standard, QStringLiteral("6"),
                                        QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
}

class VariablesPageBase : public ImagePageFixture<frmVariablen> {
public:
    QListWidget *list() const { return w<QListWidget>("lstVariablen"); }
    QLineEdit *box(const char *name) const { return w<QLineEdit>(name); }
    // Texts are copied in row order, so a result taken before an edit can be compared with one
    // taken after it.
    QStringList entries() const
    {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts << list()->item(i)->text();
        return texts;
    }
    // A null column also comes out as an empty string here; a test that must tell the two apart
    // has to ask column(5) itself.
    QString image() const { return column(5).toString(); }
    // The user picks an entry of the list.
    void pick(int row) { list()->setCurrentRow(row); }
    // Going through QAbstractButton lets one helper serve push, tool, radio and check buttons; a
    // disabled button ignores the click.
    void click(const char *name) { w<QAbstractButton>(name)->click(); }
    // Keys go in at the cursor and keep the text already there, unless it is selected first.
    void type(const char *name, const QString &text) { QTest::keyClicks(box(name), text); }
    void loadImage(const QString &image, const QString &displayTime = QStringLiteral("2000"))
    {
        // The values fill the placeholders in order, image first.
        loadWorkingCopy(QStringLiteral("tblKon_Variablen"),
                        QStringLiteral("konVariablen = ?, konAnzeigeDauer = ?"), image, displayTime);
    }
};

} // namespace sv::test
