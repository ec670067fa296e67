/*
 * Builds the variables page: a list of the variables beside two tabs, which hold the fields of the
 * selected one and the display time. The definition ties column 5 to the memory image of all
 * variables and column 6 to the display time, and sets the order of the read and write steps. The
 * image is split into the records of m_list when it is loaded or read, and a write sends those
 * records one by one. The display time takes the shorter way through the binding made here,
 * straight between its box and its column.
 */
#include "pages/variables_blocks/frmVariablen.h"

#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/link/Validation.h"
#include "pages/common/ListFiller.h"
#include "pages/common/PageLayout.h"
#include "pages/common/PageRegistry.h"
#include "pages/common/TabMap.h"
#include "pages/common/WireTextGuard.h"
#include "ui/TypingLimit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace sv {

namespace {

using layout::addRow;
using layout::button;
using layout::checkBox;
using layout::frame;
using layout::label;
using layout::list;
using layout::option;
using layout::textBox;

} // namespace

PageDefinition frmVariablen::makeDefinition()
{
    PageDefinition d;
    d.form = QStringLiteral("frmVariablen");
    d.areaTable = QStringLiteral("tblKon_Variablen");
    d.valueArray = QStringLiteral("gvarKonVariablen");
    d.updateCommands = {{QStringLiteral("B13"), QStringLiteral("Variablen Aktualisierung"), 20.0}};
    d.policy.sealMarking = false;
    d.skipArea = 3; // "Ohne Variablen"
    // Column 5 has no value control, and makeBinding gives it no binding: showColumn, loadColumn
    // and readStep handle it. Column 6 is written from its control, so what the box holds at the
    // time of the write is what goes out.
    d.params = {
        // The whole image, shown through the list and the record controls.
        {.column = 5,
         .addressId = QStringLiteral("45"),
         .stateControl = QStringLiteral("lblVariablen"),
         .bind = Bind::Custom},
        {.column = 6,
         .addressId = QStringLiteral("47"),
         .valueControl = QStringLiteral("txtAnzeigeDauer"),
         .stateControl = QStringLiteral("fraAnzeigeDauer"),
         .bind = Bind::Custom,
         .writeFrom = WriteSource::Control,
         .numeric = {.enabled = true, .maxLength = 5}},
    };
    // readStep takes address 45 itself, because the answer has to be split into variables; 47 goes
    // on to the base page.
    d.readPlan = {{.op = StepOp::Read, .addressId = QStringLiteral("45"), .column = 5, .progress = 0},
                  {.op = StepOp::Read, .addressId = QStringLiteral("47"), .column = 6, .progress = 0}};
    // The order matters. A write to 45 appends a variable, so the memory is cleared first;
    // otherwise the page's variables would follow the old ones. writeVariables sends nothing when
    // that clear failed. The display time has its own address and comes last.
    d.writePlan = {pageStep<frmVariablen>(&frmVariablen::clearVariables),
                   pageStep<frmVariablen>(&frmVariablen::writeVariables),
                   {.op = StepOp::Write, .addressId = QStringLiteral("47"), .column = 6, .timeout = 5.0}};
    d.readProgressMaximum = 1;
    d.writeProgressMaximum = 4;
    return d;
}

// The widgets must exist before wireEditing runs, since their pointers and m_list are only set in
// buildPictures.
frmVariablen::frmVariablen(QWidget *parent) : ImagePage(makeDefinition(), parent)
{
    buildPictures();
    wireEditing();
}

