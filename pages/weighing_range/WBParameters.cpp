/*
 * Turns compact constant tables into the single page definition that the weighing range page is
 * driven by. One table holds the properties of each parameter; two lists hold only address ids, in
 * the order in which a read and a write visit them. On first use the builder converts each table
 * row into a parameter, then looks up each listed id to give its transfer step the column and
 * picture. The result is kept for the life of the program and handed out by reference. An id in
 * either list must therefore have a row in the table.
 */
#include "pages/weighing_range/WBParameters.h"

#include "core/link/Validation.h"

#include <QString>

#include <array>

namespace sv::wb {

namespace {

using link::DtNone;
using link::DtPlain;
using link::DtTimes100;
using link::DtTimesMinus100;

// How a value reaches its control.
enum Show { Text, Pct, NegPct, Check, Data, Pos, Opts, Disp };

// One parameter of the page. The text members point to string literals, so rows can be constexpr
// and nothing has to be freed.
struct Row {
    // The rows run from 5 to 48 without a gap, which makes the 44 entries. LastColumn in the
    // header has to move with the last row, because loadColumn only stores columns above it and
    // never shows them.
    int column;
    const char *id;
    const char *valueControl;
    // The control coloured to mark the parameter's state: the label beside a box or list, the
    // frame for the option pair, and for a check box the box itself.
    const char *stateControl;
    // Set for the maxima and divisions only. unitIntoRangeLabels gives the labels of all three
    // ranges the same text, so the frame's title is what tells "range 2" from "range 3" in a
    // caption.
    const char *rangeFrame; // the range frame whose title comes before the label's
    // Chosen row by row, not derived from show: column 16 is a check box with DtPlain, while the
    // other check boxes have DtNone.
    int loadType;           // data type of the load check (DtPlain or DtNone)
    Show show;
    int picture; // 0 Zifferblatt, 1 Filter, 2 Null, 3 Ruhe, 4 Schleppzeiger, 5 Zaehlen
    bool decimals;
    // 0 means the control gets no key filter, and decimals then has no effect.
    int maxLength;
    // Replaces maxLength on model 3: txtMaxB1 takes 6 characters elsewhere and 5 there.
    int maxLengthQuintor;
};

// clang-format off
constexpr std::array<Row, 44> kRows = {{
    // col id     value control                     state control                     range frame    load     show    pic dec   len Q
    {5,  "3",   "cboGewichtsEinheit",             "lblGewichtsEinheit",             nullptr,       DtPlain, Pos,    0, false, 0, 0},
    {6,  "4",   "cboAnzahlBereiche",              "lblAnzahlBereiche",              nullptr,       DtPlain, Data,   0, false, 0, 0},
    {7,  "5",   "txtMaxB1",                       "lblMaxB1",                       "fraBereich1", DtPlain, Text,   0, true,  6, 5},
    {8,  "6",   "txtMaxB2",                       "lblMaxB2",                       "fraBereich2", DtPlain, Text,   0, true,  6, 5},
    {9,  "7",   "txtMaxB3",                       "lblMaxB3",                       "fraBereich3", DtPlain, Text,   0, true,  6, 6},
    {10, "8",   "txtTeilungB1",                   "lblTeilungB1",                   "fraBereich1", DtPlain, Text,   0, true,  6, 5},
    {11, "9",   "txtTeilungB2",                   "lblTeilungB2",                   "fraBereich2", DtPlain, Text,   0, true,  6, 5},
    {12, "10",  "txtTeilungB3",                   "lblTeilungB3",                   "fraBereich3", DtPlain, Text,   0, true,  6, 6},
    {13, "11",  "optMehrBereich",                 "fraMehrbereich",                 nullptr,       DtNone,  Opts,   0, false, 0, 0},
    {14, "12",  "txtPruefZeit",                   "lblPruefZeit",                   nullptr,       DtPlain, Text,   3, false, 5, 5},
    {15, "13",  "txtToleranz",                    "lblToleranz",                    nullptr,       DtPlain, Text,   3, true,  5, 5},
    {16, "14",  "chkEinschaltNullStelle",         "chkEinschaltNullStelle",         nullptr,       DtPlain, Check,  2, false, 0, 0},
    {17, "15",  "txtUnGrenzeE",                   "lblUnGrenzeE",                   nullptr,       DtPlain, NegPct, 2, true,  3, 3},
    {18, "16",  "txtObGrenzeE",                   "lblObGrenzeE",                   nullptr,       DtPlain, Pct,    2, true,  3, 3},
    {19, "17",  "txtUnGrenzeM",                   "lblUnGrenzeM",                   nullptr,       DtPlain, NegPct, 2, true,  3, 3},
    {20, "18",  "txtObGrenzeM",                   "lblObGrenzeM",                   nullptr,       DtPlain, Pct,    2, true,  3, 3},
    {21, "19",  "chkNullNachlauf",                "chkNullNachlauf",                nullptr,       DtNone,  Check,  2, false, 0, 0},
    {22, "20",  "txtNullNachlaufGeschwindigkeit", "lblNullNachlaufGeschwindigkeit", nullptr,       DtPlain, Text,   2, true,  6, 6},
    {23, "21",  "chkNettoNachlauf",               "chkNettoNachlauf",               nullptr,       DtNone,  Check,  2, false, 0, 0},
    {24, "22",  "chkAutoNull",                    "chkAutoNull",                    nullptr,       DtNone,  Check,  2, false, 0, 0},
    {25, "34",  "cboWandelZeit",                  "lblWandelZeit",                  nullptr,       DtNone,  Data,   1, false, 0, 0},
    {26, "35",  "txtVorfilter",                   "lblVorfilter",                   nullptr,       DtPlain, Text,   1, false, 2, 2},
    {27, "115", "txtZaehlafloesung",              "lblZaehlafloesung",              nullptr,       DtPlain, Text,   5, false, 6, 6},
    {28, "116", "txtMinAnzahl",                   "lblMinZahl",                     nullptr,       DtPlain, Text,   5, false, 3, 3},
    {29, "117", "txtMaxAnzahl",                   "lblMaxAnzahl",                   nullptr,       DtPlain, Text,   5, false, 6, 6},
    {30, "133", "txtNullStelleWertE",             "lblNullStelleWertE",             nullptr,       DtPlain, Disp,   2, false, 0, 0},
    {31, "134", "txtNullStelleWertM",             "lblNullStelleWertM",             nullptr,       DtPlain, Disp,   2, false, 0, 0},
    {32, "156", "cboWaagenTypF",                  "lblWaagenTypF",                  nullptr,       DtNone,  Data,   1, false, 0, 0},
    {33, "157", "cboFilterNr",                    "lblFilterNr",                    nullptr,       DtNone,  Data,   1, false, 0, 0},
    {34, "158", "txtMaxAnzF",                     "lblMaxAnzF",                     nullptr,       DtPlain, Text,   1, false, 3, 2},
    {35, "159", "txtMinAnzF",                     "lblMinAnzF",                     nullptr,       DtPlain, Text,   1, false, 3, 2},
    {36, "160", "txtObGrF",                       "lblObGrF",                       nullptr,       DtPlain, Text,   1, true,  6, 6},
    {37, "161", "txtUnGrF",                       "lblUnGrF",                       nullptr,       DtPlain, Text,   1, true,  6, 6},
    {38, "162", "chkPrZeitF",                     "chkPrZeitF",                     nullptr,       DtNone,  Check,  1, false, 0, 0},
    {39, "163", "txtPruefZeitF",                  "lblPruefZeitF",                  nullptr,       DtPlain, Text,   1, true,  2, 2},
    {40, "164", "txtToleranzF",                   "lblToleranzF",                   nullptr,       DtPlain, Text,   1, true,  6, 6},
    {41, "169", "chkSchleppZeiger",               "chkSchleppZeiger",               nullptr,       DtNone,  Check,  4, false, 0, 0},
    {42, "170", "chkMaxWert",                     "chkMaxWert",                     nullptr,       DtNone,  Check,  4, false, 0, 0},
    {43, "171", "chkwertHalten",                  "chkwertHalten",                  nullptr,       DtNone,  Check,  4, false, 0, 0},
    {44, "172", "txtTimeSchleppZeiger",           "lblTimeSchlZeiger",              nullptr,       DtPlain, Text,   4, false, 3, 3},
    {45, "174", "txtPruefZeitN",                  "lblPruefZeitN",                  nullptr,       DtPlain, Disp,   3, false, 5, 5},
    {46, "176", "txtToleranzN",                   "lblToleranzN",                   nullptr,       DtPlain, Disp,   3, true,  5, 5},
    {47, "175", "txtPruefZeitT",                  "lblPruefZeitT",                  nullptr,       DtPlain, Disp,   3, false, 5, 5},
    {48, "177", "txtToleranzT",                   "lblToleranzT",                   nullptr,       DtPlain, Disp,   3, true,  5, 5},
}};

// Maximum and division are read range by range (5 and 8, 6 and 9, 7 and 10), so the ids do not
// ascend. 164 has to stay the last filter setting before 34, since readStep runs FilterControl on
// it. The size is fixed at 44: an entry too few still compiles and leaves a null pointer at the
// end, which rowOf cannot resolve.
constexpr std::array<const char *, 44> kReadOrder = {
    "3",   "4",   "5",   "8",   "6",   "9",   "7",   "10",  "11",                               // Zifferblatt
    "156", "157", "35",  "158", "159", "160", "161", "162", "163", "164", "34",                 // Filter
    "14",  "15",  "16",  "133", "17",  "18",  "134", "19",  "20",  "21",  "22",                 // Null
    "12",  "13",  "174", "176", "175", "177",                                                   // Ruhe
    "169", "170", "171", "172",                                                                 // Schleppzeiger
    "115", "116", "117",                                                                        // Zaehlen
};

// The write: the array value of each parameter, the standstill settings of zeroing and taring read
// back, each with the progress steps after it.
struct WriteRow {
    const char *id;
    // True puts a Read step into the write plan. 174 to 177 belong to display boxes, so they are
    // fetched again, after 12 and 13 have been written.
    bool readBack;
    int steps;
};
// Three of the 44 parameters are absent: 4, the number of ranges, and the display values 133 and
// 134. The steps add up to 44 for 41 rows, because 174, 175 and 177 count two each.
constexpr std::array<WriteRow, 41> kWriteRows = {{
    {"3", false, 1},   {"5", false, 1},   {"6", false, 1},   {"7", false, 1},   {"8", false, 1},
    {"9", false, 1},   {"10", false, 1},  {"11", false, 1},
    {"34", false, 1},  {"156", false, 1}, {"35", false, 1},  {"158", false, 1}, {"159", false, 1},
    {"160", false, 1}, {"161", false, 1}, {"162", false, 1}, {"163", false, 1}, {"164", false, 1},
    {"157", false, 1},
    {"14", false, 1},  {"15", false, 1},  {"16", false, 1},  {"17", false, 1},  {"18", false, 1},
    {"19", false, 1},  {"20", false, 1},  {"21", false, 1},  {"22", false, 1},
    {"12", false, 1},  {"13", false, 1},
    {"174", true, 2},  {"176", true, 1},  {"175", true, 2},  {"177", true, 2},
    {"169", false, 1}, {"170", false, 1}, {"171", false, 1}, {"172", false, 1},
    {"115", false, 1}, {"116", false, 1}, {"117", false, 1},
}};
// clang-format on

const Row &rowOf(const char *id)
{
    // A linear search is enough: it runs only while the definition is built, once for each entry
    // of the two lists.
    for (const auto &r : kRows)
        if (qstrcmp(r.id, id) == 0)
            return r;
    // Reaching this point is undefined behaviour, not a reported error. Before an id is added to
    // kReadOrder or kWriteRows, it needs its row in kRows.
    Q_UNREACHABLE();
}

ParamDefinition paramOf(const Row &r)
{
    ParamDefinition p;
    p.column = r.column;
    p.addressId = QString::fromLatin1(r.id);
    p.valueControl = QString::fromLatin1(r.valueControl);
    p.stateControl = QString::fromLatin1(r.stateControl);
    // Without a frame the prefix stays as ParamDefinition sets it up.
    if (r.rangeFrame)
        p.captionPrefix = QString::fromLatin1(r.rangeFrame);
    // The percentages are checked as shown on load and on leaving the box; read and write check the
    // indicator's fraction through the scaling data types.
    const int transfer = r.show == NegPct ? DtTimesMinus100 : (r.show == Pct ? DtTimes100 : DtPlain);
    p.types = {.all = transfer, .load = r.loadType, .validate = DtPlain};
    p.picture = r.picture;
    p.writeFrom = WriteSource::Array;
    // Text, Check, Data and Disp fall to the default and keep the binding a new ParamDefinition
    // starts with.
    switch (r.show) {
    case Pct:
    case NegPct:
        p.bind = Bind::Scaled;
        // The sign lets the operator enter a lower limit as a positive percentage: with -100 the
        // indicator's -0.02 appears as 2, while an upper limit of 0.02 appears as 2 through +100.
        p.scale = r.show == Pct ? 100.0 : -100.0;
        break;
    case Pos:
        p.bind = Bind::ListByPosition;
        break;
    case Opts:
        p.bind = Bind::Options;
        // Buttons and values pair by position: 0 is optMehrBereich, 1 is optMehrTeilung. The names
        // are fixed here and not taken from the row, so a second Opts row would bind to the same
        // two buttons.
        p.controls = {QStringLiteral("optMehrBereich"), QStringLiteral("optMehrTeilung")};
        p.options = {0, 1};
        break;
    default:
        break;
    }
    // The display boxes are disabled for good: never typed into or checked.
    p.validates = r.show != Disp;
    // The Disp test matters for 174 to 177, which carry a length of 5 but are never typed into.
    // The 3 in the map is the Quintor's model number.
    p.numeric = {.enabled = r.maxLength > 0 && r.show != Disp,
                 .allowDecimal = r.decimals,
                 .maxLength = r.maxLength,
                 .maxLengthByModel = {{3, r.maxLengthQuintor}}};
    return p;
}

PageDefinition build()
{
    PageDefinition d;
    d.form = QStringLiteral("frmWBEinstellungen");
    d.areaTable = QStringLiteral("tblKon_WBEinstellungen");
    d.valueArray = QStringLiteral("gvarKonWBEinstellungen");
    d.updateCommands = {{QStringLiteral("B19"), QStringLiteral("WB-Einstellungen Aktualisierung"), 2.0}};
    d.policy = PagePolicy{};
    d.policy.sealDataLasts = true;
    d.skipArea = 1;
    for (const auto &r : kRows)
        d.params.push_back(paramOf(r));
    // Only the order comes from the list; column and picture come from the row, so reordering a
    // transfer never touches kRows.
    for (const char *id : kReadOrder) {
        const Row &r = rowOf(id);
        d.readPlan.push_back({.op = StepOp::Read,
                              .addressId = QString::fromLatin1(id),
                              .column = r.column,
                              .picture = r.picture});
    }
    for (const auto &w : kWriteRows) {
        const Row &r = rowOf(w.id);
        // The read-backs are checked as plain values.
        d.writePlan.push_back({.op = w.readBack ? StepOp::Read : StepOp::Write,
                               .addressId = QString::fromLatin1(w.id),
                               .column = r.column,
                               .picture = r.picture,
                               .dataType = w.readBack ? DtPlain : -1,
                               .progress = w.steps});
    }
    // One more than the 44 read steps. It is a literal and does not follow kReadOrder when an
    // address is added.
    d.readProgressMaximum = 45;
    return d;
}

} // namespace

std::span<const char *const> readOrder()
{
    // The span refers to a constant with static storage, so callers may keep it.
    return kReadOrder;
}

// With every row of the write plan stepping, the default maximum of 41 is reached after 172, and
// the last three rows (115, 116, 117) no longer move the bar.
int writeProgressMaximum(int model)
{
    switch (model) {
    case 1:
        return 37;
    case 3:
        return 33;
    default:
        return 41;
    }
}

const PageDefinition &definition()
{
    // Built on the first call and only once, even when threads call at the same time; the
    // reference stays valid until the program ends.
    static const PageDefinition d = build();
    return d;
}

} // namespace sv::wb
