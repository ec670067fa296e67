// What the text that has come for a frame is: its answer, a refusal, or a sign that it belongs to
// another frame.
#include "core/link/AnswerShape.h"

#include <gtest/gtest.h>

namespace sv::link {
namespace {

struct ShapeCase {
    const char *what;
    AnswerKind kind;
    const char *frame;
    const char *text;
    Verdict verdict;
    const char *answer; // for Answer, Refused and AckWithStray
};

const ShapeCase kCases[] = {
    {"read answer alone", AnswerKind::Read, "<KL0008>", "<KL00030.5>", Verdict::Answer, "<KL00030.5>"},
    {"read answer not yet whole", AnswerKind::Read, "<KL0008>", "<KL00030.", Verdict::Incomplete, ""},
    {"read answer, then a second", AnswerKind::Read, "<KL0008>", "<KL00030.5><KL0001", Verdict::Beyond,
     "<KL00030.5>"},
    {"empty read answer", AnswerKind::Read, "<KL0008>", "<KL0000>", Verdict::Answer, "<KL0000>"},
    {"acknowledgement where a read answer is due", AnswerKind::Read, "<KL0008>", "<KS&>", Verdict::WrongKind,
     ""},
    {"value acknowledgement where a read answer is due", AnswerKind::Read, "<KL0008>", "<KS>",
     Verdict::WrongKind, ""},
    {"refusal of a read", AnswerKind::Read, "<KL0008>", "<KS?>", Verdict::Refused, "<KS?>"},
    {"refusal with more behind it", AnswerKind::Read, "<KL0008>", "<KS?><KL0001", Verdict::Beyond, "<KS?>"},
    {"declaration acknowledged", AnswerKind::Declaration, "<KS00080001>", "<KS&>", Verdict::Answer, "<KS&>"},
    {"acknowledgement with stray bytes", AnswerKind::Declaration, "<KS00080001>", "<KS&>xy",
     Verdict::AckWithStray, "<KS&>"},
    {"acknowledgement with an answer behind it", AnswerKind::Declaration, "<KS00080001>", "<KS&><KS>",
     Verdict::Beyond, "<KS&>"},
    {"read answer where an acknowledgement is due", AnswerKind::Declaration, "<KS00080001>", "<KL00030.5>",
     Verdict::WrongKind, ""},
    {"declaration refused", AnswerKind::Declaration, "<KS00080001>", "<KS?>", Verdict::Refused, "<KS?>"},
    {"lower-case declaration acknowledged", AnswerKind::LowerDeclaration, "<Ks58>", "<Ks&>", Verdict::Answer,
     "<Ks&>"},
    {"value acknowledged", AnswerKind::Value, "5", "<KS>", Verdict::Answer, "<KS>"},
    {"lower-case value acknowledged", AnswerKind::LowerValue, "A B", "<Ks>", Verdict::Answer, "<Ks>"},
    {"command answered", AnswerKind::Command, "<KB48>", "05.03.2024<KB>", Verdict::Answer, "05.03.2024<KB>"},
    {"command's answer not yet whole", AnswerKind::Command, "<KB48>", "05.03.2024<KB", Verdict::Incomplete,
     ""},
    {"read answer where a command's is due", AnswerKind::Command, "<KB55>", "<KL00010>A B<KB>",
     Verdict::WrongKind, ""},
    {"command answered, then more", AnswerKind::Command, "<KB31>", "1<KB>1<KB>", Verdict::Beyond, "1<KB>"},
    {"command refused", AnswerKind::Command, "<KB31>", "<KS?>", Verdict::Refused, "<KS?>"},
    {"a read's answer inside a command's text", AnswerKind::Command, "<KB55>", "SKRIPT <KL00013> 1<KB>",
     Verdict::Beyond, "SKRIPT <KL00013> 1<KB>"},
    // A read's answer whose length field was damaged, another command's answer run in behind it.
    {"a broken read's head before a command's text", AnswerKind::Command, "<KB55>", "<KLxx0110>1<KB>",
     Verdict::Beyond, "<KLxx0110>1<KB>"},
    {"lower-case value acknowledged behind a copy", AnswerKind::LowerValue, "A B", "<Ks&><Ks>",
     Verdict::AckWithStray, "<Ks>"},
    {"lower-case value acknowledged, a piece of an answer behind it", AnswerKind::LowerValue, "A B",
     "<Ks><KL00", Verdict::Beyond, ""},
    {"lower-case value refused", AnswerKind::LowerValue, "A B", "<KS?>", Verdict::Refused, "<KS?>"},
    {"nothing yet", AnswerKind::Read, "<KL0008>", "", Verdict::Incomplete, ""},
};

TEST(AnswerShape, TellsAnAnswerFromASignOfLostStep)
{
    for (const ShapeCase &c : kCases) {
        SCOPED_TRACE(c.what);
        const Reading r = readAnswer(c.kind, QString::fromLatin1(c.frame), QString::fromLatin1(c.text));
        EXPECT_EQ(int(r.verdict), int(c.verdict));
        if (c.verdict == Verdict::Answer || c.verdict == Verdict::Refused ||
            c.verdict == Verdict::AckWithStray) {
            EXPECT_EQ(r.answer, QString::fromLatin1(c.answer));
        }
    }
}

// What stands before a known answer: the first piece of an answer whose rest is still to come, or
// only whole answers and bytes that begin none.
TEST(AnswerShape, TellsAFrameLeftOpen)
{
    const struct {
        const char *text;
        bool open;
    } cases[] = {
        {"", false},
        {"<KL0", true},         // a read's first piece
        {"<KL00017", true},     // all but its closing character
        {"<", true},            // no more than the opening character
        {"<KL00017><KS", true}, // a whole answer, then a piece of another
        {"<KL00017>", false},   // a whole answer
        {"0017>", false},       // the rest of an earlier answer: it has come
        {"M1R<KB>", false},     // a command's answer
        {"#y", false},          // bytes that begin no answer
        {"<KS?><KS&>", false},  // whole acknowledgements
    };
    for (const auto &c : cases)
        EXPECT_EQ(leavesFrameOpen(QString::fromLatin1(c.text)), c.open) << c.text;
}

// The start of an answer that ends what one look at the line took, and the rest the next look takes:
// together one whole answer.
TEST(AnswerShape, KeepsTheStartOfAnAnswerForItsRest)
{
    const struct {
        const char *text;
        const char *piece;
        const char *rest; // what makes it whole
    } cases[] = {
        {"<KS><KL00", "<KL00", "011>"},       // behind a whole answer
        {"<KL0005ab<c", "<KL0005ab<c", "d>"}, // a "<" inside a read's value is part of it
        {"<KL0001", "<KL0001", "1>"},         // the length field not yet whole
        {"12.12.2026<K", "<K", "B>"},         // a command's closing "<KB>"
        {"<KS", "<KS", "&>"},                 // an acknowledgement
        {"<", "<", "KS?>"},                   // the opening character alone
        {"<KL00<KS&>", "", ""},               // a broken head, then a whole answer: nothing is open
        {"<KL00a", "", ""},                   // a length field that is no number
        {"<KL0003T1V>", "", ""},              // whole
        {"<X", "", ""},                       // begins no answer
    };
    for (const auto &c : cases) {
        const QString piece = openAnswerPiece(QString::fromLatin1(c.text));
        EXPECT_EQ(piece, QString::fromLatin1(c.piece)) << c.text;
        if (!piece.isEmpty()) {
            EXPECT_EQ(leadingWholeAnswerLength(piece + QString::fromLatin1(c.rest)),
                      piece.size() + qsizetype(qstrlen(c.rest)))
                << c.text;
        }
    }
}

// A read's answer whose length field is garbled (the value longer or shorter than it says, or the field
// no number) is still a read's answer: it counts wherever it comes (an answer owed to no frame, not stray
// bytes), and its start waits for its closing ">" as any answer's does.
TEST(AnswerShape, CountsAGarbledReadAnswerAsARead)
{
    const struct {
        const char *text;
        QList<Shape> shapes;
    } cases[] = {
        {"<KL00041500X>", {Shape::Read}},           // one character more than "0004" says
        {"<KL0003a>bX>", {Shape::Read}},            // a ">" inside the value
        {"5000;<KL00041500X>5001;", {Shape::Read}}, // inside stream values
        {"<KL0003000><KL00041500X>", {Shape::Read, Shape::Read}},
        {"<KL0003abc<KS>", {Shape::Acknowledgement}}, // a head another answer breaks off
        {"<KL0004a>", {}},                            // three fewer: its rest may still come
        {"<KLxx03abc>", {Shape::Read}},               // a length field that is no number
        {"<KL000>", {Shape::Read}},                   // an empty value's, one short: a digit lost
        {"<KL000><KS>", {Shape::Read, Shape::Acknowledgement}},
        {"#y<KL000>#y", {Shape::Read}},
        {"<KLxx<KS>", {Shape::Acknowledgement}}, // a broken head another answer breaks off
        {"<KL00041500>", {Shape::Read}},         // whole as it should be
        // One character fewer than its field says.
        {"<KL0004150><KL0006123456>", {Shape::Read, Shape::Read}},
        {"<KL0004150>5001;", {Shape::Read}},
        {"<KL0004150>", {Shape::Read}}, // one fewer, closed: told at once
    };
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(shapesOfAnswers(text), c.shapes) << c.text;
        EXPECT_EQ(wholeAnswers(text), c.shapes.size()) << c.text;
    }
    EXPECT_EQ(openAnswerPiece(QStringLiteral("5000;<KL00041500X")), QStringLiteral("<KL00041500X"));
    EXPECT_EQ(leadingWholeAnswerLength(QStringLiteral("<KL00041500X>5001;")), 13);
    EXPECT_EQ(openAnswerPiece(QStringLiteral("<KL0004150>")), QString());
    EXPECT_EQ(openAnswerPiece(QStringLiteral("<KL0004a>")), QStringLiteral("<KL0004a>"));
    EXPECT_EQ(leadingWholeAnswerLength(QStringLiteral("<KL0004150><KS>")), 11);
    // The empty value's answer in two looks: its start waits for the rest, which makes it whole.
    EXPECT_EQ(openAnswerPiece(QStringLiteral("<KL000")), QStringLiteral("<KL000"));
    EXPECT_EQ(leadingWholeAnswerLength(QStringLiteral("<KL000>")), 7);
}

// The answers a text holds as text, beside their shapes: what the connect names of answers owed to no
// frame, without the exchange's own answer or stray bytes around them.
TEST(AnswerShape, TellsTheTextOfEachAnswer)
{
    const struct {
        const char *text;
        QStringList texts;
    } cases[] = {
        {"<KL000263>1<KB>", {"<KL000263>", "1<KB>"}},
        {"V1.01.23<KB><KL000263>", {"V1.01.23<KB>", "<KL000263>"}},
        {"#y<KL000263>#y", {"<KL000263>"}},
        {"<KS><KS?><KL0003000>", {"<KS>", "<KS?>", "<KL0003000>"}},
        {"<KL0004a>", {}},
        {"", {}},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(textsOfAnswers(text), c.texts) << c.text;
        EXPECT_EQ(textsOfAnswers(text).size(), shapesOfAnswers(text).size()) << c.text;
    }
}

} // namespace
} // namespace sv::link
