// The load, read and write skeleton every configuration page stands on, run from the page's
// PageDefinition: load = the row of the load mode -> loadColumn() for every column -> afterLoad();
// read = readStep() for each step of the read plan -> afterRead(); write = skip rule -> beforeWrite()
// -> writeStep() for each step of the write plan -> update commands. A page overrides single steps,
// never a whole method; bindings (ValueBinding.h) carry a value between the array and the controls.
#pragma once

#include "core/PartValues.h"
#include "core/SharedState.h"
#include "core/ValueTrail.h"
#include "core/link/ParameterAccess.h"
#include "pages/common/PageDefinition.h"
#include "pages/common/PageFrame.h"
#include "pages/common/ValueBinding.h"
#include "pages/common/ValueKnowledge.h"
#include "pages/common/WholeSetWrite.h"
#include "ui/NamedChildren.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace sv {

class AreaPage : public PageFrame {
    Q_OBJECT
public:
    explicit AreaPage(PageDefinition definition, QWidget *parent = nullptr);
    ~AreaPage() override;

    // The page's load: texts, protocol tab, lists, bindings, field handlers, then the working copy.
    void initialize();
    // The page is closed (its object goes later): a withdrawal no longer reaches it, since its array is
    // the one the page built in its place fills. The values it took are still withdrawn everywhere else.
    void leaveTakenValues();

    void KonfigRead() override;
    void KonfigWrite() override;
    void LoadKonfig(int mode) override;
    // The load without its box: throws db::DbError when the stored row cannot be read (the database
    // locked by another program), and then has changed nothing of the page. The main window's load of
    // every page stops at the first such page.
    void loadStored(int mode);

    // The area chooser leaves this page out of a write-all (and the page's own WRITE is not running).
    bool skippedInWriteAll() const;

    // Called by the tree whenever the page becomes the active page, and by the connection for every
    // page when the line goes up or down (after the toolbar's READ and WRITE have been switched).
    virtual void onActivated();
    // Called by the tree when another page becomes the active page after this one.
    virtual void onDeactivated() {}
    virtual void connectionChanged(bool online);

    const PageDefinition &definition() const { return m_definition; }
    ValueArray &values();
    QVariant column(int index) const;
    void storeColumn(int index, const QVariant &value);
    // Stores a value the page sets itself and shows it in the column's controls.
    void setColumn(int index, const QVariant &value);
    bool sealData() const { return mblnSealData; }
    ValueBinding *binding(const ParamDefinition &param) const;

    // What the page knows of each value (ValueKnowledge.h). A column is known when it holds a value
    // the page could take whole, or when a gate left its read out (the indicator keeps nothing there);
    // a Null one is unknown, and so is one kept as it came that the page cannot take apart. The
    // knowledge says why.
    bool knows(int column) const;
    Unknown unknownWhy(int column) const { return m_knowledge.why(column); }
    const ValueKnowledge &knowledge() const { return m_knowledge; }
    // The column becomes unknown for that reason, its controls showing that it is not known: Null in
    // the array, or (keepValue) the value kept there as it came, for the save.
    void markUnknown(int column, Unknown why, bool keepValue = false);

    // What a command step of the running (or last) transfer answered: Null when it failed, did not
    // run or was withdrawn before anything asked for it. Plans gate later steps on it; once a gate
    // has asked, the answer stands for the rest of the transfer, so a later withdrawal cannot part
    // the steps it decided (a script sent, then the converter left in script mode).
    QVariant lastAnswer(const QString &commandId) const;
    // The command answered, but the line could not stand by the answer (withdrawn, or a proof that
    // failed or had nothing left to prove it with): it decided as a failed one, and that is no answer
    // of the indicator's.
    bool answerUnproven(const QString &commandId) const { return m_unprovenAnswers.contains(commandId); }

    // The plans this page runs (the definition's, or the parameters in column order).
    const std::vector<TransferStep> &readPlan() const { return m_readPlan; }
    const std::vector<TransferStep> &writePlan() const { return m_writePlan; }

