#include "pages/calibration/frmSummieren.h"
#include "pages/calibration/WFParameters.h"

#include "pages/common/ListFiller.h"
#include "pages/common/PageLayout.h"
#include "pages/common/PageRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace sv {

frmSummieren::frmSummieren(QWidget *parent) : AreaPage(wf::totalisingDefinition(), parent)
{
    auto *outer = new QVBoxLayout(addAreaTab(1860));
    auto *frame = layout::frame("Frame1");
    auto *grid = new QGridLayout(frame);
    // Tristate: a setting the page holds no value for shows grey instead of "off".
    for (auto [name, textId] : {std::pair{"chkAutoZwischenSummenDruck", 1870},
                                std::pair{"chkAutoLoeschen", 1880}, std::pair{"chkTaraSpeicher", 1890}}) {
        QCheckBox *box = layout::checkBox(name, textId);
        box->setTristate(true);
        layout::addWide(grid, box);
    }
    layout::addRow(grid, layout::list("cboAnzModus"), layout::label("lblAnzModus", 1900));
    grid->setColumnStretch(1, 1);
    outer->addWidget(frame);
    outer->addStretch(1);
}

void frmSummieren::preparePage()
{
    // No entry is selected here; the load that follows selects the stored mode.
    fillListFromTable(control<QComboBox>("cboAnzModus"), objectName());
}

void registerTotalisingPage()
{
    registerPage(QStringLiteral("frmSummieren"), [] { return new frmSummieren; });
}

} // namespace sv
