/*
 * Declares the two image columns of the header and footer texts page with their read and write
 * steps, then builds and wires its widgets. The constructor lays out the editor and overview
 * pictures before it connects signals, so the connections find their widgets in place. Tab
 * position steers the rest: shownArea turns the current tab into an area, and kindList and
 * areaCaption turn an area into its list and caption. preparePage fits the name option and the
 * editor's length limit to the indicator model.
 */
#include "pages/printing/frmKopfFusstexte.h"

#include "core/SharedState.h"
#include "core/Texts.h"
#include "pages/common/ListFiller.h"
#include "pages/common/MiddleDotEdit.h"
#include "pages/common/PageLayout.h"
#include "pages/common/PageRegistry.h"
#include "pages/common/TabMap.h"
#include "pages/common/WireTextGuard.h"
#include "ui/FixedPitchFont.h"
#include "ui/WidgetAdapters.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QVBoxLayout>

namespace sv {

namespace {

constexpr int kQuintor = 3;

// The pictures: the editor (tabs 1 and 2), one that no tab shows, the overview (tab 3).
enum Picture { PicEditor = 0, PicUnused = 1, PicOverview = 2 };

} // namespace

PageDefinition frmKopfFusstexte::makeDefinition()
{
    PageDefinition d;
    d.form = QStringLiteral("frmKopfFusstexte");
    d.areaTable = QStringLiteral("tblKon_KopfFusstexte");
    d.valueArray = QStringLiteral("gvarKonKopfFusstexte");
    d.updateCommands = {{QStringLiteral("B12"), QStringLiteral("Kopf/Fuss-Texte Aktualisierung"), 5.0}};
    d.policy.sealMarking = false;
    // Each column is a whole memory image; the page shows it through its text table.
    d.params = {{.column = 5, .addressId = QStringLiteral("41"), .bind = Bind::Custom},
                {.column = 6, .addressId = QStringLiteral("43"), .bind = Bind::Custom}};
    d.readPlan = {{.op = StepOp::Read, .addressId = QStringLiteral("41"), .column = 5, .progress = 0},
                  {.op = StepOp::Read, .addressId = QStringLiteral("43"), .column = 6, .progress = 0}};
    // clearMemories covers both areas, so it has to run before either writeArea; later in the plan
    // it would erase entries just sent.
    d.writePlan = {
        pageStep<frmKopfFusstexte>(&frmKopfFusstexte::clearMemories),
        pageStep<frmKopfFusstexte>([](frmKopfFusstexte &page) { page.writeArea(images::AreaHeader); }),
        pageStep<frmKopfFusstexte>([](frmKopfFusstexte &page) { page.writeArea(images::AreaFooter); })};
    d.readProgressMaximum = 4;
    d.writeProgressMaximum = 20;
    return d;
}

frmKopfFusstexte::frmKopfFusstexte(QWidget *parent) : ImagePage(makeDefinition(), parent)
{
    buildPictures();
    wireEditor();
}

void frmKopfFusstexte::buildPictures()
{
    // The pictures are added in the order of the Picture enum, whose values addTab takes below;
    // the empty second one keeps the overview at 2.
    QWidget *editor = tabs().addPicture();
    tabs().addPicture(); // holds nothing and has no tab
    QWidget *overview = tabs().addPicture();
    // shownArea reads tab index 0 as headers and 1 as footers, so this order must stay in step
    // with it. Both tabs open the same picture, which is why the area has to come from the tab and
    // not from the widgets.
    tabs().addTab(1170, PicEditor);
    tabs().addTab(1180, PicEditor);
    tabs().addTab(1190, PicOverview);

    const QFont fixed = fixedPitchFont();
    {
        auto *outer = new QVBoxLayout(editor);
        auto *top = new QHBoxLayout;
        auto *frame1 = layout::frame("Frame1", 1200);
        auto *kinds = new QVBoxLayout(frame1);
        m_kindHeader = layout::list("cboDruckbelegArtKt");
        m_kindFooter = layout::list("cboDruckbelegArtFt");
        kinds->addWidget(m_kindHeader);
        kinds->addWidget(m_kindFooter);
        // Both lists sit in one frame; the headers' list starts visible to match the first tab.
        m_kindFooter->hide();
        top->addWidget(frame1);
        auto *frame2 = layout::frame("Frame2");
        auto *types = new QVBoxLayout(frame2);
        m_optText = layout::option("optTextfolge", 1210);
        m_optName = layout::option("optBefehlsfolge", 1220);
        // Checked before wireEditor connects toggled, so this first choice does not call
        // onEntryType; the name box and its label are therefore hidden by hand below.
        m_optText->setChecked(true);
        types->addWidget(m_optText);
        types->addWidget(m_optName);
        top->addWidget(frame2);
        outer->addLayout(top);

        m_editor = new MiddleDotEdit;
        m_editor->setObjectName(QStringLiteral("txtDatensatz"));
        m_editor->setFont(fixed);
        guardWireText(m_editor); // the texts go to the indicator
        outer->addWidget(m_editor, 1);
        auto *nameRow = new QHBoxLayout;
        m_name = layout::textBox("txtMacroName");
        // The pattern accepts zero to six digits, so the box can also be emptied. The key filter
        // in preparePage repeats the limit of 6; change both together.
        m_name->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), m_name));
        guardWireText(m_name);
        m_nameLabel = layout::label("lblMakroName", 1230);
        nameRow->addWidget(m_name);
        nameRow->addWidget(m_nameLabel, 1);
        outer->addLayout(nameRow);
        m_name->hide();
        m_nameLabel->hide();
        m_position = layout::label("lblCursorPosition");
        outer->addWidget(m_position);
    }
    {
        auto *outer = new QVBoxLayout(overview);
        m_overview = new QListWidget;
        m_overview->setObjectName(QStringLiteral("lstKuF_Texte"));
        outer->addWidget(m_overview, 1);
        m_overviewText = new MiddleDotEdit;
        m_overviewText->setObjectName(QStringLiteral("txtAllViewKuF"));
        m_overviewText->setReadOnly(true);
        m_overviewText->setFont(fixed);
        m_overviewText->setBackgroundRole(QPalette::Button);
        outer->addWidget(m_overviewText, 1);
    }
}

