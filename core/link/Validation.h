// Judging a parameter value against the limits of its address record, the rejected-value warning
// box and the rejected-value log.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace sv::link {

enum DataType : int {
    DtNone = 0,          // always valid
    DtPlain = 1,         // the value itself
    DtTimes100 = 2,      // value x 100
    DtTimesMinus100 = 3, // value x -100
    DtPer1000 = 4,       // value / 1000
    DtTimes1000 = 5,     // value x 1000
    DtList = 6,          // the text up to the first ";"; a first field of 60 is invalid
    DtZeroIfE7 = 7,      // 0 when the value is 10000000, else the value
};

// True for a Null value (an invalid or null QVariant). The empty text is
// not Null.
bool isNullValue(const QVariant &value);
// A value as the program writes it: numbers with the local decimal separator (gstrDecSep[0]).
QString valueText(const QVariant &value);
// Reads a number written with the local decimal separator (the other one is taken too when the
// text holds only that one); blanks around it are allowed. Nothing for anything else.
std::optional<double> parseLocalNumber(const QString &text);
// A number as the program writes it (local decimal separator, no exponent for ordinary values).
QString numberText(double value);

// True when the value is valid. Otherwise shows the warning box (operation 1 or 4 only) and writes
// the log entry. None of the arguments changes.
bool ValidateValue(const QVariant &Value, const QString &Min, const QString &Max, const QString &Standard,
                   const QString &Caption, int Operation, int DataType);
// The plain range test with the same warning box and no log entry. "" and "-" (a number being
// typed) pass.
bool CheckRange(const QVariant &Value, const QVariant &Min, const QVariant &Max, const QVariant &Standard,
                const QString &Caption);

} // namespace sv::link
