#include "mainwindow/frmLoadIndicator.h"

#include "ui/FixedDialog.h"
#include "ui/Twips.h"

#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "mainwindow/Pictures.h"
#include "ui/ApplyLanguage.h"
#include "ui/QtTranslations.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace sv {

QSize frmLoadIndicator::pictureSize()
{
    return {px(4515), px(2050)};
}

frmLoadIndicator::frmLoadIndicator(QWidget *parent)
    // A title and no buttons in it: neither minimise, maximise nor close.
    : QDialog(parent, fixedDialogFlags(CloseBox::None))
{
    setObjectName(QStringLiteral("frmLoadIndicator"));
    setModal(true);
    setProperty("textId", 3960);
    setWindowTitle(uiText(3960, 0));
    setFixedSize(px(4515), px(2070));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(px(120), px(80), px(4245), px(1455));

    // Index, caption and top as designed: on screen Quintor comes first.
    struct Option {
        const char *caption;
        int top;
    };
    const Option options[] = {{" Tolva", 525}, {" Meridal", 810}, {" Quintor", 240}, {" Sarvent", 1080}};
    for (int i = 0; i < 4; ++i) {
        auto *option = new QRadioButton(QString::fromLatin1(options[i].caption), Frame1);
        option->setObjectName(QStringLiteral("Option1_%1").arg(i));
        option->setGeometry(px(120), px(options[i].top), px(3375), px(255) + 2);
        connect(option, &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
        Option1[i] = option;
    }

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(px(1560), px(1600), px(1215), px(375));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmLoadIndicator::cmdOK_Click);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(QRect(QPoint(0, 0), pictureSize()));
    Picture1->setPixmap(startPicture(Picture1->size()));
    // The picture fills the label and, once shown, the whole chooser: what lies under it is never
    // painted.
    Picture1->setAttribute(Qt::WA_OpaquePaintEvent);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Form_Load();
}

void frmLoadIndicator::Form_Load()
{
    Picture1->lower();
    Picture1->hide();
    updateOk();

    SharedState &s = state();
    bool ok = false;
    const QString indicator = readSetting(key::Indicator);
    const int model = indicator.trimmed().toInt(&ok);
    if (!ok) {
        uiHost().messageBox(
            QStringLiteral("Type mismatch: the setting \"Indicator\" holds \"%1\".").arg(indicator));
        return;
    }
    s.gintIndicatorID = model;
    const QString language = readSetting(key::Languages);
    const int languageNr = language.trimmed().toInt(&ok);
    if (!ok) {
        uiHost().messageBox(
            QStringLiteral("Type mismatch: the setting \"Languages\" holds \"%1\".").arg(language));
        return;
    }
    s.gintLanguageNr = languageNr;
    applyQtTranslations(s.gintLanguageNr);
    ApplyLanguage(this, s.gintLanguageNr);

    if (model >= 1 && model <= 4) {
        Option1[model - 1]->setChecked(true);
        // The keys start on the ticked model (the first in the tab order may be another): the arrows
        // move from it and Space keeps it.
        Option1[model - 1]->setFocus();
    }
    updateOk();
}

void frmLoadIndicator::Option1_Click(int index)
{
    state().gintIndicatorID = index + 1;
    updateOk();
}

void frmLoadIndicator::updateOk()
{
    // A model outside 1..4 (a hand-edited setting) must never start an empty program.
    const int model = state().gintIndicatorID;
    cmdOK->setEnabled(model >= 1 && model <= 4);
}

void frmLoadIndicator::cmdOK_Click()
{
    if (!cmdOK->isEnabled())
        return;
    m_starting = true;
    cmdOK->setEnabled(false);
    uiHost().setBusyCursor(true);

    setFixedHeight(Picture1->height());
    Picture1->show();
    Picture1->raise();
    setWindowTitle(uiText(3950));
    repaint();
    QCoreApplication::processEvents();

    m_result = InitApplication();
    if (m_result != InitResult::Ok) {
        // Reported already; the caller ends the program instead of opening an empty window.
        uiHost().setBusyCursor(false);
        done(QDialog::Rejected);
        return;
    }
    if (m_prepare)
        m_prepare();
    done(QDialog::Accepted);
    if (m_show)
        m_show();
    QCoreApplication::processEvents();
    uiHost().setBusyCursor(false);
}

void frmLoadIndicator::closeEvent(QCloseEvent *event)
{
    // The window asks for no close box. A window manager that shows one all the same (some keep it
    // whatever a window asks) must not offer a button that does nothing: before OK it leaves the
    // program, which has opened nothing yet; once the start-up runs, nothing stops it.
    if (m_starting) {
        event->ignore();
        return;
    }
    event->accept();
    done(QDialog::Rejected);
}

} // namespace sv
