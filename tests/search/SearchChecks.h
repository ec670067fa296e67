// What a schedule watches and what it checks after each step. The ledger holds every value the
// parameter access took (reads, command texts, write acknowledgements) and what became of it, every
// parameter a call named in a failure, and, in one line with them, every frame the indicator took
// in: so it shows whether a decision went out before the values it rests on were proven.
#pragma once

#include "core/ConfigDatabase.h"
#include "core/SharedState.h"
#include "core/link/ParameterAccess.h"
#include "core/link/TakenValues.h"
#include "pages/common/AreaPage.h"
#include "pages/common/ConfigTree.h"
#include "tests/search/SearchIndicators.h"
#include "ui/ControlMarks.h"

#include <QColor>
#include <QHash>
#include <QLineEdit>
#include <QMap>
#include <QSet>

#include <map>
#include <optional>
#include <vector>

namespace sv::test {

inline bool isTextMemory(const QString &id)
{
    static const QStringList memories = {"41", "43", "45", "48", "113"};
    return memories.contains(id);
}

// The clear that comes before the entries of a memory.
inline QString clearOf(const QString &memory)
{
    return memory == QLatin1String("41")   ? QStringLiteral("42")
           : memory == QLatin1String("43") ? QStringLiteral("44")
           : memory == QLatin1String("45") ? QStringLiteral("46")
                                           : QStringLiteral("49");
}

struct Ledger {
    struct Value {
        QString addressId;
        QString value;
        bool write = false;
        bool withdrawn = false;
        bool proven = false;
        std::optional<QString> indicators; // what the indicator held for it when it was taken
    };
    struct Event {
        enum Kind { Taken, Withdrawn, Proven, Failed, FrameIn } kind;
        quint64 serial = 0;
        QString text; // the parameter, or the frame
    };
    QMap<quint64, Value> values;
    QHash<QString, int> failed; // parameter -> status of its failure
    QSet<QString> framePieces;  // parameters named as perhaps holding a piece of a frame
    QSet<QString> otherValues;  // parameters named as perhaps holding another parameter's value
    std::vector<Event> timeline;
    // What the indicator holds for a parameter (or answers to a command) now, when that is known.
    std::function<std::optional<QString>(const QString &id)> indicatorNow;
    // A row's own act at a moment of the transfer, inside it: after each event is noted.
    std::function<void(const link::TakenEvent &)> afterEvent;

    // Whether the last read of the parameter was proven and no later answer withdrew it (a read-back
    // after the answer was met): the page then holds what the indicator holds now.
    bool lastReadStands(const QString &id) const
    {
        const Value *last = lastRead(id);
        return last && last->proven && !last->withdrawn;
    }
    // Whether a later answer withdrew the last read of the parameter (a write's read-back among them).
    bool lastReadWithdrawn(const QString &id) const
    {
        const Value *last = lastRead(id);
        return last && last->withdrawn;
    }
    const Value *lastRead(const QString &id) const
    {
        const Value *last = nullptr;
        for (const Value &v : values)
            if (!v.write && v.addressId == id)
                last = &v;
        return last;
    }

