// The search frame of the configuration lists (load dialog, exchange dialog): two halves of
// "Suchen in Feld" box and "Suchen nach Text" box, joined by "und" / "oder". It keeps the column
// each field box searches and tells the dialog when the user changed the search; the dialog runs
// the search on its own list and places the controls where its layout wants them.
#pragma once

#include "store/ConfigList.h"

#include <QGroupBox>
#include <QList>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace sv {

class ConfigSearchFrame : public QGroupBox {
    Q_OBJECT
public:
    // The frame is "fraSuchen"; its field boxes, text boxes and join buttons are "cboFeld_<i>",
    // "txtText_<i>" and "optAndOr_<i>". The labels are named by the dialog: `fieldLabelName` and
    // `textLabelName` hold "%1" for the half (0, 1).
    ConfigSearchFrame(const QString &fieldLabelName, const QString &textLabelName, QWidget *parent);

    // Fills both field boxes with the search-field list, each showing its first entry, and sets
    // both search columns back to Fabrik_Nr. Filled from code: no search runs.
    void setFields(const QList<SearchField> &fields);
    // The filtered search the controls describe, for `model` (0: every model).
    ConfigSearch search(int model) const;

    QLabel *fieldLabel(int half) const { return Label1[std::size_t(half)]; }
    QComboBox *fieldBox(int half) const { return cboFeld[std::size_t(half)]; }
    QLabel *textLabel(int half) const { return Label2[std::size_t(half)]; }
    QLineEdit *textBox(int half) const { return txtText[std::size_t(half)]; }
    // 0 "und", 1 "oder".
    QRadioButton *joinButton(int join) const { return optAndOr[std::size_t(join)]; }

signals:
    // The user chose a field, typed in a text box or clicked a join; changes made by the program
    // do not count.
    void searchEdited();

private:
    void cboFeld_Activated(int box, int position);

    std::array<QLabel *, 2> Label1{};
    std::array<QComboBox *, 2> cboFeld{};
    std::array<QLabel *, 2> Label2{};
    std::array<QLineEdit *, 2> txtText{};
    std::array<QRadioButton *, 2> optAndOr{};
    std::array<int, 2> mstrSuchFeld{ColFabrikNr, ColFabrikNr};
};

} // namespace sv