void frmVariablen::buildPictures()
{
    // The list stays beside the tabs whichever is in front.
    auto *side = new QWidget;
    side->setObjectName(QStringLiteral("picListe"));
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(label("lblVariablen", 2220));
    m_lstVariablen = new QListWidget;
    m_lstVariablen->setObjectName(QStringLiteral("lstVariablen"));
    sideLayout->addWidget(m_lstVariablen, 1);
    auto *move = new QWidget;
    move->setObjectName(QStringLiteral("UpDown1"));
    auto *moveLayout = new QHBoxLayout(move);
    moveLayout->setContentsMargins(0, 0, 0, 0);
    // No member keeps these two buttons; their object names are what tells them apart.
    for (auto [name, arrow] :
         {std::pair{"UpDown1_Up", Qt::UpArrow}, std::pair{"UpDown1_Down", Qt::DownArrow}}) {
        auto *b = new QToolButton;
        b->setObjectName(QLatin1String(name));
        b->setArrowType(arrow);
        moveLayout->addWidget(b);
    }
    moveLayout->addWidget(label("lblMove", 4280), 1);
    sideLayout->addWidget(move);
    addSidePanel(side);
    // The caption comes from the position alone, not from the record: record 0 shows as "Variable
    // 1". sendVariables numbers its entries in the same way, so a message about a write names the
    // row the user sees.
    m_list = new RecordListEditor(
        m_lstVariablen,
        [](int position, const QStringList &) { return QStringLiteral("Variable %1").arg(position + 1); },
        this);

    // The order of these two calls fixes the picture numbers: variables is 0 and settings is 1,
    // and the two tabs below refer to them by those numbers.
    QWidget *variables = tabs().addPicture();
    QWidget *settings = tabs().addPicture();
    tabs().addTab(2220, 0);
    tabs().addTab(2230, 1);

    {
        auto *grid = new QGridLayout(variables);
        auto *buttons = new QHBoxLayout;
        m_cmdNeu = button("cmdNeu", 2240);
        m_cmdDelete = button("cmdDelete", 2250);
        buttons->addWidget(m_cmdNeu);
        buttons->addWidget(m_cmdDelete);
        buttons->addStretch(1);
        grid->addLayout(buttons, 0, 0, 1, 2);
        m_txtVarName = textBox("txtVarName");
        m_txtAbdruck = textBox("txtAbdruck");
        m_txtNachAbdruck = textBox("txtNachAbdruck");
        addRow(grid, label("lblVarName", 2260), m_txtVarName);
        addRow(grid, label("lblNameAbdruck", 2270), m_txtAbdruck);
        addRow(grid, label("lblTextNachAbdruck", 2280), m_txtNachAbdruck);
        m_chkAutoAbfrage = checkBox("chkAutoAbfrage", 2290);
        m_chkAutoAbdruck = checkBox("chkAutoAbdruck", 2300);
        layout::addWide(grid, m_chkAutoAbfrage);
        layout::addWide(grid, m_chkAutoAbdruck);
        auto *time = frame("fraAnzeigeDauer", 2310);
        auto *timeLayout = new QHBoxLayout(time);
        m_txtAnzeigeDauer = textBox("txtAnzeigeDauer");
        timeLayout->addWidget(m_txtAnzeigeDauer);
        timeLayout->addWidget(new QLabel(QStringLiteral("[ms]")));
        layout::addWide(grid, time);
        // rowCount() is the first row below those in use. Giving it the stretch lets it take the
        // spare height, so the fields stay together at the top.
        grid->setRowStretch(grid->rowCount(), 1);
    }
    {
        auto *grid = new QGridLayout(settings);
        auto *source = frame("fraEingabeQuelle", 2320);
        m_cboEingabequelle = list("cboEingabequelle");
        (new QVBoxLayout(source))->addWidget(m_cboEingabequelle);
        layout::addWide(grid, source);
        m_fraEingabeEndeTyp = frame("fraEingabeEndeTyp", 2330);
        auto *end = new QVBoxLayout(m_fraEingabeEndeTyp);
        m_optMaxLaenge = option("optMaxLaenge", 2340);
        m_optEndZeichen = option("optEndZeichen", 2350);
        // The start state has to agree with itself: input ends by maximum length, so the box for
        // the end character is hidden below. Nothing is wired yet, so this check mark sets off no
        // handler of the page.
        m_optMaxLaenge->setChecked(true);
        m_txtEndZeichen = textBox("txtEndZeichen");
        setTypingLimit(m_txtEndZeichen, 8);
        m_txtEndZeichen->hide();
        end->addWidget(m_optMaxLaenge);
        end->addWidget(m_optEndZeichen);
        end->addWidget(m_txtEndZeichen);
        layout::addWide(grid, m_fraEingabeEndeTyp);
        auto *kind = frame("fraVorgabeArt", 2360);
        m_cboVorgabeArt = list("cboVorgabeArt");
        (new QVBoxLayout(kind))->addWidget(m_cboVorgabeArt);
        layout::addWide(grid, kind);
        m_cboMin = list("cboMin");
        m_cboMax = list("cboMax");
        addRow(grid, label("lblMin", 2370), m_cboMin);
        addRow(grid, label("lblMax", 2380), m_cboMax);
        m_txtAusgabeFormat = textBox("txtAusgabeFormat");
        m_txtStandardWert = textBox("txtStandardWert");
        addRow(grid, label("lblAusgabeFormat", 2400), m_txtAusgabeFormat);
        addRow(grid, label("lblStandardWert", 2390), m_txtStandardWert);
        m_chkRomRam = checkBox("chkRomRam", 2410);
        layout::addWide(grid, m_chkRomRam);
        // As on the first tab, the empty row at the end takes the spare height.
        grid->setRowStretch(grid->rowCount(), 1);
    }
    setTypingLimit(m_txtAbdruck, 159);
    setTypingLimit(m_txtNachAbdruck, 159);
    // A name takes six characters besides its one point or comma.
    setTypingLimit(m_txtVarName, 6, [](const QString &text) {
        // One separator is left out of the count, whichever of the two it is: "123.456" has seven
        // characters and counts as six, so it fits. A second one counts like any other character:
        // "1.23,456" has eight and counts as seven, which is too long.
        return text.size() - (text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(',')) ? 1 : 0);
    });
    // Every field of a variable goes to the indicator.
    for (QLineEdit *box : {m_txtVarName, m_txtAbdruck, m_txtNachAbdruck, m_txtAnzeigeDauer, m_txtEndZeichen,
                           m_txtAusgabeFormat, m_txtStandardWert})
        guardWireText(box);
}

