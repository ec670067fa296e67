/*
 * Keeps, for each column of a page's value array, what is known of its parts and why the rest is
 * not, and builds the German and English texts that report unknown, unproven or user-entered
 * values. The part setters share one path: partsOf sizes the column's list, the new state is
 * stored, the user's entry marks it replaces are dropped, and the listener is told last. They
 * leave the column's own reason in m_why alone, so a caller sets that separately. restore and
 * keepIn copy one column between the live state and a Snapshot. The text functions hold no state
 * and work from their arguments.
 */
#include "pages/common/ValueKnowledge.h"

#include "core/Texts.h"
#include "core/link/ParameterAccess.h"
#include "pages/common/PageAction.h"

#include <QStringList>

#include <algorithm>

namespace sv {

// Creates the column's entry on first use, so calling this makes hasParts true for it. Code that
// must not turn a plain column into one with parts has to use find instead.
std::vector<ValueKnowledge::Part> &ValueKnowledge::partsOf(int column, int count)
{
    auto &parts = m_parts[column];
    // A different count throws away the whole list, known values included: going from 3 parts to 4
    // leaves four parts that are NotRead. Callers therefore have to pass the same count for a
    // column each time. A negative count gives an empty list.
    if (int(parts.size()) != count)
        parts.assign(size_t(std::max(0, count)), Part{});
    return parts;
}

void ValueKnowledge::forgetEnteredParts(int column)
{
    // Part -1 marks the column's value as a whole and survives here; setKnown is what removes it.
    std::erase_if(m_entered,
                  [column](const std::pair<int, int> &e) { return e.first == column && e.second >= 0; });
}

void ValueKnowledge::setPart(int column, int part, int count, const QString &value)
{
    // The call sizes the list even when the part index turns out to be out of range; the value is
    // then dropped, but the listener still runs.
    auto &parts = partsOf(column, count);
    // The reason stored beside a known value is only a filler, since partWhy ignores it while the
    // value is set.
    if (part >= 0 && part < int(parts.size()))
        parts[size_t(part)] = Part{value, Unknown::NotRead};
    // A new value of the part ends the user's entry of it, so a caller storing what the user typed
    // has to call setEntered after this, not before.
    m_entered.erase({column, part});
    partsChanged();
}

void ValueKnowledge::setPartUnknown(int column, int part, int count, Unknown why)
{
    auto &parts = partsOf(column, count);
    // The old value is discarded together with its knowledge; keeping it would make knowsPart and
    // joined treat the part as known.
    if (part >= 0 && part < int(parts.size()))
        parts[size_t(part)] = Part{std::nullopt, why};
    m_entered.erase({column, part});
    partsChanged();
}

bool ValueKnowledge::knowsAnyPart(int column) const
{
    // find keeps the lookup from adding an entry, which would make hasParts true. A column without
    // parts, or with an empty list, gives false.
    const auto it = m_parts.find(column);
    return it != m_parts.end() && std::any_of(it->second.begin(), it->second.end(),
                                              [](const Part &p) { return p.value.has_value(); });
}

// An empty string counts as known here: what decides is whether the optional holds a value, not
// what the text is.
bool ValueKnowledge::knowsPart(int column, int part) const
{
    const auto it = m_parts.find(column);
    return it != m_parts.end() && part >= 0 && part < int(it->second.size()) &&
           it->second[size_t(part)].value.has_value();
}

// Gives nothing for a known part and a reason for an unknown one. A column without parts or an
// index out of range answers NotRead, the same default that why() uses for a column.
std::optional<Unknown> ValueKnowledge::partWhy(int column, int part) const
{
    const auto it = m_parts.find(column);
    if (it == m_parts.end() || part < 0 || part >= int(it->second.size()))
        return Unknown::NotRead;
    const Part &p = it->second[size_t(part)];
    return p.value ? std::nullopt : std::optional<Unknown>(p.why);
}

// Returns an empty string both for an unknown part and for one known to be empty, so a caller that
// must tell them apart has to ask knowsPart as well.
QString ValueKnowledge::partValue(int column, int part) const
{
    const auto it = m_parts.find(column);
    if (it == m_parts.end() || part < 0 || part >= int(it->second.size()))
        return {};
    return it->second[size_t(part)].value.value_or(QString());
}

std::optional<QString> ValueKnowledge::joined(int column, QChar separator) const
{
    const auto it = m_parts.find(column);
    // Without this check an empty list would join to an empty string, and a column with no parts
    // at all would look like a known, empty value.
    if (it == m_parts.end() || it->second.empty())
        return std::nullopt;
    QStringList values;
    for (const Part &p : it->second) {
        // One unknown part withholds the whole result, so an incomplete value can't pass for a
        // complete one. Known empty parts do take part: "a", "" and "c" joined with ';' give
        // "a;;c".
        if (!p.value)
            return std::nullopt;
        values << *p.value;
    }
    return values.join(separator);
}

// The reverse of joined, as long as no part contains the separator itself. Afterwards every part
// counts as known, even one the text had nothing for.
void ValueKnowledge::setPartsFrom(int column, int count, const QString &value, QChar separator)
{
    const QStringList values = value.split(separator);
    auto &parts = partsOf(column, count);
    // QStringList::value gives an empty string past the end, so short input is no error: "a;b"
    // with count 3 becomes "a", "b" and a known empty third part. Pieces beyond count are dropped.
    for (int n = 0; n < count; ++n)
        parts[size_t(n)] = Part{values.value(n), Unknown::NotRead};
    forgetEnteredParts(column);
    partsChanged();
}

void ValueKnowledge::setAllPartsUnknown(int column, int count, Unknown why)
{
    // Goes through partsOf, so a column that had no parts gets count of them, each with this
    // reason.
    for (Part &p : partsOf(column, count))
        p = Part{std::nullopt, why};
    forgetEnteredParts(column);
    partsChanged();
}

void ValueKnowledge::setEveryPartUnknown(int column, Unknown why)
{
    // Uses find rather than partsOf because no count is given: the list keeps its length, and a
    // column without parts stays without.
    if (const auto it = m_parts.find(column); it != m_parts.end())
        for (Part &p : it->second)
            p = Part{std::nullopt, why};
    forgetEnteredParts(column);
    partsChanged();
}

// Puts one column back exactly as the snapshot has it, leaving the others alone. Whatever the
// snapshot lacks is erased, since a leftover reason or mark from after the snapshot would
// otherwise mix with the older state.
void ValueKnowledge::restore(int column, const Snapshot &s)
{
    if (const auto it = s.why.find(column); it != s.why.end())
        m_why[column] = it->second;
    else
        m_why.erase(column);
    // Presence of the key is what heldUnknown tests, so the entry is erased rather than set to
    // false.
    if (s.held.count(column))
        m_held[column] = true;
    else
        m_held.erase(column);
    if (const auto it = s.parts.find(column); it != s.parts.end())
        m_parts[column] = it->second;
    else
        m_parts.erase(column);
    // Removes the marks of the column's parts and of its whole value (-1) before the snapshot's
    // are added, so entries made since the snapshot do not survive.
    std::erase_if(m_entered, [column](const std::pair<int, int> &e) { return e.first == column; });
    for (const auto &e : s.entered)
        if (e.first == column)
            m_entered.insert(e);
    if (s.unproven.count(column))
        m_unproven.insert(column);
    else
        m_unproven.erase(column);
    // Runs after all five stores are back, so the listener sees the finished column.
    partsChanged();
}

// The mirror of restore: a later restore of this column from s brings back today's state instead
// of the one first taken. The live state does not change, so the listener is not called. A new
// per-column store has to be added to both methods and to snapshot.
void ValueKnowledge::keepIn(Snapshot &s, int column) const
{
    if (const auto it = m_why.find(column); it != m_why.end())
        s.why[column] = it->second;
    else
        s.why.erase(column);
    if (m_held.count(column))
        s.held[column] = true;
    else
        s.held.erase(column);
    if (const auto it = m_parts.find(column); it != m_parts.end())
        s.parts[column] = it->second;
    else
        s.parts.erase(column);
    // Old marks go first; inserting alone would leave marks in the snapshot that the column no
    // longer has.
    std::erase_if(s.entered, [column](const std::pair<int, int> &e) { return e.first == column; });
    for (const auto &e : m_entered)
        if (e.first == column)
            s.entered.insert(e);
    if (m_unproven.count(column))
        s.unproven.insert(column);
    else
        s.unproven.erase(column);
}

namespace {

// Why, in the words of the block: the content (a memory's) or the value is not known because ...
QString reasonText(Unknown why, bool memory)
{
    // Both German subjects are masculine, so the endings below and in unknownValueBlock can use
    // "er", "ihn" and "seine" for either. The sentences carry no full stop because the caller
    // continues them with a semicolon.
    const QString de = memory ? QStringLiteral("Der Inhalt") : QStringLiteral("Der Wert");
    const QString en = memory ? QStringLiteral("The content") : QStringLiteral("The value");
    switch (why) {
    case Unknown::NotRead:
        return textFor(de + QStringLiteral(" wurde nicht gelesen"), en + QStringLiteral(" was not read"));
    case Unknown::Withdrawn:
        return textFor(de + QStringLiteral(" wurde nicht gelesen: die Antwort konnte nicht als seine "
                                           "bewiesen werden"),
                       en + QStringLiteral(" was not read: the answer could not be proven its own"));
    case Unknown::LineLost:
        return textFor(de + QStringLiteral(" wurde nicht gelesen: die Verbindung ging während des Lesens "
                                           "verloren"),
                       en + QStringLiteral(" was not read: the line was lost while it was read"));
    case Unknown::Unparsable:
        return textFor(de + QStringLiteral(" wurde nicht gelesen: die Antwort des Geräts ließ sich nicht "
                                           "ganz zerlegen"),
                       en + QStringLiteral(" was not read: the indicator's answer could not be taken "
                                           "apart whole"));
    case Unknown::NotStored:
        return textFor(de + QStringLiteral(" ist nicht bekannt: die geladene Konfiguration hält keinen "
                                           "Wert dafür"),
                       en + QStringLiteral(" is not known: the loaded configuration holds no value for it"));
    case Unknown::ClearUnproven:
        return textFor(de + QStringLiteral(" ist nicht bekannt: das Löschen des Speichers ließ sich nicht "
                                           "beweisen"),
                       en + QStringLiteral(" is not known: the memory's clear could not be proven"));
    case Unknown::NotProven:
        return textFor(
            de + QStringLiteral(" ist nicht bekannt: die geladene Konfiguration hält ihn aus einer "
                                "Antwort, die sich nachträglich nicht sicher diesem Parameter "
                                "zuordnen ließ"),
            en + QStringLiteral(" is not known: the loaded configuration holds it from an answer "
                                "that afterwards could not be proven to belong to this parameter"));
    }
    // Reached only by a value outside the enumeration. With no default label in the switch,
    // compilers can warn when a new reason is added without its text.
    return {};
}

} // namespace

QString unknownValueBlock(const QString &caption, Unknown why, bool memory, int process)
{
    auto line = [](int text) { return ExpandText(uiText(text)); };
    // What follows the reason: memory is tested first, so a memory gets the same ending whatever
    // the process. For a value, a read or load says it will not be written until known, and any
    // other process says none was written. A value NotRead during a write reads "The value was not
    // read; the indicator keeps its value, none was written."
    const QString rest =
        memory ? textFor(QStringLiteral("; er bleibt im Gerät, wie er ist, und wird weder gelöscht noch neu "
                                        "geschrieben."),
                         QStringLiteral("; it stays in the indicator as it is and is neither cleared nor "
                                        "written again."))
        : process == kReadProcess || process == kLoadProcess
            ? textFor(QStringLiteral("; er wird nicht geschrieben, bis er bekannt ist."),
                      QStringLiteral("; it is not written until it is known."))
            : textFor(QStringLiteral("; das Gerät behält seinen Wert, es wurde keiner geschrieben."),
                      QStringLiteral("; the indicator keeps its value, none was written."));
    return protocolBlock({line(process), line(3990) + caption, line(4000) + QStringLiteral("Null"),
                          textFor(QStringLiteral("Beschreibung:\t"), QStringLiteral("Description:\t")) +
                              reasonText(why, memory) + rest});
}

QString keptUnprovenBlock(const QString &caption, int process)
{
    auto line = [](int text) { return ExpandText(uiText(text)); };
    // The value line stays blank instead of saying "Null", because here the column does hold
    // content.
    return protocolBlock(
        {line(process), line(3990) + caption, line(4000),
         textFor(
             QStringLiteral("Beschreibung:\tDer Inhalt stammt aus einer Antwort, die sich nachträglich nicht "
                            "sicher diesem Parameter zuordnen ließ; das Gerät hält ihn, seit er geschrieben "
                            "wurde. Die Seite behält ihn als nicht bewiesen, und ein Speichern kennzeichnet "
                            "ihn so. Bitte neu lesen und prüfen."),
             QStringLiteral("Description:\tThe content comes from an answer that afterwards could not be "
                            "proven to belong to this parameter; the indicator holds it since it was "
                            "written. The page keeps it as not proven, and a save marks it so. Please read "
                            "and check it again."))});
}

QString enteredKeptBlock(const QString &caption, const QString &value)
{
    auto line = [](int text) { return ExpandText(uiText(text)); };
    // The process line is spelled out rather than looked up by number, as the event is the user's
    // entry and not a read, load or write. The entered value is shown as passed in.
    return protocolBlock(
        {textFor(QStringLiteral("Vorgang:\tEingabe"), QStringLiteral("Process:\tEntry")),
         line(3990) + caption, line(4000) + value,
         textFor(
             QStringLiteral("Beschreibung:\tDie Antwort, aus der die Seite diesen Wert gelesen hatte, ließ "
                            "sich nachträglich nicht sicher zuordnen. Sie haben den Wert danach selbst "
                            "eingegeben: er bleibt so und wird beim Schreiben gesendet."),
             QStringLiteral("Description:\tThe answer the page had read this value from could not be "
                            "placed after all. You entered the value yourself since: it stays as it is "
                            "and a write sends it."))});
}

QString editedImageKeptBlock(const QString &caption)
{
    auto line = [](int text) { return ExpandText(uiText(text)); };
    // "Null" is reported although the page still shows the entries, because the column counts as
    // unknown and a write leaves the memory alone.
    return protocolBlock(
        {textFor(QStringLiteral("Vorgang:\tEingabe"), QStringLiteral("Process:\tEntry")),
         line(3990) + caption, line(4000) + QStringLiteral("Null"),
         textFor(
             QStringLiteral("Beschreibung:\tDie Antwort, aus der die Einträge dieses Speichers gelesen "
                            "wurden, ließ sich nachträglich nicht sicher zuordnen. Die Seite behält die "
                            "Einträge mit Ihren Änderungen, doch welche davon das Gerät hält, ist nicht "
                            "bekannt: der Speicher wird beim Schreiben weder gelöscht noch geschrieben. "
                            "Lesen Sie ihn neu (READ) und geben Sie Ihre Änderungen dann noch einmal ein, "
                            "bevor Sie ihn schreiben."),
             QStringLiteral("Description:\tThe answer this memory's entries were read from could not be "
                            "placed after all. The page keeps the entries with your changes, but which of "
                            "them the indicator holds is not known: a write neither clears nor writes the "
                            "memory. Read it again (READ) and then enter your changes again before you "
                            "write it."))});
}

QString editedImageLoadedBlock(const QString &caption)
{
    auto line = [](int text) { return ExpandText(uiText(text)); };
    // Carries the load's process line, since the edit happened before the configuration was saved
    // and not in this session's entry.
    return protocolBlock(
        {line(kLoadProcess), line(3990) + caption, line(4000) + QStringLiteral("Null"),
         textFor(
             QStringLiteral("Beschreibung:\tDie Konfiguration hält die Einträge dieses Speichers so, wie "
                            "sie nach einem Lesen geändert wurden, dessen Antwort sich nachträglich nicht "
                            "sicher zuordnen ließ: die Seite zeigt sie, doch der Speicher ist nicht bekannt "
                            "und wird beim Schreiben weder gelöscht noch geschrieben. Lesen Sie ihn neu "
                            "(READ) und geben Sie die Änderungen dann noch einmal ein."),
             QStringLiteral("Description:\tThe configuration holds this memory's entries as they were "
                            "changed after a read whose answer could not be placed after all: the page "
                            "shows them, but the memory is not known and a write neither clears nor "
                            "writes it. Read it again (READ) and then enter the changes again."))});
}

QString unknownValueText(const QString &caption, bool memory)
{
    // A memory is refused as a whole and a value by its parts, hence two messages. Both are plain
    // sentences with the caption put in for %1, not protocol blocks.
    if (memory)
        return textFor(
            QStringLiteral("Der Inhalt von „%1“ im Auswertegerät ist nicht bekannt. "
                           "Lesen Sie ihn zuerst (READ), oder laden Sie eine "
                           "Konfiguration (OPEN, Undo) oder die Standardwerte (STANDARD). Bis dahin wird "
                           "dieser Speicher beim Schreiben weder gelöscht noch geschrieben.")
                .arg(caption),
            QStringLiteral("The content of \"%1\" in the indicator is not known. Read "
                           "it first (READ), or load a configuration (OPEN, Undo) or the standard "
                           "values (STANDARD). Until then a write neither clears nor writes this "
                           "memory.")
                .arg(caption));
    return textFor(
        QStringLiteral("Der Wert von „%1“ im Auswertegerät ist nicht bekannt. "
                       "Lesen Sie ihn zuerst (READ), oder laden Sie eine Konfiguration (OPEN, Undo) oder "
                       "die Standardwerte (STANDARD). Bis dahin lässt sich kein Teil von ihm ändern, und "
                       "beim Schreiben wird er nicht geschrieben.")
            .arg(caption),
        QStringLiteral("The value of \"%1\" in the indicator is not known. Read it "
                       "first (READ), or load a configuration (OPEN, Undo) or the standard values "
                       "(STANDARD). Until then no part of it can be changed, and a write does not write "
                       "it.")
            .arg(caption));
}

} // namespace sv
