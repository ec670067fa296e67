// The indicator's variables as one memory image: a four-digit length, a three-digit count and one
// record per variable (a four-digit length, the three-digit variable number and 15 fields joined by
// ";"). Splitting, building and the values one write of a variable sends are pure functions of their
// input; the split checks every field against the text it reads from.
#pragma once

#include <QString>
#include <QStringList>

namespace sv::images {

inline constexpr int kMaxVariables = 10;
inline constexpr int kVariableFieldCount = 15;

// The fields of a record, in their order.
enum VariableField : int {
    FieldVarName,
    FieldAbdruck,
    FieldNachAbdruck,
    FieldEingabequelle,
    FieldReserviert,
    FieldEingabeEndeTyp,
    FieldEndZeichen,
    FieldMinLaenge,
    FieldMaxLaenge,
    FieldVorgabeArt,
    FieldStandardWert,
    FieldAusgabeFormat,
    FieldRomRam,
    FieldAutoAbfrage,
    FieldAutoAbdruck,
};

// The image of no variables.
QString emptyVariablesImage();
// What a new first variable starts as (shown, then rebuilt at once: its length is not its own).
QString newVariableTemplate();
// The fields shown while the list is empty.
QStringList emptyListFields();

struct VariablesSplit {
    enum class Stop { None, Malformed, TooMany };
    QStringList records; // each with its length, without NUL characters
    QString image;       // the complete image of the records taken
    Stop stop = Stop::None;
    QString rest; // what was not taken when the split stopped
};

// Splits the value of parameter 45 (count and records), taken only in its whole form: a count of
// three digits and exactly the records it counts (countedEntries), each in its own form (a variable
// number of three digits from 1 to 10, then the fifteen fields). Any other text takes no record and
// stops the split as malformed. More than ten records: the first ten are taken, and the split stops.
VariablesSplit splitVariables(const QString &text);
// The same for a stored image: past its length field. A read's answer of no variables ("000") is kept
// as read, without one.
VariablesSplit splitStoredVariables(const QString &image);

QString buildVariablesImage(const QStringList &records);
// A record of the variable number and the fields (a ";" inside a field is dropped).
QString buildRecord(int number, const QStringList &fields);
// The fields of a record (past its length and number).
QStringList recordFields(const QString &record);
// The same record under another number.
QString renumbered(const QString &record, int number);

// Cuts the first n characters off the text and returns them.
QString TakeLeft(QString &text, int n);
// The characters as the indicator will hold them: "\ddd" counts one, a backslash with fewer digits
// counts itself and each digit.
int effectiveLength(const QString &text);
// The longest the default value may be: the maximum length, plus 3 for every backslash followed by
// a number.
int defaultValueAllowance(const QString &text, int maxLength);
// The first n characters, or fewer so that no "\ddd" is cut in half.
QString cutToLength(const QString &text, int n);

// The value one write of the variable sends: the number and the fields, each followed by ";" but
// the last; the input end "1" for an input source below 2; the default value filled with NUL
// characters up to the maximum length.
QString variableWriteValue(const QString &record);

} // namespace sv::images
