#include "pages/weighing_range/WBParameters.h"

#include "core/link/Validation.h"

#include <QString>

#include <array>
#include <cstring>

namespace sv::wb {

namespace {

using link::DtNone;
using link::DtPlain;
using link::DtTimes100;
using link::DtTimesMinus100;

// clang-format off
constexpr std::array<WbParam, 44> kParams = {{
    // col id     value control                     state control                     range frame     load     transfer         show                 tab edit             dec  len Q
    {5,  "3",   "cboGewichtsEinheit",             "lblGewichtsEinheit",             nullptr,        DtPlain, DtPlain,         Show::Position,      0, Edit::None,      false, 0, 0},
    {6,  "4",   "cboAnzahlBereiche",              "lblAnzahlBereiche",              nullptr,        DtPlain, DtPlain,         Show::ItemData,      0, Edit::None,      false, 0, 0},
    {7,  "5",   "txtMaxB1",                       "lblMaxB1",                       "fraBereich1",  DtPlain, DtPlain,         Show::Text,          0, Edit::Plain,     true,  6, 5},
    {8,  "6",   "txtMaxB2",                       "lblMaxB2",                       "fraBereich2",  DtPlain, DtPlain,         Show::Text,          0, Edit::Plain,     true,  6, 5},
    {9,  "7",   "txtMaxB3",                       "lblMaxB3",                       "fraBereich3",  DtPlain, DtPlain,         Show::Text,          0, Edit::Plain,     true,  6, 6},
    {10, "8",   "txtTeilungB1",                   "lblTeilungB1",                   "fraBereich1",  DtPlain, DtPlain,         Show::Text,          0, Edit::Plain,     true,  6, 5},
    {11, "9",   "txtTeilungB2",                   "lblTeilungB2",                   "fraBereich2",  DtPlain, DtPlain,         Show::Text,          0, Edit::Plain,     true,  6, 5},
    {12, "10",  "txtTeilungB3",                   "lblTeilungB3",                   "fraBereich3",  DtPlain, DtPlain,         Show::Text,          0, Edit::Plain,     true,  6, 6},
    {13, "11",  "optMehrBereich",                 "fraMehrbereich",                 nullptr,        DtNone,  DtPlain,         Show::Options,       0, Edit::None,      false, 0, 0},
    {14, "12",  "txtPruefZeit",                   "lblPruefZeit",                   nullptr,        DtPlain, DtPlain,         Show::Text,          3, Edit::TestTime,  false, 5, 5},
    {15, "13",  "txtToleranz",                    "lblToleranz",                    nullptr,        DtPlain, DtPlain,         Show::Text,          3, Edit::Plain,     true,  5, 5},
    {16, "14",  "chkEinschaltNullStelle",         "chkEinschaltNullStelle",         nullptr,        DtPlain, DtPlain,         Show::Check,         2, Edit::None,      false, 0, 0},
    {17, "15",  "txtUnGrenzeE",                   "lblUnGrenzeE",                   nullptr,        DtPlain, DtTimesMinus100, Show::TimesMinus100, 2, Edit::ZeroLimit, true,  3, 3},
    {18, "16",  "txtObGrenzeE",                   "lblObGrenzeE",                   nullptr,        DtPlain, DtTimes100,      Show::Times100,      2, Edit::ZeroLimit, true,  3, 3},
    {19, "17",  "txtUnGrenzeM",                   "lblUnGrenzeM",                   nullptr,        DtPlain, DtTimesMinus100, Show::TimesMinus100, 2, Edit::ZeroLimit, true,  3, 3},
    {20, "18",  "txtObGrenzeM",                   "lblObGrenzeM",                   nullptr,        DtPlain, DtTimes100,      Show::Times100,      2, Edit::ZeroLimit, true,  3, 3},
    {21, "19",  "chkNullNachlauf",                "chkNullNachlauf",                nullptr,        DtNone,  DtPlain,         Show::Check,         2, Edit::None,      false, 0, 0},
    {22, "20",  "txtNullNachlaufGeschwindigkeit", "lblNullNachlaufGeschwindigkeit", nullptr,        DtPlain, DtPlain,         Show::Text,          2, Edit::Plain,     true,  6, 6},
    {23, "21",  "chkNettoNachlauf",               "chkNettoNachlauf",               nullptr,        DtNone,  DtPlain,         Show::Check,         2, Edit::None,      false, 0, 0},
    {24, "22",  "chkAutoNull",                    "chkAutoNull",                    nullptr,        DtNone,  DtPlain,         Show::Check,         2, Edit::None,      false, 0, 0},
    {25, "34",  "cboWandelZeit",                  "lblWandelZeit",                  nullptr,        DtNone,  DtPlain,         Show::ItemData,      1, Edit::None,      false, 0, 0},
    {26, "35",  "txtVorfilter",                   "lblVorfilter",                   nullptr,        DtPlain, DtPlain,         Show::Text,          1, Edit::Plain,     false, 2, 2},
    {27, "115", "txtZaehlafloesung",              "lblZaehlafloesung",              nullptr,        DtPlain, DtPlain,         Show::Text,          5, Edit::Plain,     false, 6, 6},
    {28, "116", "txtMinAnzahl",                   "lblMinZahl",                     nullptr,        DtPlain, DtPlain,         Show::Text,          5, Edit::Plain,     false, 3, 3},
    {29, "117", "txtMaxAnzahl",                   "lblMaxAnzahl",                   nullptr,        DtPlain, DtPlain,         Show::Text,          5, Edit::Plain,     false, 6, 6},
    {30, "133", "txtNullStelleWertE",             "lblNullStelleWertE",             nullptr,        DtPlain, DtPlain,         Show::Text,          2, Edit::Display,   false, 0, 0},
    {31, "134", "txtNullStelleWertM",             "lblNullStelleWertM",             nullptr,        DtPlain, DtPlain,         Show::Text,          2, Edit::Display,   false, 0, 0},
    {32, "156", "cboWaagenTypF",                  "lblWaagenTypF",                  nullptr,        DtNone,  DtPlain,         Show::ItemData,      1, Edit::None,      false, 0, 0},
    {33, "157", "cboFilterNr",                    "lblFilterNr",                    nullptr,        DtNone,  DtPlain,         Show::ItemData,      1, Edit::None,      false, 0, 0},
    {34, "158", "txtMaxAnzF",                     "lblMaxAnzF",                     nullptr,        DtPlain, DtPlain,         Show::Text,          1, Edit::Plain,     false, 3, 2},
    {35, "159", "txtMinAnzF",                     "lblMinAnzF",                     nullptr,        DtPlain, DtPlain,         Show::Text,          1, Edit::Plain,     false, 3, 2},
    {36, "160", "txtObGrF",                       "lblObGrF",                       nullptr,        DtPlain, DtPlain,         Show::Text,          1, Edit::Plain,     true,  6, 6},
    {37, "161", "txtUnGrF",                       "lblUnGrF",                       nullptr,        DtPlain, DtPlain,         Show::Text,          1, Edit::Plain,     true,  6, 6},
    {38, "162", "chkPrZeitF",                     "chkPrZeitF",                     nullptr,        DtNone,  DtPlain,         Show::Check,         1, Edit::None,      false, 0, 0},
    {39, "163", "txtPruefZeitF",                  "lblPruefZeitF",                  nullptr,        DtPlain, DtPlain,         Show::Text,          1, Edit::Plain,     true,  2, 2},
    {40, "164", "txtToleranzF",                   "lblToleranzF",                   nullptr,        DtPlain, DtPlain,         Show::Text,          1, Edit::Plain,     true,  6, 6},
    {41, "169", "chkSchleppZeiger",               "chkSchleppZeiger",               nullptr,        DtNone,  DtPlain,         Show::Check,         4, Edit::None,      false, 0, 0},
    {42, "170", "chkMaxWert",                     "chkMaxWert",                     nullptr,        DtNone,  DtPlain,         Show::Check,         4, Edit::None,      false, 0, 0},
    {43, "171", "chkwertHalten",                  "chkwertHalten",                  nullptr,        DtNone,  DtPlain,         Show::Check,         4, Edit::None,      false, 0, 0},
    {44, "172", "txtTimeSchleppZeiger",           "lblTimeSchlZeiger",              nullptr,        DtPlain, DtPlain,         Show::Text,          4, Edit::Plain,     false, 3, 3},
    {45, "174", "txtPruefZeitN",                  "lblPruefZeitN",                  nullptr,        DtPlain, DtPlain,         Show::Text,          3, Edit::Display,   false, 5, 5},
    {46, "176", "txtToleranzN",                   "lblToleranzN",                   nullptr,        DtPlain, DtPlain,         Show::Text,          3, Edit::Display,   true,  5, 5},
    {47, "175", "txtPruefZeitT",                  "lblPruefZeitT",                  nullptr,        DtPlain, DtPlain,         Show::Text,          3, Edit::Display,   false, 5, 5},
    {48, "177", "txtToleranzT",                   "lblToleranzT",                   nullptr,        DtPlain, DtPlain,         Show::Text,          3, Edit::Display,   true,  5, 5},
}};

constexpr std::array<const char *, 44> kReadOrder = {
    "3",   "4",   "5",   "8",   "6",   "9",   "7",   "10",  "11",                               // Zifferblatt
    "156", "157", "35",  "158", "159", "160", "161", "162", "163", "164", "34",                 // Filter
    "14",  "15",  "16",  "133", "17",  "18",  "134", "19",  "20",  "21",  "22",                 // Null
    "12",  "13",  "174", "176", "175", "177",                                                   // Ruhe
    "169", "170", "171", "172",                                                                 // Schleppzeiger
    "115", "116", "117",                                                                        // Zaehlen
};

constexpr std::array<WriteRow, 42> kWriteRows = {{
    {WriteRow::Write, "3", 1},   {WriteRow::Write, "5", 1},   {WriteRow::Write, "6", 1},
    {WriteRow::Write, "7", 1},   {WriteRow::Write, "8", 1},   {WriteRow::Write, "9", 1},
    {WriteRow::Write, "10", 1},  {WriteRow::Write, "11", 1},
    {WriteRow::Write, "34", 1},  {WriteRow::Write, "156", 1}, {WriteRow::Write, "35", 1},
    {WriteRow::Write, "158", 1}, {WriteRow::Write, "159", 1}, {WriteRow::Write, "160", 1},
    {WriteRow::Write, "161", 1}, {WriteRow::Write, "162", 1}, {WriteRow::Write, "163", 1},
    {WriteRow::Write, "164", 1}, {WriteRow::Write, "157", 1},
    {WriteRow::Write, "14", 1},  {WriteRow::Write, "15", 1},  {WriteRow::Write, "16", 1},
    {WriteRow::Write, "17", 1},  {WriteRow::Write, "18", 1},  {WriteRow::Write, "19", 1},
    {WriteRow::Write, "20", 1},  {WriteRow::Write, "21", 1},  {WriteRow::Write, "22", 1},
    {WriteRow::Write, "12", 1},  {WriteRow::Write, "13", 1},
    {WriteRow::ReadBack, "174", 2}, {WriteRow::ReadBack, "176", 1},
    {WriteRow::ReadBack, "175", 2}, {WriteRow::ReadBack, "177", 2},
    {WriteRow::Write, "169", 1}, {WriteRow::Write, "170", 1}, {WriteRow::Write, "171", 1},
    {WriteRow::Write, "172", 1},
    {WriteRow::Write, "115", 1}, {WriteRow::Write, "116", 1}, {WriteRow::Write, "117", 1},
    {WriteRow::Command, UpdateCommand, 1},
}};
// clang-format on

} // namespace

std::span<const WbParam> parameters()
{
    return kParams;
}

const WbParam *parameterByColumn(int column)
{
    if (column < FirstColumn || column > LastColumn)
        return nullptr;
    return &kParams[size_t(column - FirstColumn)];
}

const WbParam *parameterById(const char *id)
{
    for (const auto &p : kParams)
        if (std::strcmp(p.id, id) == 0)
            return &p;
    return nullptr;
}

const WbParam *parameterByControl(const QString &objectName)
{
    for (const auto &p : kParams)
        if (objectName == QLatin1String(p.valueControl))
            return &p;
    return nullptr;
}

std::span<const char *const> readOrder()
{
    return kReadOrder;
}

std::span<const WriteRow> writeRows()
{
    return kWriteRows;
}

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

PageDefinition pageSpec()
{
    PageDefinition spec;
    spec.form = QStringLiteral("frmWBEinstellungen");
    spec.areaTable = QStringLiteral("tblKon_WBEinstellungen");
    spec.valueArray = QStringLiteral("gvarKonWBEinstellungen");
    spec.updateCommands = {{QString::fromLatin1(UpdateCommand), QString::fromLatin1(UpdateCaption), 2.0}};
    spec.sealMarking = true;
    spec.skipArea = 1;
    for (const auto &p : kParams) {
        ParamDefinition ps;
        ps.column = p.column;
        ps.addressId = QString::fromLatin1(p.id);
        ps.valueControl = QString::fromLatin1(p.valueControl);
        ps.stateControl = QString::fromLatin1(p.stateControl);
        ps.dataType = p.transferType;
        ps.tab = p.picture + 1;
        ps.writeFrom = WriteSource::Array;
        ps.numeric = {p.maxLength > 0 && p.edit != Edit::Display, p.decimals, false, p.maxLength};
        spec.params.push_back(ps);
    }
    return spec;
}

} // namespace sv::wb
