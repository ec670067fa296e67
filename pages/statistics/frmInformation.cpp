/*
 * Shows what the indicator reports about itself on three tabs whose fields are all disabled. One
 * table drives the page: it yields the parameter definitions and the read plan, and the
 * constructor looks its rows up again to pair fields with labels. The base page binds the plain
 * values itself, while the logbook has its own binding that hands the text to FillLogbook, which
 * rebuilds the grid. The text "00" stands for the empty logbook in setup, reset and clearing.
 * Control names tie the table, the layout and the indicator-dependent hiding together, so a rename
 * has to reach all three.
 */
#include "pages/statistics/frmInformation.h"

#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/link/Validation.h"
#include "pages/common/PageLayout.h"
#include "pages/common/PageRegistry.h"
#include "pages/statistics/Logbook.h"
#include "ui/Twips.h"
#include "ui/TypingLimit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace sv {

namespace {

// The one column with a hand-made binding: makeDefinition marks it Bind::Custom, and makeBinding
// answers that mark with the logbook grid.
constexpr int kLogbookColumn = 20;
const QString kLogbook = QStringLiteral("182");

// One value of the page. The picture is the index of the tab that shows it, the column is where
// the answer is kept, and the first letter of the id decides how it is asked for. Columns do not
// follow the table's order.
struct Row {
    int picture;
    int column;
    const char *id;
    const char *value;
    const char *state;
    int textId;
    bool plain; // DtPlain (else DtNone)
};
// In the order of the read.
constexpr Row kRows[] = {
    {0, 5, "B42", "txtGeraeteTyp", "lblGeraeteTyp", 960, false},
    {0, 19, "178", "txtRevNr", "lblRevNr", 970, false},
    {0, 6, "2", "txtFbrNr", "lblFbrNr", 980, true},
    {0, 7, "B43", "txtPlNr", "lblPlNr", 990, false},
    {0, 9, "179", "txtBootVer", "lblBootVer", 1000, false},
    {0, 8, "B44", "txtFirmware", "lblFirmware", 1010, false},
    {0, 10, "180", "txtSprache", "lblSprache", 1020, false},
    {0, 21, "B52", "txtFirmwareConverter", "lblFirmwareConverter", 1030, false},
    {1, 13, "114", "chkEichsiegel", "lblInfEichsiegel", 1040, true},
    {1, 23, "191", "txtEichsiegelNr", "lbleichsiegelNr", 1050, true},
    {1, kLogbookColumn, "182", "flgLogBuch", "fraLogBuch", 1060, false},
    {2, 14, "B30", "chkOptionUhr", "lblOptionUhr", 1160, false},
    {2, 15, "B31", "chkOptoinAlibi", "lblAlibi", 1120, false},
    {2, 16, "B32", "chkOptionAnalog", "lblOptionAnalog", 1150, false},
    {2, 17, "B34", "chkOptionProfibus", "lblOptionProfibus", 1140, false},
    {2, 18, "B33", "chkOptionEthernet", "lblOptionEthernet", 1130, false},
};

// Makes a parameter and a read step from the same row, so that id, column and picture agree in
// both lists. No write plan is filled.
PageDefinition makeDefinition()
{
    PageDefinition d{
        .form = QStringLiteral("frmInformation"),
        .areaTable = QStringLiteral("tblKon_Information"),
        .valueArray = QStringLiteral("gvarKonInformation"),
        .policy = PagePolicy::readOnlyDevice(),
        .readProgressMaximum = 18,
        .writeProgressMaximum = 3,
    };
    for (const Row &r : kRows) {
        // An id that starts with B is sent as a command, any other as a parameter read: "B42"
        // gives StepOp::Command, "178" gives StepOp::Read.
        const QString id = QString::fromLatin1(r.id);
        d.params.push_back({.column = r.column,
                            .addressId = id,
                            .valueControl = QString::fromLatin1(r.value),
                            .stateControl = QString::fromLatin1(r.state),
                            .types = {.all = r.plain ? link::DtPlain : link::DtNone},
                            .picture = r.picture,
                            .bind = r.column == kLogbookColumn ? Bind::Custom : Bind::Auto});
        // The identification's queries: their answers are kept like the parameters'.
        d.readPlan.push_back({.op = id.startsWith(QLatin1Char('B')) ? StepOp::Command : StepOp::Read,
                              .addressId = id,
                              .column = r.column,
                              .picture = r.picture});
    }
    return d;
}

} // namespace

