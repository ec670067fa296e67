/*
 * Builds the search controls and turns their state into a ConfigSearch. User actions end in
 * searchEdited(), upon which the owner is expected to call search(), which reads the controls
 * afresh. The searched columns live in mstrSuchFeld, apart from the boxes, and change through
 * cboFeld_Activated() and setFields().
 */
#include "store/ConfigSearchFrame.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace sv {

ConfigSearchFrame::ConfigSearchFrame(const QString &fieldLabelName, const QString &textLabelName,
                                     QWidget *parent)
    : QGroupBox(parent)
{
    setObjectName(QStringLiteral("fraSuchen"));
    for (int i = 0; i < 2; ++i) {
        const std::size_t half = std::size_t(i);
        Label1[half] = new QLabel(QStringLiteral("Suchen in Feld"), this);
        Label1[half]->setObjectName(fieldLabelName.arg(i));
        Label1[half]->setProperty("textId", 3500);

        cboFeld[half] = new QComboBox(this);
        cboFeld[half]->setObjectName(QStringLiteral("cboFeld_%1").arg(i));
        connect(cboFeld[half], &QComboBox::activated, this,
                [this, i](int position) { cboFeld_Activated(i, position); });

        Label2[half] = new QLabel(QStringLiteral("Suchen nach Text"), this);
        Label2[half]->setObjectName(textLabelName.arg(i));
        Label2[half]->setProperty("textId", 3510);

        txtText[half] = new QLineEdit(this);
        txtText[half]->setObjectName(QStringLiteral("txtText_%1").arg(i));
        // Only typing searches; a text set by the program does not.
        connect(txtText[half], &QLineEdit::textEdited, this, &ConfigSearchFrame::searchEdited);
    }
    for (int i = 0; i < 2; ++i) {
        const std::size_t join = std::size_t(i);
        optAndOr[join] = new QRadioButton(i == 0 ? QStringLiteral("und") : QStringLiteral("oder"), this);
        optAndOr[join]->setObjectName(QStringLiteral("optAndOr_%1").arg(i));
        // Gives 3520 for "und" and 3530 for "oder".
        optAndOr[join]->setProperty("textId", 3520 + 10 * i);
        connect(optAndOr[join], &QRadioButton::clicked, this, &ConfigSearchFrame::searchEdited);
    }
    // setChecked() does not emit clicked, so this default starts no search.
    optAndOr[0]->setChecked(true);
}

void ConfigSearchFrame::setFields(const QList<SearchField> &fields)
{
    // Refilling a box does not emit activated, so cboFeld_Activated() does not run and the columns
    // have to be reset by hand below.
    for (QComboBox *box : cboFeld) {
        box->clear();
        for (const SearchField &f : fields)
            box->addItem(f.name, f.id);
        box->setCurrentIndex(fields.isEmpty() ? -1 : 0);
    }
    mstrSuchFeld = {ColFabrikNr, ColFabrikNr};
}

ConfigSearch ConfigSearchFrame::search(int model) const
{
    ConfigSearch search;
    search.model = model;
    // Set even when both text boxes are empty.
    search.filtered = true;
    search.column1 = mstrSuchFeld[0];
    search.text1 = txtText[0]->text();
    search.column2 = mstrSuchFeld[1];
    search.text2 = txtText[1]->text();
    search.orJoin = optAndOr[1]->isChecked();
    return search;
}

void ConfigSearchFrame::cboFeld_Activated(int box, int position)
{
    // Only a choice of the user gets here (activated); other positions keep the column.
    const int column = searchColumnForField(position);
    // Position 3 gives ColBearbeiter, for example; -1 must not be stored, as it is no column.
    if (column >= 0)
        mstrSuchFeld[std::size_t(box)] = column;
    // Comes after the column is stored, because a connected slot may call search() at once.
    emit searchEdited();
}

} // namespace sv
