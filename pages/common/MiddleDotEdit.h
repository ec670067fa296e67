// A multi-line text editor for texts the indicator keeps with blanks (print texts, command blocks,
// the converter script): every blank typed shows and is kept as the middle dot "·" (a blank that
// arrives without a key press, pasted or dropped, stays a blank), a line break is CR LF and counts two
// characters, and the length limit counts the same way. A limit only stops what would make the text
// longer: keys that shorten it always pass, whatever the limit. What would pass the limit is refused
// whole however it enters (a key, a paste, a drop, an input method), as a text box refuses it: never
// cut. An editor whose text goes to the indicator refuses characters the wire cannot carry
// (WireTextGuard.h).
#pragma once

#include <QPlainTextEdit>

namespace sv {

class MiddleDotEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MiddleDotEdit(QWidget *parent = nullptr);

    // The text with CR LF line breaks.
    QString text() const;
    // Sets the text from the program (CR LF or LF breaks); no textEdited, the limit does not apply.
    void setText(const QString &text);
    // Characters as the indicator counts them: a line break counts two.
    int length() const;

    // -1: no limit.
    void setMaxLength(int length) { m_maxLength = length; }
    int maxLength() const { return m_maxLength; }

    // The end of the selection (the caret when nothing is selected), counted as length() counts.
    int caretPosition() const;

    // Off: blanks stay blanks (a free remark beside a script); on by default.
    void setBlanksAsDots(bool on) { m_blanksAsDots = on; }
    bool blanksAsDots() const { return m_blanksAsDots; }

signals:
    // The user changed the text (typing, pasting, cutting, undo); never a text set by the program.
    void textEdited();
    // The caret as a click, the focus arriving, a key going down (before it acts) or up (after)
    // leaves it.
    void caretReported(int position);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // Whether entering the text in place of the selection would leave the text longer than its
    // limit and longer than it was.
    bool passesLimit(const QString &entering) const;
    int countedSelection() const;

    int m_maxLength = -1;
    bool m_settingText = false;
    bool m_blanksAsDots = true;
};

// Counts a text as the indicator does: every line break (LF, or CR LF) two characters.
int countedLength(const QString &text);

} // namespace sv
