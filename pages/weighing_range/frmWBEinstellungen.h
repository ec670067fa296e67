// The weighing range page: unit, ranges with maxima and scale intervals, range mode, scale type and
// filter, conversion time, zeroing, standstill checks, drag indicator and counting. It runs load,
// read and write in its own orders (WBParameters.h) on the shared page frame, keeps its dependent
// controls in step and stores every user edit in gvarKonWBEinstellungen.
#pragma once

#include "pages/common/AreaPage.h"
#include "pages/weighing_range/WBParameters.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace sv {

class frmWBEinstellungen : public AreaPage {
    Q_OBJECT
public:
    explicit frmWBEinstellungen(QWidget *parent = nullptr);

    void KonfigRead() override;
    void KonfigWrite() override;
    void LoadKonfig(int mode) override;

    // The shared rules of the dependent controls; load and read call them, and so do the reactions.
    void FilterControl();
    void UpdateDependentControls();

    // mvarTabPicture: the picBereich index of each tab position the model keeps.
    const std::vector<int> &tabPictures() const { return mvarTabPicture; }
    // Brings the tab of a picture to the front; false when the model has no such tab.
    bool selectPicture(int picture);

    template <class T> T *control(const char *name) const { return findChild<T *>(QLatin1String(name)); }

protected:
    void preparePage() override;
    void wireFieldHandlers() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTabs();
    void fillListFromTable(QComboBox *box, const char *controlName, bool enableOnEntry);
    void fillFixedLists();

    // The caption of a parameter: its state control's text, after the range frame's title when it has one.
    QString captionOf(const wb::WbParam &p) const;
    QWidget *valueOf(const wb::WbParam &p) const;
    QWidget *stateOf(const wb::WbParam &p) const;
    QVariant accessParam(int operation, const wb::WbParam &p, const QVariant &value, int dataType);

    // Puts a value into the parameter's control; false when the control cannot take it (the column
    // then keeps Null after a read).
    bool showInControl(const wb::WbParam &p, const QVariant &value, bool byPosition);
    void setOptions(const QVariant &value);
    void loadColumn(int column, const QVariant &stored);
    void unitIntoRangeLabels();
    void storeColumn(int column, const QVariant &value);

    // Reactions of the lists, option buttons and check boxes to a user's choice.
    void onListChosen(QComboBox *box);
    void onOptionClicked(bool multipleScale);
    void onCheckClicked(QCheckBox *box);
    void prefillMaxima(int ranges);
    // Handlers of the text boxes.
    void onTextEdited(QLineEdit *edit);
    void validateBox(QLineEdit *edit);

    std::vector<int> mvarTabPicture;
    std::vector<QWidget *> m_pictures; // picBereich(0..5), also those the model does not show
};

// Makes the page known by its form name; the main window calls it at start.
void registerWeighingRangePage();

} // namespace sv
