/*
 * Shows modal message boxes, with standard buttons or with texts the caller supplies, and switches
 * a busy cursor. The host's two box methods go through the free functions without a parent; these
 * prepare a box, run it and turn the clicked button back into an answer or an index. The busy
 * cursor and a running box share the application's stack of override cursors, so each push needs
 * its own pop.
 */
#include "ui/MessageBoxUiHost.h"
#include "ui/FixedDialog.h"
#include "ui/FixedPitchFont.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace sv {

void MessageBoxUiHost::setProgressRange(int minimum, int maximum)
{
    m_min = minimum;
    m_max = maximum;
}

MsgAnswer MessageBoxUiHost::messageBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                                       const QString &title, std::optional<MsgAnswer> defaultButton)
{
    return showMessageBox(nullptr, text, buttons, icon, title, defaultButton);
}

namespace {

QMessageBox::Icon boxIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Title, text and icon as every box of the program has them.
void prepareBox(QMessageBox &box, const QString &text, MsgIcon icon, const QString &title)
{
    // A fixed border like every dialog of the program (the box fixes its own size to its text).
    box.setWindowFlags(fixedDialogFlags());
    box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    // Our texts break lines with CR LF; a lone LF is what the box expects.
    box.setText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    box.setIcon(boxIcon(icon));
    if (text.contains(QLatin1Char('\t'))) {
        // The label is found by the object name Qt gives it inside the box; if no child has that
        // name, the box keeps its ordinary font and tabbed columns may not line up.
        if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            label->setFont(fixedPitchFont());
    }
}

// Runs the box with the arrow pointer, so it is readable while a busy cursor is set.
int runBox(QMessageBox &box)
{
    // Remembered from before exec(), so that the restore below runs exactly when this function has
    // pushed an arrow, whatever happens to the cursor while the box is open.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = box.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    return answer;
}

QMessageBox::StandardButton standardButton(MsgAnswer answer)
{
    switch (answer) {
    case MsgAnswer::Ok:
        return QMessageBox::Ok;
    case MsgAnswer::Cancel:
        return QMessageBox::Cancel;
    case MsgAnswer::Yes:
        return QMessageBox::Yes;
    case MsgAnswer::No:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

} // namespace

MsgAnswer showMessageBox(QWidget *parent, const QString &text, MsgButtons buttons, MsgIcon icon,
                         const QString &title, std::optional<MsgAnswer> defaultButton)
{
    QMessageBox box(parent);
    prepareBox(box, text, icon, title);
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Must follow setStandardButtons(): the default is looked up among the buttons the box already
    // has, and one it lacks is ignored.
    box.setDefaultButton(standardButton(defaultAnswer(buttons, defaultButton)));
    switch (runBox(box)) {
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    default:
        // Takes Ok and whatever matched no case above; in a box with Yes and No that counts as No
        // rather than as consent.
        return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
}

int showChoiceBox(QWidget *parent, const QString &text, const QStringList &buttons, int defaultIndex,
                  MsgIcon icon, const QString &title)
{
    QMessageBox box(parent);
    prepareBox(box, text, icon, title);
    QList<QAbstractButton *> added;
    for (int i = 0; i < buttons.size(); ++i) {
        // With three texts, indexes 0 and 1 accept and index 2 rejects; a single text is also the
        // last one and rejects.
        const bool last = i == buttons.size() - 1;
        QPushButton *button =
            box.addButton(buttons.at(i), last ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        if (i == defaultIndex)
            box.setDefaultButton(button);
        added << button;
    }
    if (!buttons.isEmpty())
        box.setEscapeButton(added.last());
    runBox(box);
    // The result of exec() says nothing useful about custom buttons, so the clicked one is looked
    // up by position. The index is -1 if it is not in the list, as with no texts given, where Qt
    // adds an OK button itself.
    return int(added.indexOf(box.clickedButton()));
}

int MessageBoxUiHost::choiceBox(const QString &text, const QStringList &buttons, int defaultIndex,
                                MsgIcon icon, const QString &title)
{
    return showChoiceBox(nullptr, text, buttons, defaultIndex, icon, title);
}

void MessageBoxUiHost::setBusyCursor(bool busy)
{
    // A repeated state must not reach the cursor stack: two calls with true and one with false
    // would otherwise leave a wait cursor behind.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace sv
