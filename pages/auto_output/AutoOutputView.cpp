#include "pages/auto_output/AutoOutputView.h"

#include "core/link/Validation.h"

namespace sv::aa {

namespace {

constexpr int kQuintor = 3;

bool isText(const QVariant &v, const char *text)
{
    return !link::isNullValue(v) && link::valueText(v) == QLatin1String(text);
}

// A value as a number; nothing for Null and for a text that is no number.
std::optional<double> numberOf(const QVariant &v)
{
    if (link::isNullValue(v))
        return std::nullopt;
    return link::parseLocalNumber(link::valueText(v));
}

bool isNumber(const QVariant &v, double n)
{
    const auto x = numberOf(v);
    return x && *x == n;
}

// Whether output is switched on, from the two sides: off only when both are 0; nothing when a side
// that is not known could still make it off.
template <class IsZero>
std::optional<bool> switchedOn(const QVariant &unstable, const QVariant &stable, IsZero isZero)
{
    const bool unstableKnown = !link::isNullValue(unstable);
    const bool stableKnown = !link::isNullValue(stable);
    if ((unstableKnown && !isZero(unstable)) || (stableKnown && !isZero(stable)))
        return true;
    if (unstableKnown && stableKnown)
        return false;
    return std::nullopt;
}

std::optional<bool> ifKnown(const QVariant &v, bool value)
{
    return link::isNullValue(v) ? std::nullopt : std::optional<bool>(value);
}

} // namespace

MainView mainView(const QVariant &unstable, const QVariant &stable, bool stableCommandBlock,
                  bool unstableCommandBlock, int countIndex)
{
    MainView view;
    view.switchedOn = switchedOn(unstable, stable, [](const QVariant &v) { return isText(v, "0"); });
    if (view.switchedOn == false)
        return view;
    view.on = true;
    view.unstablePermanent = ifKnown(unstable, isText(unstable, "255"));
    view.unstableFrames = view.unstablePermanent == true;
    if (view.unstableFrames)
        view.unstableBlockBox = unstableCommandBlock;
    view.stableBlockBox = stableCommandBlock;
    view.stablePermanent = ifKnown(stable, isText(stable, "255"));
    view.countAndMinimum = view.stablePermanent != true;
    // Permanent output has an interval as well, as when the user chooses it.
    view.interval = view.stablePermanent == true || countIndex > 0;
    return view;
}

SingleView singleView(const QVariant &unstable, const QVariant &stable, const QVariant &commandBlock)
{
    SingleView view;
    view.switchedOn = switchedOn(unstable, stable, [](const QVariant &v) { return isNumber(v, 0); });
    if (view.switchedOn == false)
        return view;
    view.on = true;
    if (link::isNullValue(unstable) || link::isNullValue(stable)) {
        // Either side not known: neither the mode nor the count is.
        view.mode = SingleView::Mode::Unknown;
    } else if (isNumber(unstable, 255) && isNumber(stable, 255)) {
        view.mode = SingleView::Mode::Permanent;
    } else if (isNumber(unstable, 0)) {
        view.mode = SingleView::Mode::AtStandstill;
        const auto count = numberOf(stable);
        if (count && *count > 10)
            view.extraCount = link::valueText(stable);
        // A count that is no whole number chooses none; the view goes on.
        if (count && *count == qint64(*count))
            view.count = qint64(*count);
    }
    // An empty command block is the standard print ticket; none known chooses neither.
    view.commandBlock = ifKnown(commandBlock, !link::valueText(commandBlock).isEmpty());
    return view;
}

bool countRuleRefuses(const QVariant &unstable, const QVariant &stable, qint64 firmware)
{
    const auto count = numberOf(stable);
    // A missing unstable value decides nothing; any other value but 255 is no permanent output.
    return firmware > 10128 && count && *count > 10 && !link::isNullValue(unstable) &&
           !isNumber(unstable, 255);
}

QString weightUnitSuffix(int model, const std::optional<QVariant> &weighingUnit)
{
    if (model == kQuintor || !weighingUnit || isNumber(*weighingUnit, 0))
        return QStringLiteral(" [kg]");
    return QStringLiteral(" [g]");
}

} // namespace sv::aa
