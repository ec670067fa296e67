/*
 * Joins a static parameter table and one check box into a page; the object name chkLicht ties
 * them, so it must stay the same in both.
 */
#include "pages/housekeeping/frmLicht.h"

#include "pages/common/PageLayout.h"
#include "pages/common/PageRegistry.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace sv {

const PageDefinition &frmLicht::pageDefinition()
{
    // Built on the first call and shared from then on; the constructor can pass it to the base
    // class because no page object is needed.
    static const PageDefinition d{
        .form = QStringLiteral("frmLicht"),
        .areaTable = QStringLiteral("tblKon_Licht"),
        .valueArray = QStringLiteral("gvarKonLicht"),
        .updateCommands = {{QStringLiteral("B9"), QStringLiteral("Hinterleuchtung Aktualisierung")}},
        .policy = PagePolicy::area(),
        .params = {{.column = 5,
                    .addressId = QStringLiteral("165"),
                    .valueControl = QStringLiteral("chkLicht")}},
        .readProgressMaximum = 2,
        .writeProgressMaximum = 3,
    };
    return d;
}

frmLicht::frmLicht(QWidget *parent) : AreaPage(pageDefinition(), parent)
{
    auto *outer = new QVBoxLayout(addAreaTab(1240));
    auto *frame = layout::frame("Frame1");
    frame->setTitle(QString());
    auto *inner = new QVBoxLayout(frame);
    inner->addWidget(layout::checkBox("chkLicht", 1250));
    outer->addWidget(frame);
    // Takes the spare height, so the frame stays at the top.
    outer->addStretch(1);
}

void registerBacklightPage()
{
    // Each call of the lambda makes a new page without a parent.
    registerPage(QStringLiteral("frmLicht"), [] { return new frmLicht; });
}

} // namespace sv
