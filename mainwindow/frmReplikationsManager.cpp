/*
 * Lays out a window that shows the replica path from the shared state above a few options. No
 * signal is connected and no choice is written back, so whatever is ticked is gone when the window
 * closes.
 */
#include "mainwindow/frmReplikationsManager.h"

#include "core/SharedState.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sv {

frmReplikationsManager::frmReplikationsManager(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReplikationsManager"));
    setWindowTitle(QStringLiteral("Replikations Manager"));
    auto *lay = new QVBoxLayout(this);

    auto *path = new QGroupBox(QStringLiteral("Replikat"), this);
    auto *pathLay = new QVBoxLayout(path);
    // The path is copied once, here; a later change of gstrReplicaPath does not reach an open
    // window.
    auto *txtPath = new QLineEdit(state().gstrReplicaPath, path);
    txtPath->setObjectName(QStringLiteral("txtReplikat"));
    txtPath->setReadOnly(true);
    pathLay->addWidget(txtPath);
    lay->addWidget(path);

    auto *filter = new QGroupBox(QStringLiteral("Anzeige"), this);
    auto *filterLay = new QVBoxLayout(filter);
    for (const char *text : {"Nur freigegebene Konfigurationen", "Nur eigene Konfigurationen"})
        filterLay->addWidget(new QCheckBox(QString::fromUtf8(text), filter));
    lay->addWidget(filter);
    lay->addWidget(new QRadioButton(QStringLiteral("Nach dem Speichern sofort exportieren"), this));

    // Both buttons are part of the layout only.
    auto *buttons = new QDialogButtonBox(this);
    // A NoRole button makes the box emit rejected(), which is not connected to the dialog, so a
    // click leaves the window open.
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::NoRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::NoRole);
    lay->addWidget(buttons);
}

// Leaves out QDialog's handler on purpose, since that one turns Escape into reject() and Enter
// into a click on the default button.
void frmReplikationsManager::keyPressEvent(QKeyEvent *event)
{
    // Escape and Enter do not close it either.
    event->ignore();
}

void showReplikationsManager(QWidget *owner)
{
    frmReplikationsManager window(owner);
    window.exec();
}

} // namespace sv