const PageDefinition &frmInformation::pageDefinition()
{
    // Built on the first call and shared by all instances, so the returned reference stays valid
    // while pages come and go.
    static const PageDefinition d = makeDefinition();
    return d;
}

frmInformation::frmInformation(QWidget *parent) : AreaPage(pageDefinition(), parent)
{
    using namespace layout;
    // Finds a field's row by its control name. The name must be in kRows: falling out of the loop
    // reaches Q_UNREACHABLE, which is undefined behaviour rather than a reported error.
    auto rowOf = [](const char *value) -> const Row & {
        for (const Row &r : kRows)
            if (qstrcmp(r.value, value) == 0)
                return r;
        Q_UNREACHABLE();
    };
    // A disabled field with its label beside it.
    auto field = [&](QGridLayout *grid, const char *value) {
        const Row &r = rowOf(value);
        // The prefix picks the widget: "chkEichsiegel" becomes a check box, "txtRevNr" a text box.
        // Both branches are cast because the conditional operator needs one common type.
        QWidget *w = qstrncmp(value, "chk", 3) == 0 ? static_cast<QWidget *>(new QCheckBox)
                                                    : static_cast<QWidget *>(textBox(value, false));
        w->setObjectName(QLatin1String(value));
        w->setEnabled(false);
        addRow(grid, w, label(r.state, r.textId));
    };

    { // Information
        auto *outer = new QVBoxLayout(addAreaTab(930));
        // The qualification is needed: the new variable is already in scope in its own initialiser
        // and would hide the helper of the same name.
        auto *frame = layout::frame("fraInformation");
        frame->setTitle(QString());
        auto *grid = new QGridLayout(frame);
        for (const char *name : {"txtGeraeteTyp", "txtRevNr", "txtFbrNr", "txtPlNr", "txtBootVer",
                                 "txtFirmware", "txtSprache", "txtFirmwareConverter"})
            field(grid, name);
        grid->setColumnStretch(1, 1);
        outer->addWidget(frame);
        outer->addStretch(1);
    }
    { // Eich-Information
        auto *outer = new QVBoxLayout(addAreaTab(940));
        auto *seal = new QGridLayout;
        field(seal, "chkEichsiegel");
        field(seal, "txtEichsiegelNr");
        seal->setColumnStretch(1, 1);
        outer->addLayout(seal);
        auto *logbookFrame = frame("fraLogBuch", 1060);
        auto *logbookLayout = new QVBoxLayout(logbookFrame);
        // This row count is only a starting size, since FillLogbook sets it anew from the text.
        // The three columns are fixed, and FillLogbook relies on them.
        auto *grid = new QTableWidget(statistics::LogbookRows + 1, 3);
        grid->setObjectName(QStringLiteral("flgLogBuch"));
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        logbookLayout->addWidget(grid);
        outer->addWidget(logbookFrame, 1);
    }
    { // Optionen
        auto *outer = new QVBoxLayout(addAreaTab(950));
        auto *frame = layout::frame("fraOptHardware", 1110);
        auto *grid = new QGridLayout(frame);
        // The order on screen is independent of the read order, because each row is found by name.
        for (const char *name :
             {"chkOptoinAlibi", "chkOptionEthernet", "chkOptionProfibus", "chkOptionAnalog", "chkOptionUhr"})
            field(grid, name);
        grid->setColumnStretch(1, 1);
        outer->addWidget(frame);
        outer->addStretch(1);
    }
}

