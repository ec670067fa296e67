// What an answer to a frame looks like, and what the text that has come so far for a frame is: its
// answer, the indicator's refusal, or something that shows the line is out of step (an answer of
// another kind, a second answer behind the first). An answer carries no address; its kind and its
// being alone are all the line can check of it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sv::link {

enum class AnswerKind {
    Read,             // "<KL" + four digits n + n characters + ">"
    Declaration,      // "<KS&>"
    LowerDeclaration, // "<Ks&>"
    Value,            // "<KS>" (also the answer to an empty declaration)
    LowerValue,       // "<Ks>"
    Command,          // the command's text + "<KB>"
    Raw,              // anything, unchecked
};

// The kind a frame sent in a completion mode is answered with. A value frame of a lower-case write
// is sent in GsrKsAck like any value; the caller that knows it names LowerValue itself.
AnswerKind answerKindOf(int mode, const QString &frame);

enum class Verdict {
    Incomplete,   // nothing decided yet: more may come
    Answer,       // one answer of the expected kind, alone
    Refused,      // the indicator's refusal "<KS?>", alone: a complete answer
    AckWithStray, // the expected acknowledgement followed by bytes that begin no answer; for a
                  // lower-case value, its acknowledgement among whole answers owed to no frame
    WrongKind,    // begins with a complete answer of another kind: it belongs to an earlier frame
    Beyond,       // a complete answer (or refusal) with more input behind it
};

struct Reading {
    Verdict verdict = Verdict::Incomplete;
    QString answer; // Answer, Refused, AckWithStray: the answer itself, without what follows it
};

// Reads what has come for one frame. Only complete answers decide: a text that could still grow
// into the expected answer is Incomplete. A command's answer ends with the frame's first three
// characters and ">".
Reading readAnswer(AnswerKind kind, const QString &frame, const QString &text);

// The length of the complete answer token "text" begins with (a read answer, an acknowledgement,
// the refusal), 0 when it begins with none.
qsizetype leadingAnswerLength(const QString &text);

// The text without the whole answer tokens in it (read answers, acknowledgements, the refusal),
// wherever they stand, but those equal to `keep`: what is left is what belongs to no answer. An
// answer the indicator sent in two pieces with another answer between them is whole again.
QString withoutWholeAnswers(const QString &text, const QString &keep = {});

// The frame's own answer came in two pieces with whole answers between them (another answer sent in
// the middle of this one), not at the head of the text: taken out, they leave it whole.
bool answerSplitAroundOthers(AnswerKind kind, const QString &frame, const QString &text);

// The acknowledgement came: alone, among other input, or in two pieces with whole answers between
// them.
bool holdsAcknowledgement(const QString &text, const QString &acknowledgement);

// A whole answer (a read answer, an acknowledgement, the refusal) or a command's acknowledgement
// "<KB>" stands somewhere in the text: it holds another frame's answer.
bool holdsAnotherAnswer(const QString &text);

// How many whole answers the text holds: read answers, acknowledgements, refusals, and commands'
// answers, each counted by its closing "<KB>". A read's answer whose length field is garbled (the
// value longer or shorter than it says, or the field no number, the head closed by ">") is a read's
// answer too.
// Bytes that make no whole answer count for none.
int wholeAnswers(const QString &text);
// The length of the whole answer the text begins with, a command's "<KB>" included; 0: none.
qsizetype leadingWholeAnswerLength(const QString &text);
// The start of an answer that ends the text, its rest still on its way: from the first "<" that
// begins no whole answer and that more input could still make one. An answer may come in two pieces
// that two looks at the line take apart (a serial line hands it over character by character): the
// rest makes it whole. Empty when the text ends with no such start.
QString openAnswerPiece(const QString &text);

// The text leaves a frame open: beside its whole answers it holds a "<" that no ">" follows, the
// first piece of an answer whose rest is still on its way.
bool leavesFrameOpen(const QString &text);

// The shape of a whole answer, which decides what frame it can answer: a read's answer ("<KL" +
// length + value + ">") only a read, a command's text (closed by "<KB>") only a command, an
// acknowledgement ("<KS&>", "<Ks&>", "<KS>", "<Ks>") only a declaration or a value. The refusal
// "<KS?>" answers any frame.
enum class Shape { Read, Command, Acknowledgement, Refusal };

// The shape of answer a frame of this kind is owed; nothing for a raw frame, which is owed none.
std::optional<Shape> shapeOwed(AnswerKind kind);

// The shapes of the whole answers the text holds, in order (those wholeAnswers counts).
QList<Shape> shapesOfAnswers(const QString &text);
// The same answers as text, in the same order: a command's answer with its text since the answer
// before it.
QStringList textsOfAnswers(const QString &text);

// A set of the shapes of answers a frame can be owed (read, command, acknowledgement). An answer that
// came where no frame was owed one can have stood only for an exchange owed its shape: the exchange
// that took another frame's answer in place of it. A refusal can have stood for any.
class Shapes {
public:
    Shapes() = default;
    static Shapes all();
    // A refusal adds every shape.
    void add(Shape shape);
    void add(const Shapes &other) { m_bits |= other.m_bits; }
    // An exchange owed an answer of this shape is within the set.
    bool holds(Shape owed) const;
    bool empty() const { return m_bits == 0; }

private:
    static unsigned bit(Shape shape);
    unsigned m_bits = 0;
};

} // namespace sv::link
