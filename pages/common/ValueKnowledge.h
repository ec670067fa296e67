// What a page knows of each value and, where it does not, why. A value the page knows holds its
// element of the value array; one it does not know holds Null there, and this says why: its read was
// refused or unanswered, its answer withdrawn or cut short by a lost line or impossible to take apart,
// the loaded configuration held none, or a clear of its memory could not be proven. A value made of
// several of the indicator's parameters (Quintor's data line) is known part by part: the column holds
// the joined value only while every part is known, and each unknown part keeps its own reason. A
// memory's image the user edited after a read a later answer took back is kept the same way, as the
// one part of its column, while the column holds Null: its entries are not known.
//
// The skeleton keeps it beside the array: every loader, binding, write step and protocol block asks
// it, so that "unknown" means the same on every path and never turns into "empty" by the way.
#pragma once

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace sv {

enum class Unknown {
    NotRead,       // its read was refused or unanswered, or nothing has read it
    Withdrawn,     // its answer could not be proven to be its own
    LineLost,      // the line was lost while it was being read
    Unparsable,    // its answer could not be taken apart whole
    NotStored,     // the loaded configuration holds no value for it
    ClearUnproven, // its memory's clear could not be proven, nor its content asked again
    NotProven,     // the loaded configuration holds a value whose answer a later one disproved
};

class ValueKnowledge {
public:
    // Every value as the array holds it: a Null is one nothing has read.
    void clear()
    {
        m_why.clear();
        m_held.clear();
        m_parts.clear();
        m_entered.clear();
        m_unproven.clear();
        partsChanged();
    }
    // Called whenever the parts of a column change (the page keeps them where a save finds them).
    void setPartsListener(std::function<void()> listener) { m_partsListener = std::move(listener); }

    void setUnknown(int column, Unknown why)
    {
        m_why[column] = why;
        m_unproven.erase(column);
    }
    // The column holds a value the page keeps as it came (a stored image, for the save) but cannot
    // take apart whole: unknown all the same.
    void setHeldUnknown(int column, Unknown why)
    {
        m_why[column] = why;
        m_held[column] = true;
        m_unproven.erase(column);
    }
    // The column holds a value the page knows but no answer proves: the entries of a memory the page
    // wrote from a read a later answer took back (the indicator holds them; that they were its own is
    // not proven). Known, and written; an edit leaves it so, a read or a load ends it.
    void setUnproven(int column) { m_unproven.insert(column); }
    bool unproven(int column) const { return m_unproven.count(column) > 0; }
    const std::set<int> &unprovenColumns() const { return m_unproven; }
    bool heldUnknown(int column) const { return m_held.count(column) > 0; }
    // The column holds a value the page knows: its reason goes (its parts stay as they are), and
    // it is no longer the user's entry (an edit says so again after it).
    void setKnown(int column)
    {
        m_why.erase(column);
        m_held.erase(column);
        m_entered.erase({column, -1});
    }

    // The user's own entry: the value (part -1), or one box of a value of several, was typed or
    // chosen by the user since the last read or load. A rule for a box the user left empty or
    // without a number (a start character that stands for 0, a running number that starts again
    // at 1) is the user's: it never replaces what the indicator sent or a configuration held, even
    // where a check finds that invalid. A read, a load or a new value of the part ends it.
    void setEntered(int column, int part = -1) { m_entered.insert({column, part}); }
    bool entered(int column, int part = -1) const { return m_entered.count({column, part}) > 0; }
    // Why a column is unknown; NotRead where nothing recorded a reason.
    Unknown why(int column) const { return reason(column).value_or(Unknown::NotRead); }
    // The reason recorded for the column, if any: a Null without one is the user's own (an edit that
    // left a value made of several boxes incomplete), not a value the page failed to learn.
    std::optional<Unknown> reason(int column) const
    {
        const auto it = m_why.find(column);
        return it == m_why.end() ? std::nullopt : std::optional<Unknown>(it->second);
    }
    // Every column from `first` to `last` unknown for that reason (a reset before a read or a load).
    void setAllUnknown(int first, int last, Unknown why)
    {
        for (int c = first; c <= last; ++c)
            m_why[c] = why;
    }

    // A column made of `count` parts, each known or not on its own.
    void setPart(int column, int part, int count, const QString &value);
    void setPartUnknown(int column, int part, int count, Unknown why);
    bool hasParts(int column) const { return m_parts.count(column) > 0; }
    // Whether any part of the column is known (a column kept Null while another part is not).
    bool knowsAnyPart(int column) const;
    // Whether the part is known; a column without parts knows none.
    bool knowsPart(int column, int part) const;
    std::optional<Unknown> partWhy(int column, int part) const;
    QString partValue(int column, int part) const;
    // Every part known: the parts joined with the separator; otherwise nothing.
    std::optional<QString> joined(int column, QChar separator) const;
    // Every part known from the column's value split at the separator (a load, a read of the whole).
    void setPartsFrom(int column, int count, const QString &value, QChar separator);
    void setAllPartsUnknown(int column, int count, Unknown why);
    // Every part the column has (none when it has no parts) unknown for that reason.
    void setEveryPartUnknown(int column, Unknown why);

    // One part: its value when known, otherwise why not.
    struct Part {
        std::optional<QString> value;
        Unknown why = Unknown::NotRead;
    };
    // The whole state, to give a read's untouched columns their earlier reasons back.
    struct Snapshot {
        std::map<int, Unknown> why;
        std::map<int, bool> held;
        std::map<int, std::vector<Part>> parts;
        std::set<std::pair<int, int>> entered;
        std::set<int> unproven;
    };
    Snapshot snapshot() const { return {m_why, m_held, m_parts, m_entered, m_unproven}; }
    void restore(int column, const Snapshot &s);
    // The snapshot holds the column as it is now.
    void keepIn(Snapshot &s, int column) const;
    // Every column made of parts, with its parts.
    const std::map<int, std::vector<Part>> &allParts() const { return m_parts; }

private:
    std::vector<Part> &partsOf(int column, int count);
    // Every box of the column (its parts) is no longer the user's entry.
    void forgetEnteredParts(int column);
    void partsChanged() const
    {
        if (m_partsListener)
            m_partsListener();
    }

    std::map<int, Unknown> m_why;
    std::map<int, bool> m_held;
    std::map<int, std::vector<Part>> m_parts;
    std::set<std::pair<int, int>> m_entered; // column, part (-1: the whole value)
    std::set<int> m_unproven;
    std::function<void()> m_partsListener;
};

// The protocol block of a value or memory the page does not know and therefore did not write: the
// caption, "Null", and the reason in words. A memory's says that it is neither cleared nor written.
// The process line is the write's, the read's (kReadProcess) for a value a read left unknown, or the
// load's (kLoadProcess) for one the loaded configuration does not hold.
inline constexpr int kWriteProcess = 4070;
inline constexpr int kReadProcess = 3980;
inline constexpr int kLoadProcess = 3970;
QString unknownValueBlock(const QString &caption, Unknown why, bool memory, int process = kWriteProcess);
// The block of a value the page keeps without proof (ValueKnowledge::setUnproven).
QString keptUnprovenBlock(const QString &caption, int process);
// The block of a value the user entered after a read whose answer a later one took back: the value is
// the user's, and a write sends it.
QString enteredKeptBlock(const QString &caption, const QString &value);
// The block of a memory's image the user edited after the read it came from, that read taken back:
// the page keeps the image as it is, but it mixes the user's entries with ones that no longer count,
// so it is not known and not written until the memory is read again.
QString editedImageKeptBlock(const QString &caption);
// The load's block of such an image: the configuration keeps it as it was, not known.
QString editedImageLoadedBlock(const QString &caption);
// The message that refuses an edit of something the page does not know (a memory's entry, one part
// of a value made of several controls): how it becomes known, and that until then it is not written.
QString unknownValueText(const QString &caption, bool memory);

} // namespace sv