void frmKopfFusstexte::wireEditor()
{
    // tabBarClicked comes from mouse clicks, so a tab set through selectTab does not run
    // onTabClicked, while a click on the tab already open does.
    connect(tbsBereich, &QTabBar::tabBarClicked, this, [this](int tab) {
        // The click's own change of tab comes after this signal: make it first, then react.
        tbsBereich->setCurrentIndex(tab);
        onTabClicked(tab);
    });
    // activated reports a choice made by the user, so filling a list or selecting in code does not
    // mark the page as modified.
    for (QComboBox *kinds : {m_kindHeader, m_kindFooter})
        connect(kinds, &QComboBox::activated, this, [this] {
            MarkModified();
            WertZeigen();
        });
    // A switch between the two options emits toggled from both buttons, off from one and on from
    // the other; testing for on leaves one onEntryType call per switch.
    connect(m_optText, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            onEntryType(true);
    });
    connect(m_optName, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            onEntryType(false);
    });
    connect(m_editor, &MiddleDotEdit::textEdited, this, [this] { onUserEdit(true); });
    connect(m_name, &QLineEdit::textEdited, this, [this] { onUserEdit(false); });
    connect(m_editor, &MiddleDotEdit::caretReported, this, [this](int position) {
        m_position->setText(QStringLiteral("Pos.: ") + QString::number(position));
    });
    // The row is -1 when the list has no current entry, for example after it is cleared.
    connect(m_overview, &QListWidget::currentRowChanged, this, [this](int row) { showOverviewEntry(row); });
}

void frmKopfFusstexte::preparePage()
{
    const bool quintor = state().gintIndicatorID == kQuintor;
    fillListFromTable(m_kindHeader, objectName());
    fillListFromTable(m_kindFooter, objectName());
    if (quintor)
        m_optName->hide();
    m_editor->setMaxLength(quintor ? 250 : 3000);
    installNumericKeyFilter(m_name, false, false, 6);
    // The main window enables READ and WRITE while the indicator is connected.
    for (int position : {2, 4})
        if (QAction *a = toolbarButton(position))
            a->setEnabled(false);
}

int frmKopfFusstexte::shownArea() const
{
    // An index other than 0 or 1, the overview included, gives 0, which is neither area.
    const int tab = tbsBereich->currentIndex();
    return tab == 0 ? images::AreaHeader : (tab == 1 ? images::AreaFooter : 0);
}

QComboBox *frmKopfFusstexte::kindList(int area) const
{
    // Area 0 falls through to the header list, so the returned list does not tell whether an area
    // is shown; ask shownArea for that.
    return area == images::AreaFooter ? m_kindFooter : m_kindHeader;
}

QString frmKopfFusstexte::areaCaption(int area) const
{
    return uiText(area == images::AreaFooter ? 1180 : 1170);
}

QString frmKopfFusstexte::paramCaption(const ParamDefinition &param) const
{
    return areaCaption(param.column == 6 ? images::AreaFooter : images::AreaHeader);
}

void frmKopfFusstexte::selectTab(int tab)
{
    tbsBereich->setCurrentIndex(tab);
    // repaint draws the tab bar at once instead of waiting for the event loop, so the change is
    // visible even while the caller goes on working.
    tbsBereich->repaint();
}

void registerPrintTextsPage()
{
    registerPage(QStringLiteral("frmKopfFusstexte"), [] { return new frmKopfFusstexte; });
}

} // namespace sv
