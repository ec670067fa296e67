#include "core/link/AnswerShape.h"

#include "core/Helpers.h"
#include "core/link/Transport.h"

#include <algorithm>
#include <array>

namespace sv::link {

namespace {

const QString kRefusal = QStringLiteral("<KS?>");

// The acknowledgements and the refusal: the answers the indicator gives without data.
const std::array<QString, 5> &acknowledgements()
{
    static const std::array<QString, 5> tokens = {QStringLiteral("<KS&>"), QStringLiteral("<Ks&>"), kRefusal,
                                                  QStringLiteral("<KS>"), QStringLiteral("<Ks>")};
    return tokens;
}

// The whole length a read answer declares: head, the number in characters 4-7, closing character;
// 0 when those four are no number.
qsizetype declaredReadLength(const QString &text)
{
    const QString field = text.mid(3, 4);
    return field.size() == 4 && isAllDigits(field) ? 8 + field.toInt() : 0;
}

// A read answer as the indicator frames it: "<KL", the length, the value, ">".
qsizetype readAnswerLength(const QString &text)
{
    const qsizetype length = text.startsWith(QLatin1String("<KL")) ? declaredReadLength(text) : 0;
    return length > 0 && text.size() >= length && text.at(length - 1) == QLatin1Char('>') ? length : 0;
}

// A read answer whose length field is one the indicator garbled: its head, and its closing ">" only
// beyond the place the field gives it (a value longer than the field says), or before that place
// (shorter), or a field that is no number, no "<" between head and end. It is still a read's answer,
// not stray bytes. 0 when the text begins with none.
qsizetype garbledReadAnswerLength(const QString &text)
{
    if (!text.startsWith(QLatin1String("<KL")))
        return 0;
    const qsizetype open = text.indexOf(QLatin1Char('<'), 3);
    auto closesFirst = [open](qsizetype close) { return close >= 0 && (open < 0 || open > close); };
    const qsizetype declared = declaredReadLength(text);
    if (declared == 0) {
        // A length field that is no number, the head closed by ">" before any "<": a read's answer all
        // the same. An empty value's answer one character short of its field loses a digit of it
        // ("<KL000>"); its field's own ">" may close it.
        const qsizetype close = text.indexOf(QLatin1Char('>'), 3);
        return closesFirst(close) ? close + 1 : 0;
    }
    if (readAnswerLength(text) > 0)
        return 0;
    const qsizetype late = text.indexOf(QLatin1Char('>'), declared - 1);
    if (closesFirst(late))
        return late + 1;
    // Shorter: decided once the place of its ">" has come, or at once when it is one character short
    // (the slip an indicator makes). A value ending in ">" whose own ">" is still to come reads so too:
    // the rest then counts as stray bytes, which withdraws no more than the answer does.
    const qsizetype early = text.indexOf(QLatin1Char('>'), 7);
    if (!closesFirst(early) || early >= declared - 1)
        return 0;
    return text.size() >= declared || early == declared - 2 ? early + 1 : 0;
}

QString expectedAcknowledgement(AnswerKind kind)
{
    switch (kind) {
    case AnswerKind::Declaration:
        return QStringLiteral("<KS&>");
    case AnswerKind::LowerDeclaration:
        return QStringLiteral("<Ks&>");
    case AnswerKind::Value:
        return QStringLiteral("<KS>");
    case AnswerKind::LowerValue:
        return QStringLiteral("<Ks>");
    default:
        return {};
    }
}

// The expected acknowledgement at the start of the text, alone or followed by what belongs to no
// answer (stray bytes never hold the start of one).
Reading readAcknowledgement(const QString &acknowledgement, const QString &text)
{
    if (text.size() == acknowledgement.size())
        return {Verdict::Answer, acknowledgement};
    const QString rest = text.mid(acknowledgement.size());
    return {rest.contains(QLatin1Char('<')) ? Verdict::Beyond : Verdict::AckWithStray, acknowledgement};
}

// A lower-case value's exchange runs to its time-out, so copies of earlier answers may stand before
// or behind its acknowledgement: the acknowledgement counts when it stands among whole answers (or
// bytes that begin none), never when a piece of one is left.
Reading readLowerValueAnswer(const QString &text)
{
    const QString acknowledgement = expectedAcknowledgement(AnswerKind::LowerValue);
    if (text == acknowledgement)
        return {Verdict::Answer, acknowledgement};
    if (text == kRefusal)
        return {Verdict::Refused, kRefusal};
    const QString rest = withoutWholeAnswers(text, acknowledgement);
    if (rest.count(acknowledgement) != 1)
        return text.contains(kRefusal) ? Reading{Verdict::Beyond, kRefusal} : Reading{};
    const QString others = QString(rest).remove(acknowledgement);
    return {others.contains(QLatin1Char('<')) ? Verdict::Beyond : Verdict::AckWithStray, acknowledgement};
}

} // namespace

qsizetype leadingAnswerLength(const QString &text)
{
    for (const QString &token : acknowledgements())
        if (text.startsWith(token))
            return token.size();
    return readAnswerLength(text);
}

QString withoutWholeAnswers(const QString &text, const QString &keep)
{
    QString rest;
    for (qsizetype i = 0; i < text.size();) {
        const QString from = text.mid(i);
        const qsizetype length = leadingAnswerLength(from);
        if (length > 0 && (keep.isEmpty() || !from.startsWith(keep))) {
            i += length;
            continue;
        }
        rest += text.at(i++);
    }
    return rest;
}

bool answerSplitAroundOthers(AnswerKind kind, const QString &frame, const QString &text)
{
    if (kind == AnswerKind::Raw || leadingWholeAnswerLength(text) > 0 || wholeAnswers(text) == 0)
        return false;
    return readAnswer(kind, frame, withoutWholeAnswers(text)).verdict == Verdict::Answer;
}

bool holdsAnotherAnswer(const QString &text)
{
    return text.contains(QLatin1String("<KB>")) || withoutWholeAnswers(text) != text;
}

namespace {

const QString kCommandEnd = QStringLiteral("<KB>");

// More input could still make the text a whole answer: the beginning of an acknowledgement, the
// refusal or a command's "<KB>", or a read answer short of the length its field declares.
bool couldGrowIntoAnswer(const QString &from)
{
    auto beginsToken = [&](const QString &token) {
        return from.size() < token.size() && token.startsWith(from);
    };
    if (std::any_of(acknowledgements().begin(), acknowledgements().end(), beginsToken) ||
        beginsToken(kCommandEnd))
        return true;
    static const QString readHead = QStringLiteral("<KL");
    if (from.size() <= readHead.size())
        return readHead.startsWith(from);
    const QString field = from.mid(3, 4);
    if (!from.startsWith(readHead) || !isAllDigits(field))
        return false;
    if (garbledReadAnswerLength(from) > 0)
        return false;
    if (field.size() < 4 || from.size() < 8 + field.toInt())
        return true;
    // Longer than its field says and not yet closed: a garbled answer whose ">" is still to come.
    return !from.contains(QLatin1Char('>')) && from.indexOf(QLatin1Char('<'), 3) < 0;
}

} // namespace

qsizetype leadingWholeAnswerLength(const QString &text)
{
    if (const qsizetype length = leadingAnswerLength(text); length > 0)
        return length;
    if (text.startsWith(kCommandEnd))
        return kCommandEnd.size();
    return garbledReadAnswerLength(text);
}

int wholeAnswers(const QString &text)
{
    int count = 0;
    for (qsizetype i = text.indexOf(QLatin1Char('<')); i >= 0;) {
        const qsizetype length = leadingWholeAnswerLength(text.mid(i));
        if (length > 0)
            ++count;
        i = text.indexOf(QLatin1Char('<'), i + std::max<qsizetype>(length, 1));
    }
    return count;
}

QString openAnswerPiece(const QString &text)
{
    for (qsizetype i = text.indexOf(QLatin1Char('<')); i >= 0;) {
        const QString from = text.mid(i);
        if (couldGrowIntoAnswer(from))
            return from;
        i = text.indexOf(QLatin1Char('<'), i + std::max<qsizetype>(leadingWholeAnswerLength(from), 1));
    }
    return {};
}

bool leavesFrameOpen(const QString &text)
{
    const QString rest = withoutWholeAnswers(text);
    const qsizetype open = rest.lastIndexOf(QLatin1Char('<'));
    return open >= 0 && rest.indexOf(QLatin1Char('>'), open) < 0;
}

bool holdsAcknowledgement(const QString &text, const QString &acknowledgement)
{
    return text.contains(acknowledgement) ||
           withoutWholeAnswers(text, acknowledgement).contains(acknowledgement);
}

std::optional<Shape> shapeOwed(AnswerKind kind)
{
    switch (kind) {
    case AnswerKind::Read:
        return Shape::Read;
    case AnswerKind::Command:
        return Shape::Command;
    case AnswerKind::Declaration:
    case AnswerKind::LowerDeclaration:
    case AnswerKind::Value:
    case AnswerKind::LowerValue:
        return Shape::Acknowledgement;
    case AnswerKind::Raw:
        break;
    }
    return std::nullopt;
}

QList<Shape> shapesOfAnswers(const QString &text)
{
    QList<Shape> shapes;
    for (qsizetype i = text.indexOf(QLatin1Char('<')); i >= 0;) {
        const QString from = text.mid(i);
        const qsizetype length = leadingWholeAnswerLength(from);
        if (length > 0) {
            if (from.startsWith(kRefusal))
                shapes << Shape::Refusal;
            else if (from.startsWith(kCommandEnd))
                shapes << Shape::Command;
            else if (from.startsWith(QLatin1String("<KL")))
                shapes << Shape::Read;
            else
                shapes << Shape::Acknowledgement;
        }
        i = text.indexOf(QLatin1Char('<'), i + std::max<qsizetype>(length, 1));
    }
    return shapes;
}

QStringList textsOfAnswers(const QString &text)
{
    QStringList texts;
    qsizetype end = 0; // where the answer before ended
    for (qsizetype i = text.indexOf(QLatin1Char('<')); i >= 0;) {
        const qsizetype length = leadingWholeAnswerLength(text.mid(i));
        if (length > 0) {
            const qsizetype from = text.mid(i).startsWith(kCommandEnd) ? end : i;
            texts << text.mid(from, i + length - from);
            end = i + length;
        }
        i = text.indexOf(QLatin1Char('<'), i + std::max<qsizetype>(length, 1));
    }
    return texts;
}

unsigned Shapes::bit(Shape shape)
{
    return shape == Shape::Refusal ? 7u : 1u << unsigned(shape);
}

Shapes Shapes::all()
{
    Shapes shapes;
    shapes.add(Shape::Refusal);
    return shapes;
}

void Shapes::add(Shape shape)
{
    m_bits |= bit(shape);
}

bool Shapes::holds(Shape owed) const
{
    return (m_bits & bit(owed)) != 0;
}

AnswerKind answerKindOf(int mode, const QString &frame)
{
    switch (mode) {
    case GsrLength:
        return AnswerKind::Read;
    case GsrEcho:
        return frame.startsWith(QLatin1String("<Ks")) ? AnswerKind::LowerDeclaration
                                                      : AnswerKind::Declaration;
    case GsrKsAck:
        return AnswerKind::Value;
    case GsrCmdAck:
        return AnswerKind::Command;
    default:
        return AnswerKind::Raw;
    }
}

Reading readAnswer(AnswerKind kind, const QString &frame, const QString &text)
{
    if (kind == AnswerKind::Raw || text.isEmpty())
        return {};
    if (kind == AnswerKind::LowerValue)
        return readLowerValueAnswer(text);
    if (text.startsWith(kRefusal))
        return {text.size() == kRefusal.size() ? Verdict::Refused : Verdict::Beyond, kRefusal};

    if (kind == AnswerKind::Read) {
        for (const QString &token : acknowledgements())
            if (text.startsWith(token))
                return {Verdict::WrongKind, {}};
        // The length field decides, as for the transport's completion; head and closing character
        // are the reader's business.
        const qsizetype length = text.size() < 8 ? 0 : declaredReadLength(text);
        if (length == 0 || text.size() < length)
            return {};
        return {text.size() == length ? Verdict::Answer : Verdict::Beyond, text.left(length)};
    }

    if (const QString acknowledgement = expectedAcknowledgement(kind);
        !acknowledgement.isEmpty() && text.startsWith(acknowledgement))
        return readAcknowledgement(acknowledgement, text);
    if (leadingAnswerLength(text) > 0)
        return {Verdict::WrongKind, {}};

    if (kind == AnswerKind::Command) {
        const QString end = frame.left(3) + QLatin1Char('>');
        const qsizetype at = text.indexOf(end);
        if (at < 0)
            return {};
        const QString answer = text.left(at + end.size());
        // A command's text has no head and no length: a whole answer inside it (a read's, an
        // acknowledgement), or the head of one whose length field is broken, is another frame's that
        // came before the command's own, not its text. No command's text holds the frame's opening.
        if (answer.left(at).contains(QLatin1Char('<')))
            return {Verdict::Beyond, answer};
        return {at + end.size() == text.size() ? Verdict::Answer : Verdict::Beyond, answer};
    }
    return {};
}

} // namespace sv::link
