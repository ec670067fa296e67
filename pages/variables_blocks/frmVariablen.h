// The variables page: up to ten variables the operator enters at the indicator, listed beside the
// tabs, one at a time edited in the page's controls, and one display time for all of them. The
// variables travel as one memory image (element 5); every edit rebuilds the edited record and the
// image, and New, Delete and moves renumber the variables from their positions at once.
#pragma once

#include "core/images/VariablesImage.h"
#include "pages/common/ImagePage.h"
#include "pages/common/RecordListEditor.h"

#include <QMap>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace sv {

class frmVariablen : public ImagePage {
    Q_OBJECT
public:
    explicit frmVariablen(QWidget *parent = nullptr);

    // True (after its message) while the end characters or the default value are too long.
    bool All_Validate() override;
    // Shows the selected variable in the controls and sets New and Delete.
    void VarAnz_Refresh();

    const RecordListEditor &variables() const { return *m_list; }

protected:
    void preparePage() override;
    void ResetControls(int foreColor) override;
    void loadColumn(int column, const QVariant &stored) override;
    void afterLoad(bool rowFound) override;
    void readStep(const TransferStep &step) override;
    void dropWithdrawnValue(const TransferStep &step) override;
    void showColumn(int column, const QVariant &value) override;
    QString paramCaption(const ParamDefinition &param) const override;
    void afterRead() override;
    bool precheckWrite() override;
    std::unique_ptr<ValueBinding> makeBinding(const ParamDefinition &param) override;
    void reportMemoryShare() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static PageDefinition makeDefinition();
    void buildPictures();
    void wireEditing();

    // The record of the selected variable with the given fields changed, then the whole image.
    void BuildVariableRecord(const QMap<int, QString> &changes = {});
    void rebuildImage();
    void renumberAll();
    QString controlField(int field) const;
    void applyInputRules();
    void fillLengthLists();
    void refillMinimum(int maximum, int select);
    // The split of a read or loaded image into the list; false (with its block or box) when the text
    // could not be taken apart whole, which leaves the variables unknown.
    bool takeSplit(const images::VariablesSplit &split);

    void onNew();
    void onDelete();
    void onMove(int delta);
    void onTextEdited(QLineEdit *box, int field, bool semicolonRule);
    void onMaximumChosen();
    bool nameKeyAllowed(QChar key) const;
    void leaveDefaultValue();
    void leaveOutputFormat();

    bool appendsEntries(const QString &addressId) const override;
    bool imageHoldsEntries(int column) const override;
    void clearVariables();
    void writeVariables();
    bool sendClear();
    void sendVariables();

    RecordListEditor *m_list = nullptr;
    int m_minIndex = 0; // mintMinIndex
    // The output format's box holds the user's typing since the record was shown: only then does
    // leaving it without a number stand for 0 (a record's own field stays as the indicator sent it).
    bool m_outputFormatTyped = false;

    QListWidget *m_lstVariablen = nullptr;
    QPushButton *m_cmdNeu = nullptr;
    QPushButton *m_cmdDelete = nullptr;
    QLineEdit *m_txtVarName = nullptr;
    QLineEdit *m_txtAbdruck = nullptr;
    QLineEdit *m_txtNachAbdruck = nullptr;
    QLineEdit *m_txtEndZeichen = nullptr;
    QLineEdit *m_txtStandardWert = nullptr;
    QLineEdit *m_txtAusgabeFormat = nullptr;
    QLineEdit *m_txtAnzeigeDauer = nullptr;
    QComboBox *m_cboEingabequelle = nullptr;
    QComboBox *m_cboVorgabeArt = nullptr;
    QComboBox *m_cboMin = nullptr;
    QComboBox *m_cboMax = nullptr;
    QGroupBox *m_fraEingabeEndeTyp = nullptr;
    QRadioButton *m_optMaxLaenge = nullptr;
    QRadioButton *m_optEndZeichen = nullptr;
    QCheckBox *m_chkRomRam = nullptr;
    QCheckBox *m_chkAutoAbfrage = nullptr;
    QCheckBox *m_chkAutoAbdruck = nullptr;
};

void registerVariablesPage();

} // namespace sv