    template <class T> T *control(const char *name) const { return named<T>(QLatin1String(name)); }
    // The control of that name (as findChild finds it), remembered after the first search: every
    // step of a transfer names its controls, and a search walks every control of the page.
    template <class T> T *named(const QString &name) const
    {
        if (auto *found = qobject_cast<T *>(namedWidget(name)))
            return found;
        return findChild<T *>(name);
    }

protected:
    // Page-specific preparation before the first load (selection lists and the like).
    virtual void preparePage() {}
    // The binding of a Bind::Custom parameter (or another than the stock one).
    virtual std::unique_ptr<ValueBinding> makeBinding(const ParamDefinition &param);

    // ---- the steps a page may override
    virtual void ResetControls(int foreColor);
    // One column of the loaded row: stored into the array as it is, then checked and shown.
    virtual void loadColumn(int column, const QVariant &stored);
    virtual void afterLoad(bool rowFound) { Q_UNUSED(rowFound); }
    virtual void readStep(const TransferStep &step);
    virtual void afterRead() {}
    // Before anything of a write shows (protocol, status, progress): false ends the write and leaves
    // the page as it was (a memory check that refuses). Runs after the skip rule.
    virtual bool precheckWrite() { return true; }
    // Before the first parameter is sent; false ends the write (nothing is sent).
    virtual bool beforeWrite() { return true; }
    virtual void writeStep(const TransferStep &step);
    // After a user edit has been stored in the value array.
    virtual void afterUserEdit(const ParamDefinition &param) { Q_UNUSED(param); }
    // Shows a column's value in its controls where the frame gives a column its value or takes it away
    // outside a load or a read step (a read's untouched columns, a value that becomes unknown): a
    // Null shows that the value is not known. A page that shows a column elsewhere (a list taken
    // apart from an image) shows it there.
    virtual void showColumn(int column, const QVariant &value);
    // The column holds a memory's content (an image of many entries), not one value: its blocks speak
    // of the content.
    virtual bool holdsMemory(int column) const
    {
        Q_UNUSED(column);
        return false;
    }
    // Shows one part of a column made of parts (TransferStep::part) as the knowledge holds it: its
    // value, or that it is not known. The page that keeps such a column shows it.
    virtual void showPart(int column, int part)
    {
        Q_UNUSED(column);
        Q_UNUSED(part);
    }
    // The parts of a column joined into its value.
    static constexpr QChar kPartSeparator = QLatin1Char(';');
    // During a load: the parts the stored configuration keeps of a column it holds Null because a
    // part was not known (PartValues.h); nullptr when it keeps none.
    const PartValues *loadedParts(int column) const;
    // A value the step took from the indicator was withdrawn (its answer could not be proven to be
    // its frame's): the columns the step fills hold Null again and their controls are reset, as
    // after a failed read. A page that keeps such a value elsewhere as well (a list, an editor, a
    // table built from it) drops it there too. When the read it came from has already ended, the
    // frame then runs afterRead() again, so the page's views follow what is left.
    virtual void dropWithdrawnValue(const TransferStep &step);
    // The indicator took a frame of ours as the value of a write to addressId (it acknowledged the
    // declaration only after other frames had gone out). True: the page puts that memory right itself
    // once the line is in step, as a memory that appends an entry per write must be; false (the
    // default): the parameter access writes the parameter again at once.
    virtual bool frameTakenAsValue(const QString &addressId)
    {
        Q_UNUSED(addressId);
        return false;
    }
    // A value the page took from an answer was withdrawn (serial, with its block): a page that wrote
    // from it (a memory cleared and written from its read) deals with it itself and returns true;
    // otherwise the frame drops the value as a failed read would.
    virtual bool takesBackWrittenFrom(quint64 serial, const QString &block)
    {
        Q_UNUSED(serial);
        Q_UNUSED(block);
        return false;
    }
    // A load or a read (not the read-back inside a write) has replaced what the page holds: what an
    // earlier write sent from it is no longer on the page.
    virtual void writtenValuesReplaced() {}
    // The read-back that ends a write begins: what the page holds now is what the write left.
    virtual void readBackBegins() {}
    bool readingBack() const { return m_readingBack; }
    // The number of the answer the column's value was last read from (a step of the read plan, or a
    // loaded value a withdrawal can still reach); 0 when none is held.
    quint64 readSerialOf(int column) const;
    // The column keeps its value without proof (ValueKnowledge::setUnproven): known, so that a write
    // sends it, with its caption red and every save marking it as not proven.
    void holdUnproven(int column);
    // Runs one step outside the read and write plans, as a device action of the page does (the
    // read-back after a reset): a value it takes is withdrawn as a plan step's is, its controls and
    // columns left as a failed read of it leaves them. The step must live as long as the page (a
    // step of its plans, or a static one).
    void runOwnStep(const TransferStep &step);
    // The read that ends a write (the command blocks' read-back). What it proves replaces what the
    // page holds; a value it could not prove (refused, unanswered, out of form, withdrawn) costs the
    // page nothing: that column keeps what the write left, value and knowledge, so that a write again
    // sends it. Nothing is read on a lost line, and the write's protocol stays ahead of the read's.
    void readBack();
    // A value the write went out from was taken back meanwhile: `change` makes the column what the
    // write left in it now, working on the column as the write left it. The read-back that ends the
    // write, or a later withdrawal of what it read, gives the column that where it gives back what
    // the write left. While that read-back runs, the column may hold what it took already: that is
    // the read's to prove, not the write's, and it is set aside meanwhile.
    void changeWriteLeft(int column, const std::function<void()> &change);

