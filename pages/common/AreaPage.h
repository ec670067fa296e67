// The shared frame of every configuration page: toolbar (READ, WRITE, OPEN, Undo, STANDARD), area tabs
// with the protocol tab last, description box, node index, and the load / read / write skeleton driven
// by the page's PageDefinition. A page adds its controls and whatever is its own.
#pragma once

#include "core/SharedState.h"
#include "pages/common/PageDefinition.h"

#include <QWidget>

class QAction;
class QLabel;
class QTabWidget;
class QTextBrowser;
class QTextEdit;
class QToolBar;

namespace sv {

class AreaPage : public QWidget {
    Q_OBJECT
public:
    explicit AreaPage(PageDefinition spec, QWidget *parent = nullptr);
    ~AreaPage() override;

    // The page's load: protocol tab, texts, lists, field handlers, then the working copy.
    void initialize();

    // The contract the main window and the tree build call by name.
    virtual void KonfigRead();
    virtual void KonfigWrite();
    virtual void LoadKonfig(int mode);
    virtual bool All_Validate() { return false; }
    // The area chooser leaves this page out of a write-all (and the page's own WRITE is not running).
    bool skippedInWriteAll() const;

    const PageDefinition &definition() const { return m_definition; }
    QString caption() const { return windowTitle(); }
    ValueArray &values();

    // Toolbar buttons by position 1..10 (2 READ, 4 WRITE, 8 OPEN, 9 Undo, 10 STANDARD; the rest are
    // separators).
    QAction *toolbarButton(int position) const;
    // What a click on a toolbar button with this key does.
    void runToolbarKey(const QString &key);

    QString protocolText() const;
    void appendProtocol(const QString &text);
    void setDescription(const QString &html);
    void setNodeIndex(int index);
    int nodeIndex() const;
    bool sealData() const { return mblnSealData; }

    QToolBar *Toolbar1 = nullptr;
    QTabWidget *tbsBereich = nullptr;
    QTextEdit *rtbProtokoll = nullptr;
    QTextBrowser *rtfBeschreibung = nullptr;
    QLabel *lblNodIndex = nullptr;

protected:
    // Adds an area tab before the protocol tab; its container is picBereich_<n>.
    QWidget *addAreaTab(int textId);
    // Page-specific preparation before the first load (selection lists and the like).
    virtual void preparePage() {}
    virtual void ResetControls(int foreColor);

    // Shows a value in the parameter's control; a value the control cannot take is passed over.
    virtual void showValue(const ParamDefinition &param, const QVariant &value);
    // The value a write or an edit takes from the control (Null when there is none).
    virtual QVariant controlValue(const ParamDefinition &param) const;
    // The caption the protocol and the marks use: the text of the state control.
    virtual QString paramCaption(const ParamDefinition &param) const;
    // After a user edit has been stored in the value array.
    virtual void afterUserEdit(const ParamDefinition &) {}

    QWidget *valueWidget(const ParamDefinition &param) const;
    QWidget *stateWidget(const ParamDefinition &param) const;

    // One parameter access on behalf of this page (protocol lines land in this page's protocol).
    QVariant access(int operation, const QString &addressId, const QVariant &value, const QString &caption,
                    QWidget *markControl, double timeout, int dataType);

    // The factory number and date text (as bound in WHERE clauses) of the row a load mode reads:
    // the factory defaults, the working copy, or the current configuration.
    struct RowKey {
        QString fabrikNr;
        QString date;
    };
    static RowKey rowKeyFor(int mode);

    // Whether a write would meet a seal-protected parameter of this page for the current model.
    bool hasSealProtectedParameter() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

    // The transfer skeleton for pages that run their own order: editing locked, hourglass, status
    // text, progress bar 0..steps; the end restores the tab (when >= 0) and all of that.
    void beginTransfer(int statusTextId, int steps);
    void endTransfer(int rememberedTab);
    // The value array: one element per column of the area table and one more.
    void dimensionValues(int columns);
    // Connects the field handlers of the parameter table; a page with handlers of its own replaces it.
    virtual void wireFieldHandlers();

    bool mblnSealData = false;

private:
    void buildFrame();
    void runTransfer(bool write);
    void setEditingEnabled(bool enabled);
    void onUserEdit(const ParamDefinition &param);
    void validateField(const ParamDefinition &param);
    void selectTabFor(const ParamDefinition &param);

    PageDefinition m_definition;
};

} // namespace sv
