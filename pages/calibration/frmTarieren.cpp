#include "pages/calibration/frmTarieren.h"
#include "pages/calibration/WFParameters.h"

#include "core/link/BusyGate.h"
#include "core/link/ProtocolPause.h"
#include "pages/common/ListFiller.h"
#include "pages/common/PageLayout.h"
#include "pages/common/PageRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace sv {

frmTarieren::frmTarieren(QWidget *parent) : AreaPage(wf::taringDefinition(), parent)
{
    auto *outer = new QVBoxLayout(addAreaTab(1910));
    auto *frame = layout::frame("Frame1");
    auto *grid = new QGridLayout(frame);
    layout::addRow(grid, layout::list("cboAnzahlTaraSpeicher"), layout::label("lblAnzahlTaraSpeicher", 1920));
    // Tristate: a setting whose read failed or that was stored without a value shows grey and is
    // not written, rather than going out as "off".
    for (auto [name, textId] :
         {std::pair{"chkAutoLoeschen", 1930}, std::pair{"chkAtotaraAktivieren", 1940}}) {
        QCheckBox *box = layout::checkBox(name, textId);
        box->setTristate(true);
        layout::addWide(grid, box);
    }
    grid->setColumnStretch(1, 1);
    outer->addWidget(frame);
    outer->addStretch(1);
}

void frmTarieren::preparePage()
{
    auto *memories = control<QComboBox>("cboAnzahlTaraSpeicher");
    fillFixedList(memories, {{"1", 0}, {"2", 1}});
    memories->setCurrentIndex(0);
}

bool frmTarieren::beforeWrite()
{
    // A moment for what is pending (an edit just made), and the focus away from the edited field.
    link::protocolPause(1);
    link::BusyGate::processEvents();
    rtfBeschreibung->setFocus();
    return true;
}

void registerTaringPage()
{
    registerPage(QStringLiteral("frmTarieren"), [] { return new frmTarieren; });
}

} // namespace sv