// Adapts the controls to the indicator in the shared state. Hiding and greying touch the widgets
// only: the definition and its read plan are the same for every indicator.
void frmInformation::preparePage()
{
    setTypingLimit(control<QLineEdit>("txtEichsiegelNr"), 6);
    switch (state().gintIndicatorID) {
    case 2:
    case 4:
        control<QWidget>("lblOptionUhr")->setEnabled(false);
        break;
    case 3:
        for (const char *name : {"txtFirmwareConverter", "lblFirmwareConverter", "chkOptionProfibus",
                                 "lblOptionProfibus", "chkOptionAnalog", "lblOptionAnalog"})
            control<QWidget>(name)->hide();
        break;
    default:
        break;
    }
    FillLogbook(QStringLiteral("00"));
}

std::unique_ptr<ValueBinding> frmInformation::makeBinding(const ParamDefinition &param)
{
    if (param.bind != Bind::Custom)
        return AreaPage::makeBinding(param);
    // The logbook: an empty text is the empty logbook; the column keeps the text as it came.
    auto *grid = control<QTableWidget>("flgLogBuch");
    return std::make_unique<CustomBinding>(CustomBinding::Functions{
        .show =
            [this](const QVariant &v) {
                // A null value is reported as not shown and leaves the grid alone, whereas an
                // empty text counts as shown and is laid out as "00".
                if (link::isNullValue(v))
                    return false;
                const QString text = link::valueText(v);
                FillLogbook(text.isEmpty() ? QStringLiteral("00") : text);
                return true;
            },
        .widgets = {grid},
        // As the page's reset leaves it: the empty logbook.
        .clear = [this] { FillLogbook(QStringLiteral("00")); },
    });
}

void frmInformation::FillLogbook(const QString &text)
{
    auto *grid = control<QTableWidget>("flgLogBuch");
    // The qualification picks the free function that splits the text into rows of three cells;
    // unqualified, the name would find this method.
    const auto laid = statistics::FillLogbook(text, {uiText(4210), uiText(4220), uiText(4230)});
    // Deletes the old items. The table owns whatever setItem receives, so the new ones need no
    // other owner.
    grid->clearContents();
    grid->setRowCount(int(laid.cells.size()));
    for (size_t r = 0; r < laid.cells.size(); ++r)
        for (int c = 0; c < 3; ++c)
            grid->setItem(int(r), c, new QTableWidgetItem(laid.cells[r][size_t(c)]));
    // Each column as wide as the widest text it holds in the grid's own font (never narrower than
    // designed): a date cut to "01.03.2…" tells the technician nothing. The cell's text margin on
    // either side and the grid line come on top.
    const QFontMetrics metrics(grid->font());
    // With a style margin of 2 pixels this gives 2 * (2 + 1) + 1 = 7, so a text 80 pixels wide
    // asks for a column of 87, unless the designed width is larger.
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
    const int designed[] = {px(300), px(1000), px(1000)};
    for (int c = 0; c < 3; ++c) {
        int width = designed[c];
        for (const auto &row : laid.cells)
            width = qMax(width, metrics.horizontalAdvance(row[size_t(c)]) + margins);
        grid->setColumnWidth(c, width);
    }
    // Reported last, so the grid already holds the cells that were returned along with the
    // failure.
    if (!laid.failure.isEmpty())
        uiHost().messageBox(laid.failure, MsgButtons::Ok, MsgIcon::Critical);
}

void frmInformation::ResetControls(int foreColor)
{
    // Every read and load starts from the empty logbook.
    AreaPage::ResetControls(foreColor);
    FillLogbook(QStringLiteral("00"));
}

void registerInformationPage()
{
    // The key equals the form name in the definition. Each call of the factory makes a new page
    // without a parent, so ownership passes to the caller.
    registerPage(QStringLiteral("frmInformation"), [] { return new frmInformation; });
}

} // namespace sv
