#include "mainwindow/frmProtocol.h"

#include "ui/Twips.h"

#include "core/SharedState.h"
#include "ui/ApplyLanguage.h"
#include "ui/FixedPitchFont.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

namespace sv {

frmProtocol::frmProtocol(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmProtocol"));
    setProperty("textId", 100);
    setModal(true);
    setFixedSize(px(6855), px(7080));

    rtbProtocol = new QTextEdit(this);
    rtbProtocol->setObjectName(QStringLiteral("rtbProtocol"));
    rtbProtocol->setReadOnly(true);
    // The blocks are laid out in lines and dashes; wrapping would break them up. Their columns are
    // aligned by tabs, which line up only in a fixed-pitch font.
    rtbProtocol->setLineWrapMode(QTextEdit::NoWrap);
    rtbProtocol->setFont(fixedPitchFont());
    rtbProtocol->setTabStopDistance(8 * rtbProtocol->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    rtbProtocol->setGeometry(px(120), px(120), px(6615), px(6255));

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setGeometry(width() - px(120) - px(1215), px(6480), px(1215), px(375));
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    ApplyLanguage(this, state().gintLanguageNr);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void showProtocolWindow(QWidget *owner, const QString &text)
{
    frmProtocol window(owner);
    // CR LF would show as two line breaks.
    window.rtbProtocol->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    window.exec();
}

} // namespace sv
