/*
 * Translates between the text a box shows, with single line feeds, and its value with CR LF.
 * Length, caret and limit are all counted through the virtual valueForm, so they hold for
 * MiddleDotEdit too, which only overrides the two conversions and the typed blank. Typed and
 * pasted text asks room() first; setValue does not.
 */
#include "pages/common/PlainTextBox.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

namespace sv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A selection's text has its paragraph breaks as U+2029.
QString selectionText(const QTextCursor &cursor)
{
    return cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// Keys such as Backspace carry a control character as text. They do not count as typing, so a full
// box can still be edited.
bool typesText(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    return c.isPrint() || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

} // namespace

PlainTextBox::PlainTextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText signals textChanged before it returns, so the flag in setValue covers
        // exactly the program's own change.
        if (!m_settingValue)
            emit edited();
    });
}

void PlainTextBox::setValue(const QString &value)
{
    m_settingValue = true;
    setPlainText(shownForm(value));
    m_settingValue = false;
}

QString PlainTextBox::value() const
{
    return valueForm(toPlainText());
}

int PlainTextBox::length() const
{
    return int(value().size());
}

int PlainTextBox::caretPosition() const
{
    // With "a", a break and "b", a caret at the end stands at 3 in the box and at 4 in the value.
    return int(valueForm(toPlainText().left(textCursor().selectionEnd())).size());
}

QString PlainTextBox::shownForm(const QString &value) const
{
    // CR LF goes first; replacing single CRs first would turn each pair into two breaks.
    return QString(value).replace(kCrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString PlainTextBox::valueForm(const QString &shown) const
{
    return QString(shown).replace(QLatin1Char('\n'), kCrLf);
}

int PlainTextBox::room() const
{
    if (m_maxLength <= 0)
        return -1;
    const int selected = int(valueForm(selectionText(textCursor())).size());
    // The selection counts as free because the new text replaces it: limit 10, length 9 and 2
    // selected leave 3. A value set beyond the limit gives 0, as a negative result would read as
    // no limit.
    return std::max(0, m_maxLength - (length() - selected));
}

void PlainTextBox::keyPressEvent(QKeyEvent *event)
{
    if (typesText(event)) {
        const bool lineBreak = event->text() == QLatin1String("\r") || event->text() == QLatin1String("\n");
        // Enter needs two characters of the value, so it is refused when only one is left.
        const int needed = lineBreak ? int(kCrLf.size()) : int(valueForm(event->text()).size());
        const int left = room();
        if (left >= 0 && needed > left) {
            event->accept(); // full: the key is swallowed
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void PlainTextBox::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    // Only the line breaks are made the box's own: a pasted blank stays a blank.
    QString text = PlainTextBox::shownForm(source->text());
    const int left = room();
    if (left >= 0) {
        // As much of the pasted text as fits, never half a line break.
        while (!text.isEmpty() && valueForm(text).size() > left)
            text.chop(1);
    }
    insertPlainText(text);
}

// ------------------------------------------------------------------ middle dots

MiddleDotEdit::MiddleDotEdit(QWidget *parent) : PlainTextBox(parent)
{
    // Blanks and dots line up in a fixed-pitch font.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

QString MiddleDotEdit::withDots(const QString &text)
{
    return QString(text).replace(QLatin1Char(' '), QChar(MiddleDot));
}

QString MiddleDotEdit::withBlanks(const QString &text)
{
    return QString(text).replace(QChar(MiddleDot), QLatin1Char(' '));
}

void MiddleDotEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->text() == QLatin1String(" ")) {
        // The same key with another text goes through the base class, so the length limit applies
        // to it. Its accepted state is handed back to the real event.
        QKeyEvent dot(event->type(), event->key(), event->modifiers(), QString(QChar(MiddleDot)),
                      event->isAutoRepeat(), ushort(event->count()));
        PlainTextBox::keyPressEvent(&dot);
        event->setAccepted(dot.isAccepted());
        return;
    }
    PlainTextBox::keyPressEvent(event);
}

QString MiddleDotEdit::shownForm(const QString &value) const
{
    return withDots(PlainTextBox::shownForm(value));
}

QString MiddleDotEdit::valueForm(const QString &shown) const
{
    return withBlanks(PlainTextBox::valueForm(shown));
}

} // namespace sv
