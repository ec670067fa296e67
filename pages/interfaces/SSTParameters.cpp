#include "pages/interfaces/SSTParameters.h"

#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/images/ImageText.h"
#include "core/link/Validation.h"
#include "pages/common/AreaPage.h"
#include "pages/common/MiddleDotEdit.h"
#include "pages/common/PageAction.h"
#include "pages/common/ValueBinding.h"
#include "ui/ControlMarks.h"

#include <array>

namespace sv::sst {

namespace {

using link::DtNone;
using link::DtPlain;

constexpr int kQuintor = 3;

enum Kind { Serial, Address, Number, Shown, Script };

struct Row {
    int column;
    const char *id;
    const char *valueControl;
    const char *stateControl;
    int picture; // 0 interface 1, 1 interface 2, 2 Ethernet, 3 Profibus, 4 converter
    Kind kind;
    int maxLength; // key filter of a number box
};

// clang-format off
constexpr std::array<Row, 22> kRows = {{
    // col id     value control        state control      pic kind     len
    {5,  "36",  "cboSpeed_0",        "fraBaudrate1",    0, Serial,  0},
    {6,  "37",  "cboDataBits_0",     "lblDataBits1",    0, Serial,  0},
    {7,  "38",  "cboParity_0",       "lblParity1",      0, Serial,  0},
    {8,  "39",  "cboStopBits_0",     "lblStopBits1",    0, Serial,  0},
    {9,  "40",  "cboHandshak_0",     "fraProtkoll1",    0, Serial,  0},
    {10, "104", "cboComTyp_0",       "fraComTyp_0",     0, Serial,  0},
    {11, "102", "chkComSchutz_0",    "chkComSchutz_0",  0, Serial,  0},
    {12, "64",  "cboSpeed_1",        "fraBaudrate2",    1, Serial,  0},
    {13, "65",  "cboDataBits_1",     "lblDataBits2",    1, Serial,  0},
    {14, "66",  "cboParity_1",       "lblParity2",      1, Serial,  0},
    {15, "67",  "cboStopBits_1",     "lblStopBits2",    1, Serial,  0},
    {16, "68",  "cboHandshak_1",     "fraProtkoll2",    1, Serial,  0},
    {17, "104", "cboComTyp_1",       "fraComTyp_1",     1, Serial,  0},
    {18, "103", "chkComSchutz_1",    "chkComSchutz_1",  1, Serial,  0},
    {19, "183", "txtIP_0",           "fraIPadr",        2, Address, 3},
    {20, "184", "txtPortNr",         "fraPortNr",       2, Number,  8},
    {21, "185", "txtSubMaske_0",     "fraSubMaske",     2, Address, 3},
    {22, "186", "txtGetway_0",       "fraGetway",       2, Address, 3},
    {23, "187", "txtMacAdresse",     "fraMacAdresse",   2, Shown,   0},
    {24, "188", "txtProfibusID",     "fraProfiBusID",   3, Number,  3},
    {25, "",    "txtFIFO",           "",                4, Script,  0},
    {26, "",    "txtFIFOBemerkung",  "",                4, Script,  0},
}};
// clang-format on

std::vector<QString> octetBoxes(const char *first)
{
    // txtIP_0 -> txtIP_0 .. txtIP_3
    const QString stem = QString::fromLatin1(first).chopped(1);
    std::vector<QString> names;
    for (int i = 0; i < 4; ++i)
        names.push_back(stem + QString::number(i));
    return names;
}

ParamDefinition paramOf(const Row &r)
{
    ParamDefinition p = paramRow(r.column, r.id, r.valueControl, r.stateControl, r.picture);
    switch (r.kind) {
    case Serial: // range-checked when read, sent as they are
        p.types = {.all = DtNone, .read = DtPlain};
        break;
    case Number: // the port number and the Profibus ID
        p.types = {.all = DtPlain};
        break;
    default: // addresses, the MAC address and the script: no range
        p.types = {.all = DtNone};
        break;
    }
    if (r.kind == Address) {
        p.bind = Bind::Custom; // the page's octet forms
        p.controls = octetBoxes(r.valueControl);
    }
    if (r.kind == Script)
        p.bind = Bind::Custom; // the multi-line editors
    p.numeric = {.enabled = r.maxLength > 0, .maxLength = r.maxLength};
    // The subnet mask has its own check when a box is left; the IP address, the gateway and the
    // shown MAC address have none.
    p.validates = r.kind == Number || r.column == SubnetColumn;
    return p;
}

// B47 named interface 1: the script may go out. Decided once, when the script's step asks; a
// failed answer (or one withdrawn before) counts as another interface.
bool scriptGoesOut(const AreaPage &page)
{
    return wholeNumber(page.lastAnswer(QStringLiteral("B47"))) == 1;
}

// The script went out, so the converter leaves script mode after it: a script the page does not
// know (its read failed or was withdrawn) is not sent at all.
bool scriptSent(const AreaPage &page)
{
    return scriptGoesOut(page) && !link::isNullValue(page.column(ScriptColumn));
}

// The script as the editor holds it, with blanks in place of the dots it shows.
QString shownScript(const AreaPage &page)
{
    const auto *box = page.control<MiddleDotEdit>("txtFIFO");
    return box ? images::dotsToBlanks(box->text()) : QString();
}

TransferStep paramStep(StepOp op, const Row &r, std::vector<int> models = {}, int picture = -1)
{
    return {.op = op,
            .addressId = QString::fromLatin1(r.id),
            .column = r.column,
            .picture = picture >= 0 ? picture : r.picture,
            .models = std::move(models)};
}

const Row &rowOf(int column)
{
    return kRows[size_t(column - FirstColumn)];
}

std::vector<TransferStep> readPlan()
{
    std::vector<TransferStep> plan;
    for (int column = 5; column <= 24; ++column) {
        const Row &r = rowOf(column);
        if (column == Type2Column) {
            // Never asked: the type of interface 2 is always the entry with code 0.
            plan.push_back({.op = StepOp::Custom,
                            .column = Type2Column,
                            .picture = r.picture,
                            .custom = [](AreaPage &page) { page.setColumn(Type2Column, 0); }});
            continue;
        }
        TransferStep step = paramStep(StepOp::Read, r);
        // The seal protection of an interface is named by its frame when it is read.
        if (r.column == 11 || r.column == 18)
            step.stateControl = QStringLiteral("fraComSchutz_%1").arg(r.column == 11 ? 0 : 1);
        plan.push_back(step);
    }
    // The script, when the indicator's revision has a script memory; a failure goes to no protocol.
    plan.push_back({.op = StepOp::Command,
                    .addressId = QStringLiteral("B55"),
                    .column = ScriptColumn,
                    .picture = 4,
                    .timeout = 6.0,
                    .caption = QStringLiteral("Datenkonverter-Skript"),
                    .when = [](const AreaPage &) { return state().gbytRevision > 1; },
                    .quiet = true});
    // The remark lives in the database only: a read empties it.
    plan.push_back({.op = StepOp::Custom, .column = RemarkColumn, .custom = [](AreaPage &page) {
                        page.setColumn(RemarkColumn, QString());
                    }});
    return plan;
}

std::vector<TransferStep> writePlan()
{
    const std::vector<int> twoInterfaces{2, 4};
    const std::vector<int> withConverter{1, 2, 4};
    std::vector<TransferStep> plan;
    for (int column : {5, 6, 7, 8, 9, 10, 11})
        plan.push_back(paramStep(StepOp::Write, rowOf(column)));
    for (int column : {12, 13, 14, 15, 16, 18})
        plan.push_back(paramStep(StepOp::Write, rowOf(column), twoInterfaces));
    for (int column : {19, 20, 21, 22})
        plan.push_back(paramStep(StepOp::Write, rowOf(column)));
    plan.push_back(paramStep(StepOp::Write, rowOf(24), withConverter));
    // Quintor has no Profibus tab: its third tab, the protocol, is in front meanwhile.
    plan.push_back(paramStep(StepOp::Write, rowOf(24), {kQuintor}, 5));

    // The script goes only over interface 1, as B47 reports the connection's interface.
    plan.push_back({.op = StepOp::Command,
                    .addressId = QStringLiteral("B47"),
                    .picture = 4,
                    .caption = QStringLiteral("RS232 Nummer"),
                    .models = withConverter,
                    .quiet = true});
    plan.push_back({.op = StepOp::WriteLower,
                    .addressId = QStringLiteral("B58"),
                    .column = ScriptColumn,
                    .models = withConverter,
                    .when = scriptGoesOut,
                    .stateControl = QStringLiteral("fraFIFO"),
                    .value = [](AreaPage &page) { return QVariant(framedScript(shownScript(page))); }});
    plan.push_back({.op = StepOp::ControlByte,
                    .addressId = QStringLiteral("B0"),
                    .caption = QStringLiteral("Datenkonverter-Off"),
                    .models = withConverter,
                    .when = scriptSent,
                    .quiet = true});
    plan.push_back({.op = StepOp::Custom,
                    .models = withConverter,
                    .when = [](const AreaPage &page) { return !scriptGoesOut(page); },
                    .progress = 0,
                    .custom =
                        [](AreaPage &page) {
                            if (shownScript(page).isEmpty())
                                return;
                            // An answer the line could not stand by names no interface: the
                            // technician may well be on interface 1.
                            if (page.answerUnproven(QStringLiteral("B47"))) {
                                page.appendProtocol(scriptNotSentBlock());
                                if (auto *frame = page.control<QWidget>("fraFIFO"))
                                    sv::setForeColor(frame, link::ColorRed);
                                return;
                            }
                            uiHost().messageBox(scriptOnlyOverInterface1(), MsgButtons::Ok,
                                                MsgIcon::Information);
                        }});
    return plan;
}

PageDefinition build()
{
    PageDefinition d;
    d.form = QStringLiteral("frmSchnittstellen");
    d.areaTable = QStringLiteral("tblKon_Schnittstellen");
    d.valueArray = QStringLiteral("gvarKonSchnittstellen");
    d.updateCommands = {{QStringLiteral("B3"), QStringLiteral("Schnittstelle Aktualisierung"), 5.0},
                        {QStringLiteral("B22"), QStringLiteral("Ethernet Aktualisierung"), 15.0}};
    // Refused answers become Null; every value is written as its control shows it.
    d.policy = PagePolicy{};
    d.policy.writeFrom = WriteSource::Control;
    for (const auto &r : kRows)
        d.params.push_back(paramOf(r));
    d.readPlan = readPlan();
    d.writePlan = writePlan();
    d.readProgressMaximum = ReadProgressMaximum;
    d.writeProgressMaximum = WriteProgressMaximum;
    return d;
}

} // namespace

const PageDefinition &definition()
{
    static const PageDefinition d = build();
    return d;
}

QString framedScript(const QString &script)
{
    return QChar(0xEA) + script + QChar(0xEB);
}

bool replacesXonXoff(const QVariant &handshake, int model)
{
    return model != kQuintor && wholeNumber(handshake) == XonXoffCode;
}

QString xonXoffNote()
{
    return QStringLiteral("Achtung! Die nicht mehr unterstützte Einstellung 'Xon/Xoff' wurde durch "
                          "'Hardware' ersetzt.");
}

QString xonXoffBlock(const QString &process, const QString &frameCaption)
{
    // The note is broken after its 46th character; the rest stands under the first line.
    const QString note = xonXoffNote();
    return ownProtocolBlock(process, frameCaption, QStringLiteral("Xon/Xoff"), {note.left(46), note.mid(46)});
}

QString scriptNotSentBlock()
{
    return ownProtocolBlock(
        QStringLiteral("Parameter-schreiben."), QStringLiteral("Datenkonverter-Skript"), QString(),
        {textFor(QStringLiteral("Das Skript wurde nicht gesendet: die Antwort auf die Frage nach der "
                                "Schnittstelle der Verbindung ließ sich nicht sicher zuordnen. Bitte die "
                                "Seite noch einmal schreiben."),
                 QStringLiteral("The script was not sent: the answer to the query of the connection's "
                                "interface could not be placed for certain. Please write the page again."))});
}

QString scriptOnlyOverInterface1()
{
    return QStringLiteral("Das Script kann nur über Schnittstelle_1 eingespielt werden.");
}

} // namespace sv::sst
