#include "core/MemoryBudget.h"

#include "core/ProcessMemory.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/link/Link.h"
#include "core/link/ParameterAccess.h"
#include "core/link/TakenValues.h"
#include "core/link/Transport.h"
#include "core/link/Validation.h"

#include <QStringList>

#include <cmath>
#include <functional>
#include <optional>

namespace sv {

namespace {

constexpr int kSharedPool = 3000;     // Tolva, Meridal, Sarvent: texts, variables and command blocks
constexpr int kQuintorTexts = 500;    // header and footer together, checked before writing
constexpr int kQuintorTextArea = 250; // header or footer alone, while editing
constexpr int kQuintorBlocks = 1800;

CommandBlockEditor *g_editor = nullptr;

bool sharesOnePool(int model)
{
    return model == 1 || model == 2 || model == 4;
}

// An arithmetic error of the budget: its number and description as the error box shows them.
struct BudgetError {
    int number;
    QString description;
};
const BudgetError kOverflow{6, QStringLiteral("Overflow")};
const BudgetError kTypeMismatch{13, QStringLiteral("Type mismatch")};

std::optional<double> numericOf(const QVariant &value)
{
    if (link::isNullValue(value))
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        return value.toDouble();
    case QMetaType::Bool:
        return value.toBool() ? -1.0 : 0.0;
    default:
        return link::parseLocalNumber(value.toString());
    }
}

// The sizes are 16-bit numbers: every step outside -32768..32767 is an overflow, as the indicator's
// own counters would wrap there.
int checked(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -32768 && rounded <= 32767))
        throw kOverflow;
    return int(rounded);
}

int int16Of(const QVariant &value)
{
    const auto n = numericOf(value);
    if (!n)
        throw kTypeMismatch;
    return checked(*n);
}

// Reads one area from the indicator. Without a line every read fails and counts 0 (only the page's
// own data count then, and nothing goes out). Mended: over a line, a read the indicator refused or
// left unanswered counted 0 too, so a nearly full memory passed for empty, and the write cleared the
// indicator's entries and stored only part of the new ones: such a read leaves the size unknown.
std::optional<QString> readArea(const QString &addressId, const QString &caption)
{
    const bool overALine = link::activeLink() != nullptr && !state().gblnLineLost;
    const QVariant answer = link::Get_VLCSRE(state().gvarStatus, addressId, QVariant(), link::OpRead, caption,
                                             nullptr, nullptr, -1, 5, link::DtNone);
    if (!link::isNullValue(answer))
        return answer.toString();
    if (overALine && !state().gblnLineLost)
        return std::nullopt;
    return QString();
}

// The size of an area from the indicator's answer: the count in the first digits plus the rest.
int answerSize(const QString &answer, int countDigits)
{
    if (answer.size() <= countDigits)
        return 0;
    const int count = int16Of(answer.left(countDigits));
    return checked(double(count) + checked(double(answer.size())) - countDigits);
}

// The size of one area read from the indicator; nullopt when the read failed over a line.
std::optional<int> areaSize(const QString &addressId, const QString &caption, int countDigits)
{
    const auto answer = readArea(addressId, caption);
    if (!answer)
        return std::nullopt;
    return answerSize(*answer, countDigits);
}

