#include "pages/printing/PrinterParameters.h"

#include "core/SharedState.h"
#include "core/link/Validation.h"
#include "pages/common/AreaPage.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <array>

namespace sv::dru {

namespace {

using link::DtList;
using link::DtNone;
using link::DtPer1000;
using link::DtPlain;

constexpr int kQuintor = 3;

enum Kind { List, TypeList, Check, Wait, Text, Emphasis, Name, DataLine };

struct Row {
    int column;
    const char *id;
    const char *valueControl;
    const char *stateControl;
    int picture; // 0 Allgemein, 1 interface 1, 2 interface 2
    Kind kind;
    int load, read, write;
    int maxLength;      // key filter (digits) of a text box; 0: none
    bool minus = false; // the key filter lets a leading minus in
};

// clang-format off
constexpr std::array<Row, 22> kRows = {{
    // col id     value control          state control           pic kind      load     read       write      len
    {5,  "57",  "cboDruckerTyp_0",     "lblDruckerTyp_0",      1, TypeList, DtNone,  DtNone,    DtNone,    0},
    {6,  "58",  "cboAnzahlDruck_0",    "lblAnzahlDruck_0",     1, List,     DtNone,  DtPlain,   DtPlain,   0},
    {7,  "59",  "chkRefStckZahl_0",    "chkRefStckZahl_0",     1, Check,    DtNone,  DtPlain,   DtPlain,   0},
    {8,  "60",  "txtWarteZeit_0",      "lblWarteZeit_0",       1, Wait,     DtPlain, DtPer1000, DtPer1000, 2},
    {9,  "61",  "txtLfdNr",            "lblLfdNr",             0, Text,     DtPlain, DtPlain,   DtPlain,   10},
    {11, "63",  "cboDezZeichen",       "lblDezZeichen",        0, List,     DtPlain, DtPlain,   DtPlain,   0},
    {12, "73",  "txtDruckBreite_0",    "lblDruckBreiete_0",    1, Text,     DtPlain, DtPlain,   DtPlain,   3},
    {13, "74",  "txtDruckLaenge_0",    "lblDruckLaenge_0",     1, Text,     DtPlain, DtPlain,   DtPlain,   3, true},
    {14, "75",  "txtHervohebungEin_0", "lblHervorhebungEin_0", 1, Emphasis, DtNone,  DtNone,    DtNone,    0},
    {15, "76",  "txtHervohebungAus_0", "lblHervorhebungAus_0", 1, Emphasis, DtNone,  DtNone,    DtNone,    0},
    {16, "69",  "cboDruckerTyp_1",     "lblDruckerTyp_1",      2, TypeList, DtNone,  DtNone,    DtNone,    0},
    {17, "70",  "cboAnzahlDruck_1",    "lblAnzahlDruck_1",     2, List,     DtNone,  DtNone,    DtNone,    0},
    {18, "71",  "chkRefStckZahl_1",    "chkRefStckZahl_1",     2, Check,    DtNone,  DtNone,    DtPlain,   0},
    {19, "72",  "txtWarteZeit_1",      "lblWarteZeit_1",       2, Wait,     DtPlain, DtPer1000, DtPer1000, 2},
    {20, "77",  "txtDruckBreite_1",    "lblDruckBreiete_1",    2, Text,     DtPlain, DtPlain,   DtPlain,   3},
    {21, "78",  "txtDruckLaenge_1",    "lblDruckLaenge_1",     2, Text,     DtPlain, DtPlain,   DtPlain,   3, true},
    {22, "79",  "txtHervohebungEin_1", "lblHervorhebungEin_1", 2, Emphasis, DtNone,  DtNone,    DtNone,    0},
    {23, "80",  "txtHervohebungAus_1", "lblHervorhebungAus_1", 2, Emphasis, DtNone,  DtNone,    DtNone,    0},
    {24, "125", "txtName",             "fraDruckTaste",        0, Name,     DtNone,  DtNone,    DtNone,    6},
    {25, "190", "txtEDV_0",            "lblEDV_0",             0, DataLine, DtList,  DtList,    DtList,    0},
    {26, "192", "chkEDV",              "chkEDV",               0, Check,    DtPlain, DtPlain,   DtPlain,   0},
    {27, "200", "chkDatePrint",        "chkDatePrint",         1, Check,    DtPlain, DtPlain,   DtPlain,   0},
}};

// The order of the read and of the write: general, data line, interface 1, interface 2.
constexpr std::array<const char *, 22> kOrder = {
    "61", "63", "125", "192", "190",
    "57", "58", "60", "59", "200", "73", "74", "75", "76",
    "69", "70", "71", "72", "77", "78", "79", "80",
};
// clang-format on

const Row &rowOf(const char *id)
{
    for (const auto &r : kRows)
        if (qstrcmp(r.id, id) == 0)
            return r;
    Q_UNREACHABLE();
}

ParamDefinition paramOf(const Row &r)
{
    ParamDefinition p = paramRow(r.column, r.id, r.valueControl, r.stateControl, r.picture);
    p.types = {.all = r.write, .load = r.load, .read = r.read, .validate = DtPlain};
    switch (r.kind) {
    case Check: // the box's click keeps the column; a write sends the column
        p.writeFrom = WriteSource::Array;
        break;
    case List:
        p.writeFrom = WriteSource::Control;
        break;
    case TypeList:
    case Name:
    case DataLine:
        p.bind = Bind::Custom;
        p.writeFrom = WriteSource::Control;
        break;
    case Wait: // seconds in the row and the box, milliseconds on the indicator
        p.bind = Bind::Scaled;
        p.decimals = 3;
        p.deviceFactor = 1000.0;
        break;
    case Text:
    case Emphasis:
        break;
    }
    if (r.kind == DataLine) {
        p.controls = {QStringLiteral("txtEDV_0"), QStringLiteral("txtEDV_1"), QStringLiteral("txtEDV_2")};
        p.types.validate = DtList;
    }
    p.numeric = {.enabled = r.maxLength > 0, .allowNegative = r.minus, .maxLength = r.maxLength};
    // Leaving a box checks it where a range applies; the print key's name has a rule of its own.
    p.validates = r.load == DtPlain || r.kind == Name || r.kind == DataLine;
    // The data line's and the emphasis strings' boxes keep the caret where the click put it.
    p.selectsOnFocus = r.kind != DataLine && r.kind != Emphasis;
    return p;
}

QString boxText(AreaPage &page, const char *name)
{
    auto *box = page.control<QLineEdit>(name);
    return box ? box->text() : QString();
}

// Whether the start character's box holds the user's own entry (typed since the last read or load).
bool usersStart(const AreaPage &page)
{
    return page.knowledge().entered(DataLineColumn, 0);
}

TransferStep stepOf(StepOp op, const char *id)
{
    const Row &r = rowOf(id);
    return {.op = op, .addressId = QString::fromLatin1(id), .column = r.column, .picture = r.picture};
}

// Quintor keeps the data line as three parameters of its own, each a part of the one column.
TransferStep quintorPart(StepOp op, const char *id, int box)
{
    TransferStep step{.op = op,
                      .addressId = QString::fromLatin1(id),
                      .column = DataLineColumn,
                      .picture = 0,
                      .dataType = box == 0 ? DtList : DtNone,
                      .models = {kQuintor}};
    step.stateControl = QStringLiteral("lblEDV_%1").arg(box);
    step.captionText = 4200;
    step.part = box;
    step.parts = DataLineParts;
    return step;
}

std::vector<TransferStep> readPlan()
{
    std::vector<TransferStep> plan;
    for (const char *id : kOrder) {
        if (qstrcmp(id, "190") != 0) {
            plan.push_back(stepOf(StepOp::Read, id));
            continue;
        }
        TransferStep joined = stepOf(StepOp::Read, id);
        joined.models = {1, 2, 4};
        plan.push_back(joined);
        plan.push_back(quintorPart(StepOp::Read, "190", 0));
        plan.push_back(quintorPart(StepOp::Read, "198", 1));
        plan.push_back(quintorPart(StepOp::Read, "199", 2));
    }
    return plan;
}

std::vector<TransferStep> writePlan()
{
    std::vector<TransferStep> plan;
    for (const char *id : kOrder) {
        if (qstrcmp(id, "190") != 0) {
            plan.push_back(stepOf(StepOp::Write, id));
            continue;
        }
        // One joined text on Tolva, Meridal and Sarvent; a start character the user left empty goes
        // out (and shows) as 0.
        TransferStep joined = stepOf(StepOp::Write, id);
        joined.models = {1, 2, 4};
        joined.value = [](AreaPage &page) {
            const bool users = usersStart(page);
            if (auto *start = page.control<QLineEdit>("txtEDV_0"); start && start->text().isEmpty() && users)
                start->setText(QStringLiteral("0"));
            return QVariant(joinDataLine(boxText(page, "txtEDV_0"), boxText(page, "txtEDV_1"),
                                         boxText(page, "txtEDV_2"), state().gintIndicatorID, users));
        };
        plan.push_back(joined);
        // Three parameters on Quintor, one progress step for the three; each goes when the page
        // knows it, whatever the others.
        TransferStep start = quintorPart(StepOp::Write, "190", 0);
        start.stateControl.clear();
        start.captionText = 0;
        start.dataType = -1;
        start.progress = 0;
        start.value = [](AreaPage &page) {
            return QVariant(quintorStart(boxText(page, "txtEDV_0"), usersStart(page)));
        };
        plan.push_back(start);
        TransferStep atRest = quintorPart(StepOp::Write, "198", 1);
        atRest.progress = 0;
        atRest.value = [](AreaPage &page) { return QVariant(boxText(page, "txtEDV_1")); };
        plan.push_back(atRest);
        TransferStep inMotion = quintorPart(StepOp::Write, "199", 2);
        inMotion.value = [](AreaPage &page) { return QVariant(boxText(page, "txtEDV_2")); };
        plan.push_back(inMotion);
    }
    return plan;
}

PageDefinition build()
{
    PageDefinition d;
    d.form = QStringLiteral("frmDruckEinstellungen");
    d.areaTable = QStringLiteral("tblKon_DruckerEinstellungen");
    d.valueArray = QStringLiteral("gvarKonDruckerEinstellungen");
    d.updateCommands = {{QStringLiteral("B4"), QStringLiteral("Druck-Einstellungen Aktualisierung"), 2.0}};
    // Refused answers become Null; text boxes are written as typed, check boxes from the array.
    d.policy = PagePolicy::area();
    for (const auto &r : kRows)
        d.params.push_back(paramOf(r));
    d.readPlan = readPlan();
    d.writePlan = writePlan();
    d.readProgressMaximum = ReadProgressMaximum;
    d.writeProgressMaximum = WriteProgressMaximum;
    return d;
}

std::optional<qint64> wholeNumberText(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

const PageDefinition &definition()
{
    static const PageDefinition d = build();
    return d;
}

PrinterFields printerFields(std::optional<qint64> type, std::optional<qint64> tickets)
{
    PrinterFields f;
    f.universalFrame = type == UniversalPrinter;
    if (type == NoTickets) {
        f.ticketsEnabled = false;
        f.forceNoTickets = true;
        tickets = 0;
    }
    // Only a known number of tickets decides the wait time.
    if (tickets && *tickets < 2) {
        f.waitEnabled = false;
        f.forceNoWait = true;
    }
    return f;
}

QString unknownTypeText(qint64 code)
{
    return QStringLiteral("Unbekannt (%1)").arg(code);
}

QString startCharacter(const QString &text, int model)
{
    const auto n = wholeNumberText(text);
    if (!n)
        return text;
    const int digits = model == kQuintor ? 3 : 2;
    const QString magnitude = QString::number(std::llabs(*n)).rightJustified(digits, QLatin1Char('0'));
    return *n < 0 ? QLatin1Char('-') + magnitude : magnitude;
}

QString joinDataLine(const QString &start, const QString &atRest, const QString &inMotion, int model,
                     bool usersStart)
{
    return startCharacter(start.isEmpty() && usersStart ? QStringLiteral("0") : start, model) +
           QLatin1Char(';') + atRest + QLatin1Char(';') + inMotion;
}

QString quintorStart(const QString &text, bool usersOwn)
{
    return wholeNumberText(text) || !usersOwn ? text : QStringLiteral("0");
}

} // namespace sv::dru
