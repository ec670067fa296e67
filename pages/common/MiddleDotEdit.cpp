#include "pages/common/MiddleDotEdit.h"

#include "core/images/ImageText.h"
#include "pages/common/WireTextGuard.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocumentFragment>

namespace sv {

namespace {

// QPlainTextEdit keeps a line break as one paragraph separator.
QString withCrLf(QString plain)
{
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return plain.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

} // namespace

int countedLength(const QString &text)
{
    const QString unified = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return int(unified.size() + unified.count(QLatin1Char('\n')));
}

MiddleDotEdit::MiddleDotEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingText)
            emit textEdited();
    });
}

QString MiddleDotEdit::text() const
{
    return withCrLf(toPlainText());
}

void MiddleDotEdit::setText(const QString &text)
{
    m_settingText = true;
    setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    m_settingText = false;
}

int MiddleDotEdit::length() const
{
    return countedLength(toPlainText());
}

int MiddleDotEdit::countedSelection() const
{
    return countedLength(textCursor().selection().toPlainText());
}

int MiddleDotEdit::caretPosition() const
{
    const QTextCursor cursor = textCursor();
    const int end = std::max(cursor.position(), cursor.anchor());
    // Every block before the caret's block ends with a line break that counts two.
    return end + document()->findBlock(end).blockNumber();
}

bool MiddleDotEdit::passesLimit(const QString &entering) const
{
    if (m_maxLength < 0)
        return false;
    const int after = length() - countedSelection() + countedLength(entering);
    // A text above its limit (the program's) may still be replaced by a shorter one.
    return after > m_maxLength && after > length();
}

void MiddleDotEdit::keyPressEvent(QKeyEvent *event)
{
    emit caretReported(caretPosition());
    const bool plainKey = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QString typed = lineBreak ? QStringLiteral("\n") : event->text();
    if (!isReadOnly() && refusesEnteringText(this, typed)) {
        event->accept(); // a character the indicator could not receive
        return;
    }
    if (isReadOnly() || !plainKey || (!lineBreak && (typed.isEmpty() || !typed.at(0).isPrint()))) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (passesLimit(typed)) {
        event->accept(); // the text would grow past its limit
        return;
    }
    if (typed == QLatin1String(" ") && m_blanksAsDots) {
        insertPlainText(QString(QChar(images::kMiddleDot)));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MiddleDotEdit::keyReleaseEvent(QKeyEvent *event)
{
    QPlainTextEdit::keyReleaseEvent(event);
    emit caretReported(caretPosition());
}

void MiddleDotEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    emit caretReported(caretPosition());
}

void MiddleDotEdit::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    emit caretReported(caretPosition());
}

void MiddleDotEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    // Only a typed blank becomes a dot: what arrives without a key press keeps its blanks.
    QString text = source->text();
    // A text with a character the indicator could not receive is refused as a whole.
    if (refusesEnteringText(this, text))
        return;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // One that would pass the limit too, as a text box refuses it: a cut text would go to the
    // indicator without a word.
    if (!text.isEmpty() && !passesLimit(text))
        insertPlainText(text);
}

void MiddleDotEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString committed = event->commitString();
    if (committed.isEmpty() || (!refusesEnteringText(this, committed) && !passesLimit(committed))) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // The composition ends without its text; the text stays as it was, which is no edit.
    QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
    m_settingText = true;
    QPlainTextEdit::inputMethodEvent(&withoutCommit);
    m_settingText = false;
    event->accept();
}

} // namespace sv
