// The static description of a configuration page: its area table and value array, one row per
// parameter (column, address, controls, how a value reaches them), the read and write plans, the
// update commands and the policy of its frame variant. The skeleton (AreaPage) runs load, read, write
// and the field handlers from it.
#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace sv {

class AreaPage;

enum LoadMode : int { LkDefaults = 0, LkWorkingCopy = 1, LkCurrent = 2 };

// Where a write takes a parameter's value from.
enum class WriteSource {
    Policy,  // what the page's policy says for this kind of control
    Control, // the control's value as its binding gives it
    Array,   // the parameter's element of the value array
};

// How a value reaches its controls and comes back from them (ValueBinding.h).
enum class Bind {
    Auto,           // by the kind of the value control: text box, list by item data, check box
    Text,           // a text box shows the value as text
    Scaled,         // a text box shows the value times `scale` (x100, x-100), rounded to `decimals`
    Check,          // a check box: 0 off, 1 on, 2 grey
    ListByData,     // the list entry whose item data is the value
    ListByPosition, // the list entry at the value's position
    ListByText,     // the list entry (or the editable text) equal to the value
    Options,        // option buttons, each standing for a value (`options`)
    Bits,           // check boxes, each standing for a bit (`options` holds the bit values)
    Octets,         // several text boxes, each one octet of a dotted value
    Custom,         // the page makes the binding (AreaPage::makeBinding)
};

struct NumericInput {
    bool enabled = false;
    bool allowDecimal = false;
    bool allowNegative = false;
    int maxLength = 0;
    QMap<int, int> maxLengthByModel; // a model whose box takes another length
    int maxLengthFor(int model) const { return maxLengthByModel.value(model, maxLength); }
};

// The data type handed to the parameter access for each operation; -1 takes `all`.
struct DataTypes {
    int all = 1; // DtPlain
    int load = -1;
    int read = -1;
    int write = -1;
    int validate = -1;
    int forLoad() const { return load < 0 ? all : load; }
    int forRead() const { return read < 0 ? all : read; }
    int forWrite() const { return write < 0 ? all : write; }
    int forValidate() const { return validate < 0 ? all : validate; }
};

struct ParamDefinition {
    int column = 0;        // column of the area table = element of the value array (5 and up)
    QString addressId;     // key of the parameter in tblAdressen ("50"); empty: stored only, never sent
    QString valueControl;  // objectName of the control that shows the value (the first of several)
    QString stateControl;  // objectName of the control that names the parameter and takes the marks;
                           // empty: the value control itself
    QString captionPrefix; // objectName of a frame whose title comes before the caption, or empty
    DataTypes types;
    int picture = 0; // picBereich index of the tab the parameter is shown on
    Bind bind = Bind::Auto;
    double scale = 1.0; // Bind::Scaled: shown = value x scale
    int decimals = -1;  // Bind::Scaled: digits after the separator when shown; -1 as many as needed
    // The indicator holds the row's value times this (a time the row keeps in seconds and the
    // indicator in milliseconds: 1000). A read divides its answer by it, a write of the parameter's
    // own value multiplies.
    double deviceFactor = 1.0;
    std::vector<QString> controls; // Options, Bits, Octets: every control, in order
    std::vector<qint64> options;   // Options: the value of each button; Bits: the bit of each box
    WriteSource writeFrom = WriteSource::Policy;
    double timeout = 2.0;
    NumericInput numeric;       // key filter of a text box
    bool validates = true;      // the field check runs when the focus leaves it (as the policy allows)
    bool selectsOnFocus = true; // a text box selects its whole text when it takes the focus
};

// The fixed part of a parameter from a page's static table of texts; the page adds the rest.
inline ParamDefinition paramRow(int column, const char *addressId, const char *valueControl,
                                const char *stateControl, int picture)
{
    ParamDefinition p;
    p.column = column;
    p.addressId = QString::fromLatin1(addressId);
    p.valueControl = QString::fromLatin1(valueControl);
    p.stateControl = QString::fromLatin1(stateControl);
    p.picture = picture;
    return p;
}

// One step of a read or a write.
enum class StepOp {
    Read,         // read the parameter; the answer goes into its controls and its column
    Write,        // write the parameter
    Command,      // a command; with a column, its answer is stored there (and shown)
    CommandValue, // a command with a value (the column's element)
    WriteLower,   // the lower-case declaration with a value
    ControlByte,  // one control character; what arrives until the time-out is its answer
    Custom,       // the page's own step
};

