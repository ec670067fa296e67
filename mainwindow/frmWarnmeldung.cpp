/*
 * Asks the user for one of three answers and does not let go without one. A button click runs
 * answer(), which stores the value in the shared state, sets m_answered and ends the modal loop;
 * showWarnmeldung() then reads the value back from that state. Until m_answered is set,
 * closeEvent() turns every close request away.
 */
#include "mainwindow/frmWarnmeldung.h"

#include "ui/Twips.h"

#include "core/SharedState.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace sv {

namespace {

} // namespace

frmWarnmeldung::frmWarnmeldung(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmWarnmeldung"));
    setModal(true);
    setWindowTitle(QStringLiteral("Name des Dialogfeldes"));
    setFixedSize(px(4365), px(3210));

    imgWarning = new QLabel(this);
    imgWarning->setObjectName(QStringLiteral("imgWarning"));
    imgWarning->setGeometry(px(120), px(120), px(495), px(495));
    imgWarning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(imgWarning->size()));

    lblWarnmeldung = new QLabel(this);
    lblWarnmeldung->setObjectName(QStringLiteral("lblWarnmeldung"));
    lblWarnmeldung->setGeometry(px(840), px(120), px(3255), px(2055));
    lblWarnmeldung->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblWarnmeldung->setWordWrap(true);

    struct Button {
        QPushButton **member;
        const char *name;
        const char *text;
        int answer;
        int left;
    };
    // Positions are in twips: each button is 1335 wide, so the first ends at 1440 and the next
    // starts at 1500, a gap of 60.
    const Button buttons[] = {{&cmdStandard, "cmdStandard", "Standard", WarnStandard, 105},
                              {&cmdIgnorieren, "cmdIgnorieren", "Ignorieren", WarnIgnore, 1500},
                              {&cmdWiederholen, "cmdWiederholen", "Wiederholen", WarnRepeat, 2895}};
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromLatin1(b.text), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setGeometry(px(b.left), px(2400), px(1335), px(375));
        // Keeps Qt from making one of the buttons the default, where a stray Enter would choose an
        // answer.
        button->setAutoDefault(false);
        const int value = b.answer;
        connect(button, &QPushButton::clicked, this, [this, value] { answer(value); });
        *b.member = button;
    }
}

void frmWarnmeldung::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QApplication::beep();
}

void frmWarnmeldung::answer(int value)
{
    state().gintWarnAnswer = value;
    m_answered = true;
    // WarnRepeat is 0, the same number as QDialog::Rejected, so the dialog result must not be read
    // as accepted or cancelled.
    done(value);
}

void frmWarnmeldung::closeEvent(QCloseEvent *event)
{
    if (m_answered)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

int showWarnmeldung(QWidget *owner, const QString &message)
{
    frmWarnmeldung dialog(owner);
    dialog.lblWarnmeldung->setText(message);
    dialog.exec();
    // Valid because answer() writes the state before exec() can return.
    return state().gintWarnAnswer;
}

} // namespace sv