    // Whether the page knows what a write step sends. A column that holds several parameters' values
    // (Quintor's data line, TransferStep::part) is known part by part: a step whose part the page does
    // not know (its read failed or was withdrawn, and neither the user nor a load has given it a value
    // since) sends nothing and leaves its own block, whatever its box shows.
    virtual bool knowsSentValue(const TransferStep &step) const;
    // A page that keeps a column as parts (or learns a value's state its own way) sets it here.
    ValueKnowledge &knowledge() { return m_knowledge; }
    // The check when the focus leaves a field: the range check of the address row.
    virtual void fieldCheck(const ParamDefinition &param) { validateParam(param); }
    virtual int readProgressMaximum() const;
    virtual int writeProgressMaximum() const;

    // ---- what the steps use
    // The tab that was selected when the running transfer began; the transfer selects it again at
    // its end (a step that needs it earlier may select it itself). A step may name another tab to
    // end on, or -1 to leave the tabs as the step left them.
    int transferTab() const { return m_transferTab; }
    void returnToTab(int tab) { m_transferTab = tab; }
    // Keeps a loaded column in the array as it is stored (a Null as a value the configuration does
    // not hold), without checking or showing it.
    void keepLoaded(int column, const QVariant &stored);
    // Checks and shows one parameter's stored value (the load of one column without the array).
    void loadParam(const ParamDefinition &param, const QVariant &stored);
    // A value that is not Null but that the controls could not take, or that no entry or button of
    // theirs stands for: its caption turns red when the policy marks unknown values.
    void markUnknownValue(const ParamDefinition &param, const QVariant &value, bool shown);
    // Reads one parameter into its controls and its column, as the policy keeps a refused answer.
    QVariant readParam(const ParamDefinition &param, const TransferStep &step);
    // Shows an answer in the parameter's controls; returns what its column keeps by the policy.
    QVariant showAnswer(const ParamDefinition &param, const QVariant &answer);
    // The value a write of the parameter sends (from the array or the controls, by the policy).
    QVariant writeValue(const ParamDefinition &param) const;
    // The caption the protocol and the marks use: the text of the state control, after the title of
    // the caption prefix frame when there is one.
    virtual QString paramCaption(const ParamDefinition &param) const;
    QWidget *valueWidget(const ParamDefinition &param) const;
    QWidget *stateWidget(const ParamDefinition &param) const;
    // One parameter access on behalf of this page (protocol lines land in this page's protocol, or
    // nowhere when protocol is false).
    QVariant access(int operation, const QString &addressId, const QVariant &value, const QString &caption,
                    QWidget *markControl, double timeout, int dataType, bool protocol = true);
    // A read a decision of the page rests on (which blocks to delete, what a message names): the
    // line proves its step before the answer is used. A proof that withdraws it asks once more; a
    // second withdrawal leaves it unknown (Null), with its block.
    QVariant readProven(const QString &addressId, const QString &caption, QWidget *markControl,
                        double timeout, int dataType);
    void validateParam(const ParamDefinition &param);
    // During a field check: the control whose leaving runs it (a parameter over several boxes);
    // nullptr otherwise.
    QWidget *leftControl() const { return m_leftControl; }
    // The protocol block of a memory or script whose content the page does not know (its read failed,
    // was withdrawn or cut short, its answer did not parse, the loaded configuration held none): the
    // write leaves it in the indicator as it is, neither cleared nor written. The block says why, as
    // the knowledge of the column has it.
    QString notReadBlock(const QString &caption, int column) const;
    // The same for a value (a part of one) that a write left out.
    QString notKnownBlock(const QString &caption, Unknown why) const;
    // Refuses a user's edit of a value the page does not know (a part of a value made of several
    // controls, an entry of a memory): the message says how it becomes known. True when refused.
    bool refusesUnknown(int column, const QString &caption, bool memory);
    // A user's gesture on one control of a value made of several (the binding's own edit signals, or
    // a page's handler that stores into the column from several controls): while the page does not
    // know the value its controls show it unknown again and the gesture is refused with the message,
    // so that no part of it becomes a whole of guesses. True when refused.
    bool refusesUnknownPart(const ParamDefinition &param);
    // The control a step marks and the caption it names the parameter by: the step's own where it
    // has them, otherwise the parameter's.
    QWidget *stepMark(const ParamDefinition *param, const TransferStep &step) const;
    QString stepCaption(const ParamDefinition *param, const TransferStep &step) const;
    const ParamDefinition *paramOfStep(const TransferStep &step) const;
    // The step of the write plan that sends a column (a write, a command with a value, a lower-case
    // write naming it); nullptr when none does.
    const TransferStep *sendingStep(int column) const;

