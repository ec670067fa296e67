// Thin adapters that let the headless helpers (core/Helpers.h) work on real widgets: a QLineEdit as
// a text box, a QComboBox or QListWidget as a list of item data (Qt::UserRole), and the numeric key
// filter installed on a QLineEdit.
#pragma once

#include "core/Helpers.h"

#include <QObject>

class QComboBox;
class QLineEdit;
class QListWidget;

namespace sv {

class LineEditAccess : public TextBoxAccess {
public:
    explicit LineEditAccess(QLineEdit *edit) : m_edit(edit) {}
    QString text() const override;
    int selectionStart() const override;
    int selectionLength() const override;

private:
    QLineEdit *m_edit;
};

class ComboBoxAccess : public ItemDataListAccess {
public:
    explicit ComboBoxAccess(QComboBox *box) : m_box(box) {}
    int count() const override;
    qint64 itemData(int index) const override;
    int currentIndex() const override;
    void setCurrentIndex(int index) override;

private:
    QComboBox *m_box;
};

class ListWidgetAccess : public ItemDataListAccess {
public:
    explicit ListWidgetAccess(QListWidget *list) : m_list(list) {}
    int count() const override;
    qint64 itemData(int index) const override;
    int currentIndex() const override;
    void setCurrentIndex(int index) override;

private:
    QListWidget *m_list;
};

void SelectItemByData(qint64 value, QComboBox *box);
void SelectItemByData(qint64 value, QListWidget *list);

// Runs NumericKeyFilter on every key typed into the line edit, swallows the keys it drops and types
// the character it turned a key into. maxLength is the box's typing limit (ui/TypingLimit.h), a sign
// and a separator not counted.
// Keys that type no character (arrows, Delete, Home, Tab, Escape) are not filtered, nor the box's
// editing keys (select all, copy, cut, paste, undo, redo). A text that enters otherwise than by a key
// (a paste, a drop) is judged as typing it would be, character by character, and refused whole when
// the filter would drop or change any of it. The filter is a child of the edit and goes with it.
class NumericKeyFilterObject : public QObject {
    Q_OBJECT
public:
    NumericKeyFilterObject(QLineEdit *edit, bool allowDecimal, bool allowNegative, int maxLength);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    bool m_allowDecimal;
    bool m_allowNegative;
};

NumericKeyFilterObject *installNumericKeyFilter(QLineEdit *edit, bool allowDecimal, bool allowNegative,
                                                int maxLength);

} // namespace sv
