// The printer settings page's parameters in one table (the general settings, the data line to a
// host, and the printer on each of the two interfaces), its read and write plans (Quintor's data
// line as three parameters), and the rules that are plain functions: what a printer type and a
// number of tickets allow, the unknown type's entry, and the data-line string and its boxes.
#pragma once

#include "pages/common/PageDefinition.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace sv::dru {

inline constexpr int FirstColumn = 5;
inline constexpr int LastColumn = 27;
inline constexpr int RunningNumberColumn = 9;
inline constexpr int SignColumn = 10; // kept, never shown or sent
inline constexpr int PrintKeyColumn = 24;
inline constexpr int DataLineColumn = 25;
inline constexpr int DataLineSwitchColumn = 26;
inline constexpr int DataLineParts = 3; // Quintor: start character, block at rest, block in motion
inline constexpr int ReadProgressMaximum = 20;
inline constexpr int WriteProgressMaximum = 21;

// The columns of one interface's printer (k = 0 or 1).
struct PrinterColumns {
    int type, tickets, reference, wait;
};
constexpr PrinterColumns printerColumns(int k)
{
    return k == 0 ? PrinterColumns{5, 6, 7, 8} : PrinterColumns{16, 17, 18, 19};
}

// The page's definition: parameters, read and write plans, B4.
const PageDefinition &definition();

// What a printer type and a number of tickets allow on one interface. Type 4 is the universal
// printer with its own format; type 5 prints no tickets; fewer than two tickets need no wait time.
inline constexpr int UniversalPrinter = 4;
inline constexpr int NoTickets = 5;
struct PrinterFields {
    bool universalFrame = false;
    bool ticketsEnabled = true; // tickets and the reference quantity
    bool forceNoTickets = false;
    bool waitEnabled = true;
    bool forceNoWait = false;
};
// type or tickets without a value: nothing chosen (or nothing known), which forces nothing.
PrinterFields printerFields(std::optional<qint64> type, std::optional<qint64> tickets);

// The entry a stored printer type that no entry carries is shown with.
QString unknownTypeText(qint64 code);

// The data line: start character (its ASCII code), the block at rest and the block in motion.
// The start character is shown with three digits on Quintor, at least two on the others; a text
// that is not a whole number stays as it is.
QString startCharacter(const QString &text, int model);
// The column from the three boxes. An empty start character the user left counts 0 (usersStart);
// one the indicator sent or a configuration held stays empty, so that the range check refuses it.
QString joinDataLine(const QString &start, const QString &atRest, const QString &inMotion, int model,
                     bool usersStart);
// The start character Quintor's own parameter takes: the box's number, or 0 for a box the user left
// without one (usersOwn); what the indicator sent or a configuration held goes as it is, so that the
// range check refuses it rather than a 0 going over the indicator's value.
QString quintorStart(const QString &text, bool usersOwn);

} // namespace sv::dru