    // The factory number and date text (as bound in WHERE clauses) of the row a load mode reads.
    struct RowKey {
        QString fabrikNr;
        QString date;
    };
    static RowKey rowKeyFor(int mode);

    bool needsSealNotice() const override;
    void writeFromToolbar() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Connects the field handlers of the parameter table (user edits, field checks, key filters).
    virtual void wireFieldHandlers();

    bool mblnSealData = false;

private:
    // What a load starts from: an empty protocol, nothing known or decided by an earlier read.
    void forgetForLoad();
    // The parts the page knows go where a save finds them (SharedState::areaParts).
    void publishParts() const;
    // The saves learn which columns the page keeps without proof.
    void followUnproven();

    class Sink;
    friend class Sink;
    // The values the page's accesses took from answers, the latest last: what a withdrawal undoes.
    struct Taken {
        quint64 serial = 0;
        QPointer<QWidget> mark;
        const TransferStep *step = nullptr;
        QString addressId;
        // A read's value is dropped; a write's stays as configured, only marked.
        bool read = false;
        // Taken while a read plan ran (not a read-back or command inside a write).
        bool inRead = false;
        // Taken by the read-back that ends a write.
        bool readBack = false;
    };
    void withdrawTaken(quint64 serial, const QString &block);
    // What the user entered since a read in what the read filled: plain values, memories' images, and
    // whether that is all the read filled (for a read of one part: whether the user typed that part).
    struct EnteredOverRead {
        std::vector<int> values;
        std::vector<int> images;
        bool all = false;
    };
    EnteredOverRead enteredOverRead(const TransferStep &step) const;
    // A read's value withdrawn: dropped as a failed read leaves it, except what the user has entered
    // since. A plain value (or a part) stays the user's; a memory's image stays as the page holds it,
    // unknown (it mixes the user's entries with the read's).
    void dropWithdrawnRead(const TransferStep &step);
    // A memory's image the user edited, kept after the read it came from was withdrawn: beside the
    // array (Null there), shown, unknown with the reason Withdrawn, its caption red.
    void keepEditedImage(int column, const QString &image);
    // The column holds a memory's image kept so.
    bool keptAfterWithdrawal(int index) const;
    // The column holds a memory's image the page shows through its own lists and editors.
    bool editsImage(int column) const;
    // A load: the images a save kept so (stored Null, the image beside it) are kept so again.
    void keepLoadedImages();
    // The column holds again what the write left before the read-back (value and knowledge), shown.
    void keepWriteLeft(int column, const ValueArray &left, const ValueKnowledge::Snapshot &known);
    // A withdrawn value of the read-back: the columns it filled that still hold what the read-back left
    // them (no edit since) hold what the write left again. True when the value was the read-back's.
    bool keepWriteLeftOnWithdrawal(const Taken &taken);
    link::ProtocolSink::HeldCells heldCells(quint64 serial) const;
    // The step of the read plan that reads addressId into the column.
    const TransferStep *readStepFilling(const QString &addressId, int column) const;
    // A load of a stored row (the working copy or a saved configuration): the values that went into
    // it from answers a withdrawal can still reach are reached here from now on (or are unknown,
    // withdrawn already while the row could not be changed).
    void holdTrail(const std::vector<TrailedCell> &cells);
    // A load of a saved configuration: the values marked as not proven are unknown. A load of the
    // working copy (kept): they are what a write of this program brought into the indicator, kept as
    // not proven, as the page that saved them kept them.
    void markUnprovenColumns(const db::Statement &row, bool kept = false);
    // After a composite value was shown: one its controls could not take stays unknown.
    void noteShownWhole(const ParamDefinition &param, int column);
    // One part of a column read or withdrawn: known with the answer, or unknown for that reason.
    void takePart(const TransferStep &step, const QVariant &answer, Unknown why);

