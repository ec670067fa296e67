#include "mainwindow/frmPasswort.h"

#include "ui/FixedDialog.h"
#include "ui/Twips.h"

#include "core/Identification.h"
#include "core/SharedState.h"
#include "core/UiHost.h"
#include "core/link/ParameterAccess.h"
#include "core/link/Validation.h"
#include "pages/common/WireTextGuard.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>

namespace sv {

namespace {

constexpr int kPasswordLength = 6;

QFrame *etchLine(QWidget *parent, const char *name, const char *color, int y, int height)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    line->setStyleSheet(QStringLiteral("background-color: %1;").arg(QLatin1String(color)));
    line->setGeometry(px(120), y, px(2640 - 120), height);
    return line;
}

} // namespace

QString padDevicePassword(const QString &typed)
{
    return typed.leftJustified(kPasswordLength, QLatin1Char(' '));
}

frmPasswort::frmPasswort(QWidget *parent) : QDialog(parent, fixedDialogFlags())
{
    setObjectName(QStringLiteral("frmPasswort"));
    setWindowTitle(QStringLiteral("Passwort"));
    setModal(true);
    setFixedSize(px(2760), px(1500));

    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setGeometry(px(1440), px(120), px(1125), px(285));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // Six characters from the start: a longer text pasted into the box could not be padded.
    txtPassword->setMaxLength(kPasswordLength);
    txtPassword->installEventFilter(this);
    // The password goes to the indicator: a character Windows-1252 lacks is refused as it is typed or
    // pasted, as in every other box that feeds the indicator, instead of failing OK without a word.
    guardWireText(txtPassword);

    lblLabels_1 = new QLabel(QStringLiteral("&Passwort:"), this);
    lblLabels_1->setObjectName(QStringLiteral("lblLabels_1"));
    lblLabels_1->setGeometry(px(120), px(180), px(1080), px(270));
    lblLabels_1->setBuddy(txtPassword);

    // An etched separator: a grey line over a white one.
    Line1_0 = etchLine(this, "Line1_0", "#ffffff", px(720), 2);
    Line1_1 = etchLine(this, "Line1_1", "#808080", px(720), 1);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(px(120), px(960), px(1140), px(390));
    cmdOK->setDefault(true);

    cmdCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(px(1440), px(960), px(1140), px(390));
    cmdCancel->setAutoDefault(false);

    connect(cmdOK, &QPushButton::clicked, this, &frmPasswort::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPasswort::reject);
}

void frmPasswort::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // The identification has set the hourglass.
    uiHost().setBusyCursor(false);
    txtPassword->setFocus();
}

bool frmPasswort::eventFilter(QObject *watched, QEvent *event)
{
    // Setting the limit resets the text (and loses the selection), so only when it differs.
    if (watched == txtPassword && event->type() == QEvent::KeyPress &&
        txtPassword->maxLength() != kPasswordLength)
        txtPassword->setMaxLength(kPasswordLength);
    return QDialog::eventFilter(watched, event);
}

void frmPasswort::cmdOK_Click()
{
    SharedState &s = state();
    s.gstrDevicePassword = padDevicePassword(txtPassword->text());
    const QVariant answer =
        link::Get_VLCSRE(s.gvarStatus, QStringLiteral("B45"), s.gstrDevicePassword, link::OpCommandValue,
                         QStringLiteral("Passwort"), nullptr, nullptr, -1, 2, link::DtNone);
    // No valid answer: the user may try again or give up.
    if (link::isNullValue(answer))
        return;
    const QString text = answer.toString();
    if (text == QLatin1String("1")) {
        s.gblnPasswordOk = true;
        accept();
        return;
    }
    const QString tab = QStringLiteral("\t");
    const QStringList lines{
        QStringLiteral("Vorgang: ") + tab + tab + QStringLiteral("Passwort-Abfrage"),
        QStringLiteral("Parameter: ") + tab + QStringLiteral("Passwort"),
        QStringLiteral("Wert: ") + tab + tab + text,
        QStringLiteral("Beschreibung:") + tab + QStringLiteral("Ungültiges Passwort."),
        tab + tab + QStringLiteral("Bitte versuchen Sie es noch einmal!"),
    };
    uiHost().messageBox(lines.join(QStringLiteral("\r\n")), MsgButtons::Ok, MsgIcon::None,
                        QStringLiteral("Anmeldung"));
    txtPassword->setFocus();
    txtPassword->selectAll();
}

void frmPasswort::reject()
{
    state().gblnPasswordOk = false;
    QDialog::reject();
}

void installPasswordPrompt()
{
    setPasswordPrompt([] {
        frmPasswort dialog(QApplication::activeWindow());
        dialog.exec();
    });
}

} // namespace sv
