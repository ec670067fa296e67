// The statistics page's set point and tolerance limits as plain functions: the limits a set point
// gives by weight (the prepackage tolerance table, grams) or by count (1 % rounded up to whole
// pieces), the text a computed limit is shown in, and the order check of each box when it is left.
// Texts use the machine's decimal separator.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace sv::statistics {

enum class Reference { None, Count, Weight };

// Round to the nearest whole number, halves to the even neighbour (12.5 -> 12, 13.5 -> 14).
double roundHalfEven(double value);

// A computed limit as shown: up to 15 significant digits, no grouping, no trailing zeros.
QString limitText(double value);

// What a set point makes of the limit boxes.
struct Recomputed {
    QString setPoint;                // the set point's text afterwards (by count: rounded)
    bool limitsChanged = false;      // false: the limits stay as they are
    std::array<QString, 4> limits{}; // TU-2, TU-1, TO-1, TO-2
    bool enabled = true;             // false: the limits equal the set point and cannot be edited
};

// Nothing when the set point's text is no number.
std::optional<Recomputed> recompute(const QString &setPoint, Reference reference);

// The lowest TU-1 and TU-2 the prepackage rules allow for the set point: the limits it computes
// now; empty texts (counting as 0) when it computes none.
std::array<QString, 2> lowerBounds(const QString &setPoint, Reference reference);

enum class Box { SetPoint, TO1, TO2, TU1, TU2 };

struct LimitTexts {
    QString setPoint, to1, to2, tu1, tu2;
};

// The check of a box being left, the other boxes' texts as they stand. With the prepackage rules
// on, TU-1 and TU-2 may not lie below their bounds (lowerBounds()).
struct CheckResult {
    enum Kind { Passed, Refused, NotANumber } kind = Passed;
    QString minLine, maxLine; // the refusal's two lines
};
CheckResult checkBox(Box box, const LimitTexts &texts, bool prepackageRules,
                     const std::array<QString, 2> &bounds);

} // namespace sv::statistics