    QWidget *namedWidget(const QString &name) const;
    void buildPlans();
    bool stepRuns(const TransferStep &step) const;
    // The columns a run of a plan filled, and those whose step its gate left out.
    struct PlanColumns {
        std::set<int> touched;
        std::set<int> gated;
        std::set<int> lost; // filled by the step the line was lost under
    };
    std::vector<int> filledColumns(const TransferStep &step) const;
    void runPlan(const std::vector<TransferStep> &plan, bool write, PlanColumns &columns);
    void keepUntouched(const ValueArray &before, const ValueKnowledge::Snapshot &known,
                       const PlanColumns &columns);
    // The columns of the step the line was lost under: unknown, each named once.
    void markLostUnderRead(const PlanColumns &columns);
    // The page's whole set (PageDefinition::WholeSet): whether a column belongs to it, and whether a
    // step of the write plan sends a value of it.
    bool inWholeSet(int column) const;
    bool sendsWholeSet(const TransferStep &step) const;
    // What the set's step did, as its access left the status and the address row.
    void judgeWholeSetStep();
    // After the write: a set that was not written whole, or that a withdrawal after the update
    // commands puts in doubt, is named in a block and a message.
    void nameWholeSet();
    void onUserEdit(const ParamDefinition &param);
    bool checksOnLeaving(const ParamDefinition &param, QWidget *w) const;
    // Leaving the control of a value the page does not know, with nothing in it, is no entry: no
    // check runs, so that no rule of a check (a range's standard, a page's replacement of an empty
    // box) gives the value one the user never gave it. The value stays unknown and unwritten.
    bool passedThroughUnknown(const ParamDefinition &param, QWidget *w) const;

    PageDefinition m_definition;
    std::vector<TransferStep> m_readPlan;
    std::vector<TransferStep> m_writePlan;
    std::vector<std::unique_ptr<ValueBinding>> m_bindings; // by parameter index
    QHash<QObject *, int> m_paramOfWidget;                 // value control -> parameter index
    // command -> answer, this transfer (a decision's proof that fails makes it a failed one)
    mutable QHash<QString, QVariant> m_answers;
    mutable QSet<QString> m_decidedAnswers;  // answers a gate has asked for
    mutable QSet<QString> m_unprovenAnswers; // answers the line could not stand by
    NamedChildren<QWidget> m_namedWidgets{this};
    QWidget *m_leftControl = nullptr;
    int m_transferTab = -1;
    const TransferStep *m_runningStep = nullptr;
    int m_readsRunning = 0; // read plans running (a write's read-back runs one inside the write)
    // The last read-back: what the write had left before it, and what the read-back left in each
    // column. A withdrawal of one of its values gives the column back what the write left.
    bool m_readingBack = false;
    ValueArray m_leftByWrite;
    ValueKnowledge::Snapshot m_leftByWriteKnown;
    ValueArray m_leftByReadBack;
    // The columns whose step a gate left out of the last read: Null because the indicator keeps
    // nothing to read there, not because its read failed. A load forgets them.
    std::set<int> m_gatedByRead;
    ValueKnowledge m_knowledge;
    // The parts the row being loaded keeps, by column (empty outside a load).
    std::map<int, PartValues> m_loadedParts;
    WholeSetWrite m_wholeSet;
    std::deque<Taken> m_taken;
    // Where the accesses of this page report: into its protocol, or (a quiet step) nowhere but
    // for a withdrawal, which is always shown.
    std::unique_ptr<Sink> m_protocolSink;
    std::unique_ptr<Sink> m_quietSink;
};

} // namespace sv
