#include "pages/calibration/frmADWert.h"

#include "pages/calibration/frmWBJustage.h"
#include "ui/FixedDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sv {

frmADWert::frmADWert(frmWBJustage *page) : QDialog(page), m_page(page)
{
    setObjectName(QStringLiteral("frmADWert"));
    // The captions stand in German in every language.
    setWindowTitle(QStringLiteral("AD-Wert"));
    setWindowModality(Qt::ApplicationModal);

    auto *display = new QGroupBox;
    auto *displayLayout = new QVBoxLayout(display);
    txtADWert = new QLineEdit;
    txtADWert->setObjectName(QStringLiteral("txtADWert"));
    txtADWert->setReadOnly(true);
    QFont font = txtADWert->font();
    font.setPointSize(12);
    font.setBold(true);
    txtADWert->setFont(font);
    txtADWert->setBackgroundRole(QPalette::Button);
    displayLayout->addWidget(txtADWert);

    cmdOK = new QPushButton(QStringLiteral("Übernehmen"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Nothing to take over until this capture has shown a value: an earlier capture's value (of
    // another point, perhaps) must never be handed over.
    cmdOK->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("Abbrechen"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);

    auto *outer = new QHBoxLayout(this);
    outer->addWidget(display);
    outer->addLayout(buttons);

    // A fixed border: the window is as large as its contents, without minimise or maximise.
    makeFixedDialog(this);

    connect(cmdOK, &QPushButton::clicked, this, [this] {
        m_page->mblnOK = true;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // However the window goes (either button, the title bar), the capture is to end.
    connect(this, &QDialog::finished, this, [this] { m_page->mblnCancel = true; });
    m_page->mblnOK = false;
}

void frmADWert::showValue(const QString &value)
{
    txtADWert->setText(value);
    cmdOK->setEnabled(true);
}

} // namespace sv
