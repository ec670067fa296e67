// The header and footer texts page: per document kind a text or the name of a command block, for the
// headers and for the footers, edited one entry at a time (tabs 1 and 2 share the editor), listed
// together on the overview tab, and kept as the two memory images of the indicator (elements 5 and
// 6). Reading fetches each memory whole; writing clears both and sends every entry on its own, after
// a check of the indicator's memory before the page's own WRITE.
#pragma once

#include "core/images/PrintTextImage.h"
#include "core/link/Validation.h"
#include "pages/common/ImagePage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace sv {

class MiddleDotEdit;

class frmKopfFusstexte : public ImagePage {
    Q_OBJECT
public:
    explicit frmKopfFusstexte(QWidget *parent = nullptr);

    // Shows the stored entry of the selected kind of the shown area in the editor.
    void WertZeigen();
    // Fills the overview of every entry.
    void FillAllTextsList();

    const images::PrintTexts &texts() const { return m_texts; }

protected:
    void preparePage() override;
    void ResetControls(int foreColor) override;
    void loadColumn(int column, const QVariant &stored) override;
    void afterLoad(bool rowFound) override;
    void readStep(const TransferStep &step) override;
    void dropWithdrawnValue(const TransferStep &step) override;
    void showColumn(int column, const QVariant &value) override;
    void afterRead() override;
    bool precheckWrite() override;
    QString paramCaption(const ParamDefinition &param) const override;
    void reportMemoryShare() override;

private:
    static PageDefinition makeDefinition();
    void buildPictures();
    void wireEditor();
    // 1 headers, 2 footers (tabs 1 and 2), 0 on the other tabs.
    int shownArea() const;
    QComboBox *kindList(int area) const;
    QString areaCaption(int area) const;
    void selectTab(int tab);
    // The texts' share of the memory; the free bytes the budget gives back (Null: none reckoned).
    QVariant textsShare();
    // A field of an area's image for the reckoning; an area the page does not know as one without
    // entries.
    QVariant areaField(int col, int from, int count) const;
    void setEditorText(const QString &text);
    void setNameText(const QString &name);
    void onTabClicked(int tab);
    void onEntryType(bool text);
    void showTextMode(bool text);
    // The user typed into the text editor or the name box.
    void onUserEdit(bool text);
    // Stores the edited entry and rebuilds its area's image (BuildTextImage); false when refused.
    bool BuildTextImage(bool text);
    void refuseEdit(bool text, const QString &message);
    void showOverviewEntry(int row);
    void selectFirstKinds();
    void afterNewContent();
    void markUnknownAreas();

    void readArea(int area);
    void clearMemories();
    void writeArea(int area);
    ClearedMemory areaMemory(int area) const;
    bool sendClear(int area);
    void sendEntries(int area);
    bool appendsEntries(const QString &addressId) const override;
    bool imageHoldsEntries(int column) const override;
    // An area whose image is Null: the page does not know it (its read failed or was withdrawn, and
    // neither an edit nor a load has given it entries since), so a write neither clears nor writes it
    // (the other area still goes).
    bool areaBlocked(int area) const { return !knows(area == images::AreaHeader ? 5 : 6); }

    images::PrintTexts m_texts;
    // What the two boxes held when last shown or accepted: a refused edit goes back to it.
    QString m_acceptedText;
    QString m_acceptedName;

    QComboBox *m_kindHeader = nullptr;
    QComboBox *m_kindFooter = nullptr;
    QRadioButton *m_optText = nullptr;
    QRadioButton *m_optName = nullptr;
    MiddleDotEdit *m_editor = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_position = nullptr;
    QListWidget *m_overview = nullptr;
    MiddleDotEdit *m_overviewText = nullptr;
};

void registerPrintTextsPage();

} // namespace sv
