/*
 * Computes tolerance limits from a set point and checks the order of the limit boxes, without
 * keeping any state between calls. recompute parses the set point and hands it to byWeight or
 * byCount, which return the limits as display text. lowerBounds runs the same computation and
 * picks out the two lower limits, which the caller passes to checkBox as bounds. checkBox parses
 * the box texts again and compares numbers, but quotes the texts as they stand in its refusals.
 */
#include "pages/statistics/ToleranceLimits.h"

#include "core/link/Validation.h"

#include <cmath>

namespace sv::statistics {

namespace {

std::optional<double> number(const QString &text)
{
    return link::parseLocalNumber(text);
}

// The order TU-2, TU-1, TO-1, TO-2 is fixed: lowerBounds picks its values by index.
Recomputed limitsOf(const QString &setPoint, double tu2, double tu1, double to1, double to2)
{
    return {setPoint, true, {limitText(tu2), limitText(tu1), limitText(to1), limitText(to2)}, true};
}

// The prepackage tolerance T of a nominal quantity in grams, and whether the outer limits lie 2T
// (up to 10 kg) or T (above) from it.
std::pair<double, bool> toleranceByWeight(double qn)
{
    // The bands meet without a jump in T: 9 % of 50 is 4.5, 4.5 % of 200 is 9, 3 % of 500 is 15.
    // Keep percentages and fixed values matched when changing a band.
    if (qn < 50)
        return {qn * 9 / 100, true};
    if (qn < 100)
        return {4.5, true};
    if (qn < 200)
        return {qn * 4.5 / 100, true};
    if (qn < 300)
        return {9, true};
    if (qn < 500)
        return {qn * 3 / 100, true};
    if (qn < 1000)
        return {15, true};
    // 10000 itself still belongs here, unlike the other band ends. T is 150 on both sides, but the
    // outer limits lie 300 away at 10000 and only 150 away just above it.
    if (qn <= 10000)
        return {qn * 1.5 / 100, true};
    if (qn < 15000)
        return {150, false};
    if (qn < 50000)
        return {qn * 1 / 100, false};
    if (qn < 100000)
        return {500, false};
    return {qn * 0.5 / 100, false};
}

std::optional<Recomputed> byWeight(const QString &setPoint, double qn)
{
    if (qn < 0)
        return Recomputed{setPoint, false};
    // Below 5 g no tolerance is worked out: all four limits take the set point's own text and are
    // locked.
    if (qn < 5)
        return Recomputed{setPoint, true, {setPoint, setPoint, setPoint, setPoint}, false};
    // For 200 g, T is 9 and the limits are 182, 191, 209 and 218. For 12000 g, T is 150 without
    // doubling, so both lower limits are 11850 and both upper ones 12150.
    const auto [t, outerTwice] = toleranceByWeight(qn);
    const double outer = outerTwice ? t * 2 : t;
    return limitsOf(setPoint, qn - outer, qn - t, qn + t, qn + outer);
}

std::optional<Recomputed> byCount(double value)
{
    // Rounding comes before the test against 29, so 29.5 becomes 30 and gets real limits, while
    // 28.5 becomes 28 and has them locked to the set point.
    const double qn = roundHalfEven(value);
    const QString rounded = limitText(qn);
    if (qn <= 29)
        return Recomputed{rounded, true, {rounded, rounded, rounded, rounded}, false};
    const auto whole = qint64(qn);
    // Whole-number division rounds 1 % up without floating-point error: 200 gives 2, 250 gives 3
    // and so limits 244, 247, 253 and 256.
    const qint64 t = whole / 100 + (whole % 100 != 0 ? 1 : 0);
    return limitsOf(rounded, double(whole - 2 * t), double(whole - t), double(whole + t),
                    double(whole + 2 * t));
}

} // namespace

double roundHalfEven(double value)
{
    return std::nearbyint(value); // the default rounding mode: halves to even
}

QString limitText(double value)
{
    // Rounding a count such as -0.4 gives -0, which compares equal to 0 and is replaced here.
    return link::numberText(value == 0 ? 0.0 : value); // no negative zero
}

std::optional<Recomputed> recompute(const QString &setPoint, Reference reference)
{
    const auto qn = number(setPoint);
    if (!qn)
        return std::nullopt;
    switch (reference) {
    case Reference::Weight:
        return byWeight(setPoint, *qn);
    case Reference::Count:
        return byCount(*qn); // by count the set point becomes a whole number
    case Reference::None:
        break;
    }
    // Without a reference the set point keeps its text and the limits stay untouched; this differs
    // from the empty result for text that is no number.
    return Recomputed{setPoint, false};
}

std::array<QString, 2> lowerBounds(const QString &setPoint, Reference reference)
{
    const auto r = recompute(setPoint, reference);
    if (!r || !r->limitsChanged)
        return {};
    // TU-1 comes first here, the reverse of the order in limits: 200 g by weight gives "191",
    // "182".
    return {r->limits[1], r->limits[0]};
}

CheckResult checkBox(Box box, const LimitTexts &texts, bool prepackageRules,
                     const std::array<QString, 2> &bounds)
{
    const auto sp = number(texts.setPoint), to1 = number(texts.to1), to2 = number(texts.to2),
               tu1 = number(texts.tu1), tu2 = number(texts.tu2);
    // An empty bound counts as 0.
    const auto bound1 = bounds[0].isEmpty() ? std::optional<double>(0) : number(bounds[0]);
    const auto bound2 = bounds[1].isEmpty() ? std::optional<double>(0) : number(bounds[1]);
    auto refused = [](const QString &min, const QString &max) {
        return CheckResult{CheckResult::Refused, min, max};
    };
    // Has to pass before the optionals are dereferenced. Each case lists only the values it
    // compares, so unreadable text in TO-2 does not hold up leaving the set point.
    auto need = [](std::initializer_list<std::optional<double>> values) {
        for (const auto &v : values)
            if (!v)
                return false;
        return true;
    };
    const QString min = QStringLiteral("Min. = ");
    const QString max = QStringLiteral("Max. = ");
    // Equal neighbours pass in every case, which the locked limits equal to the set point rely on.
    switch (box) {
    case Box::SetPoint:
        if (!need({sp, to1, tu1}))
            return {CheckResult::NotANumber};
        if (*to1 < *sp || *tu1 > *sp)
            return refused(min + texts.tu1, max + texts.to1);
        break;
    case Box::TO1:
        if (!need({sp, to1, to2}))
            return {CheckResult::NotANumber};
        if (*sp > *to1 || *to2 < *to1)
            return refused(min + texts.setPoint, max + texts.to2);
        break;
    case Box::TO2:
        if (!need({to1, to2}))
            return {CheckResult::NotANumber};
        if (*to1 > *to2)
            return refused(min + texts.to1, QStringLiteral("Max. = 999999"));
        break;
    case Box::TU1:
        if (!need({sp, tu1, tu2}) || (prepackageRules && !bound1))
            return {CheckResult::NotANumber};
        if (prepackageRules) {
            // With set point 200 and bound 191, a TU-1 of 190 is refused with "Min. = 191" and
            // "Max. = 200".
            if (*tu1 < *bound1 || *tu2 > *tu1 || *sp < *tu1)
                return refused(min + bounds[0], max + texts.setPoint);
        } else if (*sp < *tu1 || *tu2 > *tu1) {
            return refused(min + texts.tu2, max + texts.setPoint);
        }
        break;
    case Box::TU2:
        if (!need({tu1, tu2}) || (prepackageRules && !bound2))
            return {CheckResult::NotANumber};
        if (prepackageRules) {
            if (*tu2 < *bound2 || *tu1 < *tu2)
                return refused(QStringLiteral("Min. =") + bounds[1], max + texts.tu1);
        } else if (*tu1 < *tu2) {
            return refused(QStringLiteral("Min. = 0"), max + texts.tu1);
        }
        break;
    }
    return {};
}

} // namespace sv::statistics