struct TransferStep {
    StepOp op = StepOp::Read;
    QString addressId;       // parameter or command key
    int column = -1;         // element read into or written from; -1: the parameter's, or none
    int picture = -1;        // picture brought to the front before the step (when the model has its tab)
    int dataType = -1;       // -1: the parameter's type for the operation (DtNone for commands)
    double timeout = -1;     // -1: the parameter's (2 s for commands)
    QString caption;         // a fixed caption; empty: the parameter's (of a command: of its column)
    std::vector<int> models; // empty: every model
    std::function<bool(const AreaPage &)> when; // a further gate (firmware, revision, an earlier answer)
    int progress = 1;                           // progress steps after it
    bool progressWhenSkipped = false;           // a step its gate leaves out still steps the bar
    std::function<void(AreaPage &)> custom;     // StepOp::Custom
    // Further columns a read step fills besides its own (one answer that lands in two columns), so
    // that the read does not give them back their earlier values.
    std::vector<int> fills;
    // The control this step names and marks, when it is not the parameter's state control (its
    // caption then names the parameter in the protocol).
    QString stateControl;
    int captionText = 0; // a caption from the UI text table (in the current language); 0: none
    // A command the page only asks (it names no window): a failure leaves no protocol lines.
    bool quiet = false;
    // What a write, a command with a value or a lower-case write sends when it is not the
    // parameter's value (a framed script, a joined text); built when the step runs.
    std::function<QVariant(AreaPage &)> value;
    // The step reads or writes one part of its column, which is made of `parts` of the indicator's
    // parameters (ValueKnowledge): known, sent and left out part by part.
    int part = -1;
    int parts = 0;
    bool forModel(int model) const;
};

// The update command at the end of a write. It always goes on behalf of the page, so a refused
// one leaves its protocol block there and a write-all never reports success over it.
struct UpdateCommand {
    QString addressId; // "B19"
    QString caption;   // "WB-Einstellungen Aktualisierung"
    double timeout = 2.0;
};

// Values the update commands activate as one set that only makes sense whole (the calibration's
// points): the write sends all of them, or activates none. A failure or a withdrawal among them (a
// value refused, unanswered or not sent; the read it came from or its acknowledgement taken back; some
// of them kept off the line by the seal while others went) stops the write there: no update command
// goes out, and the page names the set in a block and a message.
struct WholeSet {
    std::vector<int> columns; // empty: the page has no such set
    // What the block and the message say, in the current language: the set was not written whole and
    // not activated; or it was activated and a withdrawal after the update commands puts it in doubt.
    std::function<QString()> notActivated;
    std::function<QString()> inDoubt;
};

// What a read keeps in the value array when the control refuses the answer.
enum class RefusedAnswer {
    KeepAnswer,   // the answer as received (weighing-function pages)
    StoreNull,    // Null (area pages, the weighing range)
    ControlState, // whatever the control shows afterwards (battery)
};

// Which controls run the field check when the focus leaves them.
enum class FieldCheck { TextBoxes, EveryValueControl };

// The three frame variants as data.
struct PagePolicy {
    RefusedAnswer refusedAnswer = RefusedAnswer::StoreNull;
    FieldCheck fieldCheck = FieldCheck::TextBoxes;
    // Where a write takes a value from by default: the array, or the control (text boxes only when
    // textFromControl is set).
    WriteSource writeFrom = WriteSource::Array;
    bool textFromControl = false;
    bool readOnly = false; // the page never writes: WRITE is disabled whenever it becomes active
    bool sealMarking = true;
    // The seal flag, once a load has set it, lasts while the page lives (the weighing range).
    bool sealDataLasts = false;
    // A loaded or read value that no list entry or option button stands for (or that the control
    // cannot take) turns the parameter's caption red; the load or read goes on.
    bool markUnknownValues = false;

    // The weighing-function pages (taring, totalising, general, animal weighing, calibration).
    static PagePolicy weighingFunction()
    {
        return {RefusedAnswer::KeepAnswer,
                FieldCheck::EveryValueControl,
                WriteSource::Control,
                false,
                false,
                true};
    }
    // The area pages (statistics, alibi, battery, clock, backlight, key lock): check boxes are
    // written from the array, text boxes from their text.
    static PagePolicy area(bool sealMarking = true)
    {
        return {
            RefusedAnswer::StoreNull, FieldCheck::TextBoxes, WriteSource::Array, true, false, sealMarking};
    }
    // The read-only device pages (information, alibi memory).
    static PagePolicy readOnlyDevice()
    {
        return {RefusedAnswer::StoreNull, FieldCheck::TextBoxes, WriteSource::Array, false, true, true};
    }
};

struct PageDefinition {
    QString form;       // frmWBEinstellungen
    QString areaTable;  // tblKon_WBEinstellungen; empty for the text-only pages
    QString valueArray; // gvarKonWBEinstellungen
    std::vector<UpdateCommand> updateCommands;
    WholeSet wholeSet;
    PagePolicy policy;
    int skipArea = 0; // element of gintSkipArea that leaves the page out of a write-all (0: never)
    bool skipClearsProtocol = false; // a write-all that leaves the page out still empties its protocol
    std::vector<ParamDefinition> params;
    // Empty: the parameters in column order (the read), then the update commands (the write).
    std::vector<TransferStep> readPlan;
    std::vector<TransferStep> writePlan;
    // 0: one opening step plus the steps of the plan (and one per update command).
    int readProgressMaximum = 0;
    int writeProgressMaximum = 0;

    const ParamDefinition *paramForColumn(int column) const
    {
        for (const auto &p : params)
            if (p.column == column)
                return &p;
        return nullptr;
    }
    const ParamDefinition *paramForAddress(const QString &addressId) const
    {
        for (const auto &p : params)
            if (p.addressId == addressId)
                return &p;
        return nullptr;
    }
};

} // namespace sv
