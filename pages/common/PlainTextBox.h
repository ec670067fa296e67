// Multi-line text boxes whose text the page sets and takes as one value: PlainTextBox (a remark, a
// script) and MiddleDotEdit, which shows every blank of text the indicator keeps with blanks as a
// middle dot. The value has its line breaks as CR LF, as the indicator and the database hold them;
// the length limit counts the value's characters; edited() tells the user's changes apart from the
// values the program sets.
#pragma once

#include <QPlainTextEdit>

class QKeyEvent;
class QMimeData;

namespace sv {

class PlainTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit PlainTextBox(QWidget *parent = nullptr);

    // Sets the text from the program: no edited() for it.
    void setValue(const QString &value);
    QString value() const;
    // Characters of the value.
    int length() const;
    // Where the caret stands (the end of a selection), counted in characters of the value.
    int caretPosition() const;
    // At most this many characters can be typed or pasted; 0: no limit. Values the program sets
    // are taken whole.
    void setMaxLength(int length) { m_maxLength = length; }
    int maxLength() const { return m_maxLength; }

signals:
    void edited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    // The value as the box shows it, and the shown text as the value.
    virtual QString shownForm(const QString &value) const;
    virtual QString valueForm(const QString &shown) const;

private:
    // Characters of the value that may still come in place of the selection; -1: no limit.
    int room() const;

    bool m_settingValue = false;
    int m_maxLength = 0;
};

class MiddleDotEdit : public PlainTextBox {
    Q_OBJECT
public:
    static constexpr char16_t MiddleDot = 0x00B7; // Windows-1252 character 183

    explicit MiddleDotEdit(QWidget *parent = nullptr);

    // Blanks as middle dots, and back.
    static QString withDots(const QString &text);
    static QString withBlanks(const QString &text);

protected:
    // A typed blank comes in as a middle dot; a pasted one stays a blank until it is stored.
    void keyPressEvent(QKeyEvent *event) override;
    QString shownForm(const QString &value) const override;
    QString valueForm(const QString &shown) const override;
};

} // namespace sv