    void watch()
    {
        link::setTakenObserver([this](const link::TakenEvent &e) {
            switch (e.kind) {
            case link::TakenEvent::Taken:
                values.insert(e.serial, {e.addressId, e.value, e.process == 4070, false, false,
                                         indicatorNow ? indicatorNow(e.addressId) : std::nullopt});
                timeline.push_back({Event::Taken, e.serial, e.addressId});
                break;
            case link::TakenEvent::Withdrawn:
                values[e.serial].withdrawn = true;
                timeline.push_back({Event::Withdrawn, e.serial, e.addressId});
                break;
            case link::TakenEvent::Proven:
                values[e.serial].proven = true;
                timeline.push_back({Event::Proven, e.serial, e.addressId});
                break;
            case link::TakenEvent::Failed:
                failed.insert(e.addressId, e.process);
                timeline.push_back({Event::Failed, 0, e.addressId});
                break;
            case link::TakenEvent::FramePiece:
                framePieces.insert(e.addressId);
                break;
            case link::TakenEvent::OtherValue:
                otherValues.insert(e.addressId);
                break;
            }
            if (afterEvent)
                afterEvent(e);
        });
    }
    static void stop() { link::setTakenObserver({}); }
    static QString normalised(QString value) { return value.replace(QLatin1Char(','), QLatin1Char('.')); }
    // The parameters whose value taken from an answer stands against what the indicator held: where
    // the answer that would disprove it never reached the program, no program could see it.
    QSet<QString> standingOtherThanTheIndicators() const
    {
        QSet<QString> ids;
        for (const Value &v : values)
            if (!v.write && !v.withdrawn && v.indicators && normalised(v.value) != normalised(*v.indicators))
                ids.insert(v.addressId);
        return ids;
    }
    // The parameters named as failed that nothing later in the step made good. A read that failed and
    // was taken again, proven and standing (the identification the program ran again) is no failure of
    // the step; nor is a refused clear of a memory the step then read empty, proven and standing (the
    // write looked, and there was nothing left to clear). A parameter the step also wrote keeps its
    // failure (no read proves a write).
    QStringList failedAndNotMadeGood() const
    {
        QStringList still;
        for (auto it = failed.cbegin(); it != failed.cend(); ++it) {
            const QString &id = it.key();
            const bool written = std::any_of(values.cbegin(), values.cend(),
                                             [&](const Value &v) { return v.write && v.addressId == id; });
            if (written) {
                still << id;
                continue;
            }
            size_t lastFailure = 0;
            for (size_t i = 0; i < timeline.size(); ++i)
                if (timeline[i].kind == Event::Failed && timeline[i].text == id)
                    lastFailure = i;
            bool madeGood = false;
            for (size_t i = lastFailure + 1; !madeGood && i < timeline.size(); ++i) {
                const auto v = values.constFind(timeline[i].serial);
                if (timeline[i].kind != Event::Taken || v == values.cend() || v->write || !v->proven ||
                    v->withdrawn)
                    continue;
                // The sealed copies hold no entry of their own: their being empty says nothing of the
                // blocks a refused delete left.
                const QString &taken = timeline[i].text;
                const bool clearsIt =
                    isTextMemory(taken) && taken != QLatin1String("113") && clearOf(taken) == id;
                madeGood = taken == id || (clearsIt && isEmptyMemory(v->value));
            }
            if (!madeGood)
                still << id;
        }
        return still;
    }
    // A memory's read that holds no entry: its count alone, all zeros.
    static bool isEmptyMemory(const QString &value)
    {
        return !value.isEmpty() && std::all_of(value.begin(), value.end(), [](QChar c) { return c == u'0'; });
    }
    void frameIn(const QString &frame) { timeline.push_back({Event::FrameIn, 0, frame}); }
    void clear()
    {
        values.clear();
        failed.clear();
        framePieces.clear();
        otherValues.clear();
        timeline.clear();
    }
    // The call named the parameter as holding a piece of a frame.
    bool framePieceNamed(const QString &id) const { return framePieces.contains(id); }
    // A write of the parameter sent a value a later answer showed could have been another frame's:
    // the call named it as perhaps holding another parameter's value.
    bool otherValueNamed(const QString &id) const { return otherValues.contains(id); }
};

// What a page shows and holds.
struct PageState {
    ValueArray values;
    QHash<int, QString> boxes; // column -> the text of its box
    QHash<int, bool> red;      // column -> the control that names it is red
    QHash<int, bool> known;    // column -> the page knows its value (it writes and saves it)
    QString protocol;
};
using ProgramState = std::map<QString, PageState>;

inline PageState capturePage(AreaPage *page)
{
    PageState s;
    s.values = page->values();
    s.protocol = page->protocolText();
    auto widget = [page](const QString &name) {
        return name.isEmpty() ? nullptr : page->named<QWidget>(name);
    };
    for (const ParamDefinition &p : page->definition().params) {
        s.known.insert(p.column, page->knows(p.column));
        if (auto *box = qobject_cast<QLineEdit *>(widget(p.valueControl)))
            s.boxes.insert(p.column, box->text());
        // The controls that may name the parameter: its own, and those its read steps name.
        QStringList marked = {p.valueControl, p.stateControl, p.captionPrefix};
        for (const TransferStep &step : page->readPlan())
            if (step.column == p.column || (step.column < 0 && step.addressId == p.addressId))
                marked << step.stateControl;
        bool controlled = false;
        for (const QString &name : marked)
            if (QWidget *w = widget(name)) {
                controlled = true;
                s.red[p.column] = s.red.value(p.column) || foreColor(w) == QColor(Qt::red);
            }
        // A memory shown only through the page's own view (the print texts' tabs) is marked there
        // from what the page holds without proof.
        if (!controlled && std::as_const(*page).knowledge().unproven(p.column))
            s.red[p.column] = true;
    }
    return s;
}

inline ProgramState captureProgram(const QStringList &forms)
{
    ProgramState state;
    for (const QString &form : forms)
        if (AreaPage *page = findPage(form))
            state[form] = capturePage(page);
    return state;
}

inline bool isNull(const QVariant &v)
{
    return link::isNullValue(v);
}

// Two values of a column alike: both Null, equal numbers, or equal texts (a decimal comma as a point).
inline bool sameValue(const QVariant &a, const QVariant &b)
{
    if (isNull(a) || isNull(b))
        return isNull(a) && isNull(b);
    QString x = a.toString(), y = b.toString();
    x.replace(QLatin1Char(','), QLatin1Char('.'));
    y.replace(QLatin1Char(','), QLatin1Char('.'));
    if (x == y)
        return true;
    bool okX = false, okY = false;
    const double dx = x.toDouble(&okX), dy = y.toDouble(&okY);
    return okX && okY && dx == dy;
}

inline QString shown(const QVariant &v)
{
    if (isNull(v))
        return QStringLiteral("Null");
    const QString text = printableFrame(v.toString());
    return text.size() <= 60
               ? QStringLiteral("\"%1\"").arg(text)
               : QStringLiteral("\"%1...\" (%2 characters)").arg(text.left(40)).arg(v.toString().size());
}

// The entries of a text memory image: the count in the first digits, then entries of a four-digit
// length and the entry.
inline QStringList memoryEntries(const QString &image, int countDigits)
{
    QStringList entries;
    bool ok = false;
    const int count = image.left(countDigits).toInt(&ok);
    qsizetype pos = countDigits;
    for (int i = 0; ok && i < count && pos + 4 <= image.size(); ++i) {
        const int length = image.mid(pos, 4).toInt(&ok);
        if (!ok)
            break;
        entries << image.mid(pos, 4 + length);
        pos += 4 + length;
    }
    return entries;
}

inline int countDigitsOf(const QString &memory)
{
    return memory == QLatin1String("45") ? 3 : 2;
}

// Keys that clear or delete in a text memory, or write to it under another key: the indicator keeps
// nothing under them.
inline bool isMemoryCommand(const QString &id)
{
    static const QStringList commands = {"42", "44", "46", "49", "48_S"};
    return commands.contains(id);
}

// The memory a page's column holds: its image is the memory behind a four-digit length. The
// variables page keeps a read's answer of no variables as it came, "000" without a length: that is
// the memory of none, which a write leaves as its clear (not a value the page does not know).
inline std::optional<QString> memoryOfImage(const QVariant &image)
{
    if (isNull(image))
        return std::nullopt;
    const QString text = image.toString();
    if (text == QLatin1String("000"))
        return text;
    bool ok = false;
    text.left(4).toInt(&ok);
    return ok && text.size() >= 4 ? std::optional<QString>(text.mid(4)) : std::nullopt;
}

// The frames a page's read sends for its own parameters (the identification's are everybody's).
inline QSet<QString> readFramesOf(AreaPage *page)
{
    static const QSet<QString> identification = {"<KL0002>", "<KL0114>", "<KL0178>", "<KB40>", "<KB41>",
                                                 "<KB42>",   "<KB43>",   "<KB44>",   "<KB30>", "<KB31>",
                                                 "<KB32>",   "<KB33>",   "<KB34>"};
    QSet<QString> frames;
    for (const TransferStep &step : page->readPlan()) {
        if (step.addressId.isEmpty() || (step.op != StepOp::Read && step.op != StepOp::Command))
            continue;
        const QString adresse =
            state()
                .gconDB
                .scalar(QStringLiteral("SELECT Adresse FROM tblAdressen WHERE ID = ? AND IndicatorID = ?"),
                        step.addressId, state().gintIndicatorID)
                .toString();
        if (adresse.isEmpty())
            continue;
        const QString frame =
            step.op == StepOp::Read ? QStringLiteral("<KL") + adresse + QLatin1Char('>') : adresse;
        if (!identification.contains(frame))
            frames.insert(frame);
    }
    return frames;
}

// A value the indicator cannot have been sent as a value: a piece of one of our frames.
inline bool looksLikeFramePiece(const QString &value)
{
    return value.contains(QLatin1Char('<')) || value.contains(QLatin1Char('>'));
}

// The decisions the program takes on values it read, and the parameters they rest on: the memory
// budget before a text memory is cleared or written on its page's own write, the script behind B47.
struct Decision {
    QString frameStart;
    QStringList inputs;
    bool ownWriteOnly = true; // the budget: a write-all clears and writes without it
};
inline const std::vector<Decision> &decisions()
{
    static const std::vector<Decision> list = {
        {QStringLiteral("<KS0046"), {"48", "41", "43"}}, {QStringLiteral("<KS0045"), {"48", "41", "43"}},
        {QStringLiteral("<KS0042"), {"48", "45"}},       {QStringLiteral("<KS0044"), {"48", "45"}},
        {QStringLiteral("<KS0041"), {"48", "45"}},       {QStringLiteral("<KS0043"), {"48", "45"}},
        {QStringLiteral("<Ks58>"), {"B47"}, false},
    };
    return list;
}

// Every decision frame went out only after the values of its inputs taken in the step were proven.
// ownWrite: the step is a page's own write (the memory budget decides only there; in a write-all the
// text memories' counts a clear's proof asks are no input of a later page's clear).
inline QStringList unprovenDecisions(const Ledger &ledger, bool ownWrite)
{
    QStringList found;
    QHash<QString, quint64> latest; // input -> serial of its last value taken
    QSet<quint64> proven;
    QSet<QString> reported;
    for (const Ledger::Event &e : ledger.timeline) {
        switch (e.kind) {
        case Ledger::Event::Taken:
            latest.insert(e.text, e.serial);
            break;
        case Ledger::Event::Proven:
            proven.insert(e.serial);
            break;
        case Ledger::Event::FrameIn:
            for (const Decision &d : decisions()) {
                if (!e.text.startsWith(d.frameStart) || reported.contains(d.frameStart) ||
                    (d.ownWriteOnly && !ownWrite))
                    continue;
                for (const QString &input : d.inputs)
                    if (latest.contains(input) && !proven.contains(latest.value(input))) {
                        found << QStringLiteral(
                                     "%1 went out while the value of %2 it rests on was not proven")
                                     .arg(printableFrame(e.text), input);
                        reported.insert(d.frameStart);
                    }
            }
            break;
        default:
            break;
        }
    }
    return found;
}

// The row of an area table under a key, by column: what a save or the working copy stored.
inline std::optional<ValueArray> storedRow(const QString &table, const QString &fabrikNr, const QString &date)
{
    try {
        auto st = state().gconDB.prepare(
            QStringLiteral("SELECT * FROM %1 WHERE Fabrik_Nr = ? AND konDate = ? AND IndicatorID = ?")
                .arg(table));
        st.bindAll(fabrikNr, date, state().gintIndicatorID);
        if (!st.next())
            return std::nullopt;
        ValueArray row;
        for (int c = 0; c < st.columnCount(); ++c)
            row << st.value(c);
        return row;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace sv::test