// Fills the two lists whose entries do not depend on the loaded row. fillLengthLists is called
// from afterLoad instead, and only when a row was found. A toolbar position without a button is
// passed over.
void frmVariablen::preparePage()
{
    fillListFromTable(m_cboEingabequelle, objectName());
    fillListFromTable(m_cboVorgabeArt, objectName());
    // The main window enables READ and WRITE while the indicator is connected.
    for (int position : {2, 4})
        if (QAction *a = toolbarButton(position))
            a->setEnabled(false);
}

// Gives a binding for column 6 only. For other columns it returns null, which leaves the image in
// column 5 to the page's own methods.
std::unique_ptr<ValueBinding> frmVariablen::makeBinding(const ParamDefinition &param)
{
    if (param.column != 6)
        return nullptr;
    // The display time: shown and written as the box holds it; the page stores an edit itself, and
    // only a number (wireEditing).
    QLineEdit *box = m_txtAnzeigeDauer;
    // The functions capture the box and not the page, so they may be called only as long as the
    // box exists.
    CustomBinding::Functions f;
    // An unknown value empties the box, so the time of an earlier row does not stay on show; a
    // known one appears as its text, 1500 as "1500".
    f.show = [box](const QVariant &stored) {
        box->setText(link::isNullValue(stored) ? QString() : stored.toString());
        return true;
    };
    // Returns the text as it stands, without turning it into a number. An empty box gives an empty
    // text, not a null value.
    f.value = [box]() -> QVariant { return box->text(); };
    f.widgets = {box};
    // The functions are moved into the binding, so f must not be used after this line. The caller
    // owns the binding.
    return std::make_unique<CustomBinding>(std::move(f));
}

// The name is the same as the form name in the definition. The factory creates a new page without
// a parent at each call and leaves it to the caller.
void registerVariablesPage()
{
    registerPage(QStringLiteral("frmVariablen"), [] { return new frmVariablen; });
}

} // namespace sv
