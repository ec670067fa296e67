/*
 * Builds a modal dialog in which a tab strip switches between four panels stacked on one
 * rectangle. The constructor makes the widgets, connects the signals, installs the key filter and
 * then calls tbsOptions_Click() once to set the first state. From then on a mouse click and
 * Ctrl+Tab take the same path: the tab index changes, currentChanged fires and tbsOptions_Click()
 * rearranges picOptions. Tab index and array index must stay in step, as nothing else links a tab
 * to its panel.
 */
#include "mainwindow/frmOptions.h"

#include "ui/Twips.h"

#include "core/UiHost.h"

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>

namespace sv {

namespace {

const QRect kPanelRect(px(210), px(480), px(5685), px(3180));
// Where a panel that is not selected waits, out of view.
constexpr int kHiddenLeft = -20000;

} // namespace

frmOptions::frmOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptions"));
    setModal(true);
    setWindowTitle(QStringLiteral("Optionen"));
    setFixedSize(px(6150), px(4920));

    // The frame of the tab strip, drawn behind the panels.
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    // In twips the frame spans 105 to 6000 across and 420 to 3900 down, so the panels (210 to
    // 5895, 480 to 3660) lie wholly inside it.
    frame->setGeometry(px(105), px(420), px(5895), px(3480));

    tbsOptions = new QTabBar(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    tbsOptions->setDrawBase(false);
    tbsOptions->setExpanding(false);
    tbsOptions->move(px(105), px(120));

    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        tbsOptions->addTab(QStringLiteral("Gruppe ") + n);
        tbsOptions->setTabToolTip(i,
                                  QStringLiteral("Optionen für Gruppe ") + n + QStringLiteral(" festlegen"));

        auto *panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("picOptions_%1").arg(i));
        panel->setGeometry(kPanelRect);
        auto *sample = new QGroupBox(QStringLiteral("Beispiel ") + n, panel);
        sample->setObjectName(QStringLiteral("fraSample%1").arg(i + 1));
        sample->setGeometry(px(1890), px(360), px(2055), px(1785));
        picOptions[size_t(i)] = panel;
    }
    // No layout manages the strip, so it is sized by hand, and only now that the tab texts which
    // determine its size hint are in.
    tbsOptions->resize(tbsOptions->sizeHint());

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdApply = new QPushButton(QStringLiteral("Übernehmen"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    const int buttonTop = px(4140);
    cmdOK->setGeometry(px(1800), buttonTop, px(1335), px(375));
    cmdCancel->setGeometry(px(3255), buttonTop, px(1335), px(375));
    cmdApply->setGeometry(px(4710), buttonTop, px(1335), px(375));
    cmdOK->setDefault(true);

    // Connected after the loop on purpose: adding the first tab already emits currentChanged, and
    // tbsOptions_Click() would then run over panel pointers that are still null.
    connect(tbsOptions, &QTabBar::currentChanged, this, [this] { tbsOptions_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        uiHost().messageBox(
            QStringLiteral("Hier Code eingeben, um Optionen zu setzen und das Dialogfeld zu schließen!"));
        accept();
    });
    connect(cmdApply, &QPushButton::clicked, this, [] {
        uiHost().messageBox(
            QStringLiteral("Hier Code eingeben, um Optionen zu setzen, ohne das Dialogfeld zu schließen!"));
    });
    // Esc ends the dialog as Abbrechen does (QDialog's reject).
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Key preview: every control's key presses pass the window first.
    installEventFilter(this);
    // The search takes in nested children but only those that exist now, so a control created
    // after this loop would need its own filter for Ctrl+Tab to work from it.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    tbsOptions_Click();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmOptions::tbsOptions_Click()
{
    const int selected = tbsOptions->currentIndex();
    for (int i = 0; i < 4; ++i) {
        QWidget *panel = picOptions[size_t(i)];
        const bool shown = i == selected;
        panel->move(shown ? kPanelRect.left() : px(kHiddenLeft), kPanelRect.top());
        // A panel moved out of view still counts as visible to Qt; disabling it keeps the keyboard
        // focus from going there.
        panel->setEnabled(shown);
    }
}

bool frmOptions::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Tab && modifiers == Qt::ControlModifier) {
            // With four tabs, index 3 gives (3 + 1) % 4 = 0. Changing the index emits
            // currentChanged, which swaps the panels.
            tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + 1) % tbsOptions->count());
            // Consumes the key, so the focused control does not act on it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void showOptionsDialog(QWidget *owner)
{
    frmOptions dialog(owner);
    dialog.exec();
}

} // namespace sv