// Reads and sizes the other areas (an answer that is no size ends the check with its error, as it
// comes), then lets the line prove its step: the budget decides on nothing another frame's answer
// could have stood in for. A proof that withdraws them reads once more; nullopt when that fails too
// (with a box), or the line was lost (nothing is decided then).
std::optional<int> provenUsedBytes(const std::function<std::optional<int>()> &readUsed)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const quint64 first = link::takenSerial() + 1;
        const std::optional<int> used = readUsed();
        if (state().gblnLineLost)
            return std::nullopt;
        // A read that failed (on a sign of lost step, or refused) is asked again like a withdrawn one;
        // one that fails again on a line in step was refused or left unanswered by the indicator.
        const bool proven = link::proveStep() && link::withdrawnSerial() < first;
        if (state().gblnLineLost)
            return std::nullopt;
        if (proven && used)
            return *used;
        if (proven && attempt == 1) {
            uiHost().messageBox(
                textFor(
                    QStringLiteral("Der Gerätespeicher ließ sich nicht prüfen: das Gerät hat eine Abfrage "
                                   "des belegten Speichers nicht beantwortet.\r\nEs wurde nichts "
                                   "geschrieben."),
                    QStringLiteral("The indicator's memory could not be checked: the indicator did not "
                                   "answer a query of the memory in use.\r\nNothing was written.")),
                MsgButtons::Ok, MsgIcon::Warning);
            return std::nullopt;
        }
    }
    uiHost().messageBox(
        textFor(
            QStringLiteral("Der Gerätespeicher ließ sich nicht prüfen: die Antworten des Geräts ließen sich "
                           "nicht sicher ihren Abfragen zuordnen.\r\nEs wurde nichts geschrieben."),
            QStringLiteral("The indicator's memory could not be checked: its answers could not be matched "
                           "to their queries with certainty.\r\nNothing was written.")),
        MsgButtons::Ok, MsgIcon::Warning);
    return std::nullopt;
}

QString sizeLine(const char *label, int bytes)
{
    QString digits = QStringLiteral("%1").arg(std::abs(bytes), 4, 10, QLatin1Char('0'));
    if (bytes < 0)
        digits.prepend(QLatin1Char('-'));
    return QString::fromUtf8(label) + QLatin1Char('\t') + digits + QStringLiteral(" Bytes");
}

bool checkMemory(int kind, const QVariant &size1, const QVariant &size2, const QVariant &size3,
                 const QVariant &size4)
{
    int capacity = 0, used = 0, needed = 0;
    const int model = state().gintIndicatorID;
    if (sharesOnePool(model)) {
        capacity = kSharedPool;
        if (kind == 0) {
            const auto proven = provenUsedBytes([]() -> std::optional<int> {
                const auto blocks = areaSize(QStringLiteral("48"), QStringLiteral("Befehlsblöcke lesen"), 2);
                if (!blocks)
                    return std::nullopt;
                const auto variables = areaSize(QStringLiteral("45"), QStringLiteral("Variablen lesen"), 3);
                if (!variables)
                    return std::nullopt;
                return checked(double(*blocks) + *variables);
            });
            if (!proven)
                return false;
            used = *proven;
            const int headerL = int16Of(size1), headerN = int16Of(size2);
            const int footerL = int16Of(size3), footerN = int16Of(size4);
            const int header = headerL > 2 ? checked(double(checked(headerL - 2.0)) + headerN) : 0;
            const int footer = footerL > 2 ? checked(double(checked(footerL - 2.0)) + footerN) : 0;
            needed = checked(double(footer) + header);
        } else if (kind == 1) {
            const auto proven = provenUsedBytes([]() -> std::optional<int> {
                const auto blocks = areaSize(QStringLiteral("48"), QStringLiteral("Befehlsblöcke lesen"), 2);
                if (!blocks)
                    return std::nullopt;
                const auto header = areaSize(QStringLiteral("41"), QStringLiteral("Kopftexte"), 2);
                if (!header)
                    return std::nullopt;
                const auto footer = areaSize(QStringLiteral("43"), QStringLiteral("Fusstexte"), 2);
                if (!footer)
                    return std::nullopt;
                return checked(double(checked(double(*footer) + *header)) + *blocks);
            });
            if (!proven)
                return false;
            used = *proven;
            const int length = int16Of(size1), count = int16Of(size2);
            needed = checked(double(checked(double(checked(6.0 * count)) + checked(length - 3.0))) + count);
        }
    } else if (model == 3 && kind == 0) {
        capacity = kQuintorTexts;
        const int header = checked(double(checked(int16Of(size1) - 2.0)) - checked(7.0 * int16Of(size2)));
        const int footer = checked(double(checked(int16Of(size3) - 2.0)) - checked(7.0 * int16Of(size4)));
        needed = checked(double(header) + footer);
    }
    const int free = checked(double(capacity) - used);
    if (free - needed >= 0)
        return true;
    const QStringList lines{sizeLine("Speicherkapazität:", capacity), sizeLine("Belegter Speicher:", used),
                            sizeLine("Freier Speicher:", free), sizeLine("Speicherbedarf:", needed)};
    uiHost().messageBox(lines.join(QStringLiteral("\r\n")), MsgButtons::Ok, MsgIcon::Warning,
                        QStringLiteral("Zu wenig Geräte-Speicher!"));
    return false;
}

