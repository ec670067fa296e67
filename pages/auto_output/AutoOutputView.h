// The rules of the two automatic output pages as pure functions of the stored values: what each page
// shows for its columns 5 (unstable side, parameter 105), 6 (stable side, 106) and the output kind,
// the count rule of the single-setting page's write, and the weight unit of its minimum weight
// change. Values compare as the array holds them: the number 255 and the text "255" are equal, Null
// equals nothing.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace sv::aa {

// The main page: separate settings for a stable and an unstable weight. A choice the values do not
// decide (a side whose value is not known) is nothing: neither of its options is chosen.
struct MainView {
    bool on = false; // the sides are shown; off: "Aus" with both sides hidden, and nothing else changes
    std::optional<bool> switchedOn;        // "Ein" or "Aus"
    std::optional<bool> unstablePermanent; // optStateAAU(0), else "Keine Ausgabe"
    bool unstableFrames = false;           // fraAusgabeAAU, fraSettingsAAU
    std::optional<bool> unstableBlockBox;  // txtBefehlsblockAAU; decided only under "Permanent"
    bool stableBlockBox = false;           // txtBefehlsblockAAR
    std::optional<bool> stablePermanent;   // optStateAAR(0), else "Duplikate"
    bool countAndMinimum = false;          // cboAnzAA, txtMinAAR, lblMinAAR
    bool interval = false;                 // txtIntervalAAR, lblIntervaAAR
    bool operator==(const MainView &) const = default;
};

// countIndex: the position of the chosen count in cboAnzAA (0 is "1"), -1 for none.
MainView mainView(const QVariant &unstable, const QVariant &stable, bool stableCommandBlock,
                  bool unstableCommandBlock, int countIndex);

// The single-setting page: one setting, permanent or a number of outputs at standstill. What the
// values do not decide (a state or command block that is not known) is nothing: the switch grey, no
// option chosen.
struct SingleView {
    // Unknown: the state is not known, and neither mode is chosen.
    enum class Mode { Unchanged, Permanent, AtStandstill, Unknown };
    bool on = false;                // the enabled state of every other field; off ends the view
    std::optional<bool> switchedOn; // chktOnOff_AA
    Mode mode = Mode::Unchanged;
    std::optional<QString> extraCount; // a count above 10: the list gets this item when it lacks it
    std::optional<qint64> count;       // the count to choose
    std::optional<bool> commandBlock;  // optMacroType_AA(1), else the standard print ticket
    bool operator==(const SingleView &) const = default;
};

SingleView singleView(const QVariant &unstable, const QVariant &stable, const QVariant &commandBlock);

// Firmware 1.01.29 and later take at most 10 outputs at standstill: true when the write must stop.
bool countRuleRefuses(const QVariant &unstable, const QVariant &stable, qint64 firmware);

// " [kg]" or " [g]" after the minimum weight change, by the weighing range's unit (element 5 of its
// values; nothing when that page has no values yet).
QString weightUnitSuffix(int model, const std::optional<QVariant> &weighingUnit);

} // namespace sv::aa