double sizeOrZero(QVariant &size)
{
    if (const auto n = numericOf(size))
        return *n;
    size = 0;
    return 0;
}

double elementOf(int index)
{
    return numericOf(areaMemory()[std::size_t(index)]).value_or(0);
}

QVariant numberVariant(double value)
{
    if (value == std::floor(value) && std::fabs(value) < 9e15)
        return QVariant(qlonglong(value));
    return QVariant(value);
}

// Limits the command-block editor to the free bytes and allows a new block only while fewer than
// ten exist and at least `threshold` bytes are free; only while that page is the active window.
void updateCommandBlockPage(double free, int threshold)
{
    CommandBlockEditor *editor = g_editor;
    if (!editor || !editor->isActiveWindow())
        return;
    const int length = editor->editorTextLength();
    // An over-full memory must not widen the editor or ask for a negative limit.
    const double room = std::max(0.0, std::floor(free));
    editor->setEditorMaxLength(int(std::min<double>(double(length) + room, 1 << 30)));
    editor->setNewBlockEnabled(!(editor->blockNameCount() > 9 || free < threshold));
}

} // namespace

void setCommandBlockEditor(CommandBlockEditor *editor)
{
    g_editor = editor;
}

std::array<QVariant, 3> &areaMemory()
{
    static std::array<QVariant, 3> tally;
    return tally;
}

void resetAreaMemory()
{
    areaMemory().fill(QVariant());
}
// The sizes were read from the indicator: a new process has read none.
const ProcessMemory forgetsAreaMemory(&resetAreaMemory);

bool CheckDeviceMemory(int Kind, const QVariant &Size1, const QVariant &Size2, const QVariant &Size3,
                       const QVariant &Size4)
{
    try {
        return checkMemory(Kind, Size1, Size2, Size3, Size4);
    } catch (const BudgetError &error) {
        uiHost().messageBox(error.description, MsgButtons::Ok);
        return false;
    }
}

QVariant UpdateFreeMemory(int Kind, QVariant &Size1, QVariant &Size2, QVariant &Size3, QVariant &Size4)
{
    const double s1 = sizeOrZero(Size1), s2 = sizeOrZero(Size2);
    const double s3 = sizeOrZero(Size3), s4 = sizeOrZero(Size4);
    auto &tally = areaMemory();
    QVariant free;
    try {
        const int model = state().gintIndicatorID;
        if (sharesOnePool(model)) {
            if (Kind == 0) {
                tally[0] = numberVariant((s1 - 2) + s2 + (s3 - 2) + s4);
            } else if (Kind == 1) {
                // The variables' size is kept as a 16-bit number.
                const int count = checked(s2);
                tally[1] = checked(
                    double(checked(double(checked(6.0 * count)) + checked(checked(s1) - 3.0))) + count);
            } else if (Kind == 2) {
                tally[2] = numberVariant((s1 - 2) + s2);
            }
            free = numberVariant(kSharedPool - elementOf(0) - elementOf(1) - elementOf(2));
            updateCommandBlockPage(free.toDouble(), 1);
        } else if (model == 3) {
            if (Kind == 0) {
                tally[0] = numberVariant((s1 - 2) - 7 * s2);
                free = numberVariant(kQuintorTextArea - elementOf(0));
            } else if (Kind == 1) {
                tally[0] = numberVariant((s3 - 2) - 7 * s4);
                free = numberVariant(kQuintorTextArea - elementOf(0));
            } else if (Kind == 2) {
                tally[2] = numberVariant((s1 - 2) - 11 * s2);
                free = numberVariant(kQuintorBlocks - elementOf(2));
                updateCommandBlockPage(free.toDouble(), 3);
            }
        }
    } catch (const BudgetError &error) {
        uiHost().messageBox(QString::number(error.number) + QStringLiteral("\r\n") + error.description,
                            MsgButtons::Ok);
    }
    return free;
}

} // namespace sv
