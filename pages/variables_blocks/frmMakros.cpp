/*
 * Builds the command blocks page and answers the memory budget's questions about it. The
 * constructor passes the page definition to ImagePage, creates the widgets and wires them, and
 * only then offers the page as the command block editor. From then on the budget can read the text
 * length and the number of blocks, and set the typing limit and the New button. The destructor
 * ends that link. READ runs the two steps of the read plan, while WRITE is a single step that runs
 * writeBlocks.
 */
#include "pages/variables_blocks/frmMakros.h"

#include "core/SharedState.h"
#include "core/Texts.h"
#include "pages/common/MiddleDotEdit.h"
#include "pages/common/PageLayout.h"
#include "pages/common/PageRegistry.h"
#include "pages/common/TabMap.h"
#include "pages/common/WireTextGuard.h"
#include "ui/ControlMarks.h"
#include "ui/FixedPitchFont.h"
#include "ui/TypingLimit.h"
#include "ui/WidgetAdapters.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace sv {

namespace {

constexpr int kQuintor = 3;
// The limit the editor starts with; it holds until setEditorMaxLength puts in one that follows the
// free memory.
constexpr int kEditorStart = 1800;

// The editor is created without a parent, so the caller must put it into a layout, which gives it
// one. The name becomes the object name.
MiddleDotEdit *fixedEditor(const char *name, bool readOnly)
{
    auto *e = new MiddleDotEdit;
    e->setObjectName(QLatin1String(name));
    e->setFont(fixedPitchFont());
    e->setReadOnly(readOnly);
    guardWireText(e); // command blocks go to the indicator
    return e;
}

} // namespace

PageDefinition frmMakros::makeDefinition()
{
    PageDefinition d;
    d.form = QStringLiteral("frmMakros");
    d.areaTable = QStringLiteral("tblKon_Makros");
    d.valueArray = QStringLiteral("gvarKonMakros");
    // B14 goes from the write's own steps: not after a capacity report or a conflict.
    d.policy.sealDataLasts = true;
    d.skipArea = 2; // "Ohne Befehlblöcke"
    // Both images are bound by hand: neither names a value control, because one image holds
    // several blocks. The state controls must match the frame names given in buildPictures.
    d.params = {{.column = 5,
                 .addressId = QStringLiteral("48"),
                 .stateControl = QStringLiteral("fraMakroName"),
                 .bind = Bind::Custom},
                {.column = 6,
                 .addressId = QStringLiteral("113"),
                 .stateControl = QStringLiteral("fraMakroCopy"),
                 .bind = Bind::Custom}};
    // The sealed copies (113) are read for models 1, 2 and 4 only. Model 3 is kQuintor, for which
    // preparePage hides the frame that would show them.
    d.readPlan = {{.op = StepOp::Read, .addressId = QStringLiteral("48"), .column = 5, .progress = 0},
                  {.op = StepOp::Read,
                   .addressId = QStringLiteral("113"),
                   .column = 6,
                   .models = {1, 2, 4},
                   .progress = 0}};
    // One step covers the whole write, because which blocks are deleted and sent depends on what
    // the indicator holds at that moment.
    d.writePlan = {pageStep<frmMakros>(&frmMakros::writeBlocks)};
    d.readProgressMaximum = 2;
    d.writeProgressMaximum = 4;
    return d;
}

// buildPictures comes first, since the widget pointers are null until then. The page is offered to
// the memory budget last, because the budget's calls use the editor, the list and the New button
// without checking them.
frmMakros::frmMakros(QWidget *parent) : ImagePage(makeDefinition(), parent)
{
    buildPictures();
    wireEditing();
    setCommandBlockEditor(this);
}

// Withdraws the page as command block editor, so that nothing reaches it through that pointer once
// it is gone.
frmMakros::~frmMakros()
{
    setCommandBlockEditor(nullptr);
}

void frmMakros::buildPictures()
{
    QWidget *editor = tabs().addPicture();
    QWidget *conflict = tabs().addPicture(); // no tab of its own: it stands in for the editor
    // Pictures count from zero: with two added, the conflict picture has index 1. Another picture
    // added between these lines would make the index wrong.
    m_conflictPicture = tabs().pictureCount() - 1;
    tabs().addTab(1260, 0);

    {
        auto *outer = new QHBoxLayout(editor);
        auto *names = layout::frame("fraMakroName", 1270);
        m_lstMakroName = new QListWidget;
        m_lstMakroName->setObjectName(QStringLiteral("lstMakroName"));
        (new QVBoxLayout(names))->addWidget(m_lstMakroName);
        outer->addWidget(names);
        auto *right = new QVBoxLayout;
        m_fraMakroEdit = layout::frame("fraMakroEdit", 1280);
        auto *grid = new QGridLayout(m_fraMakroEdit);
        m_txtMakroName = layout::textBox("txtMakroName");
        // Digits only, at most six. The empty text is valid too, so a name can be cleared and
        // typed anew; a block may lack its name while it is being edited.
        m_txtMakroName->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,6}")), m_txtMakroName));
        setTypingLimit(m_txtMakroName, 6);
        guardWireText(m_txtMakroName);
        m_cmdNewMakro = layout::button("cmdNewMakro", 1290);
        m_cmdDelete = layout::button("cmdDelete", 1300);
        grid->addWidget(m_txtMakroName, 0, 0);
        grid->addWidget(m_cmdNewMakro, 0, 1);
        grid->addWidget(m_cmdDelete, 0, 2);
        m_txtMakroDaten = fixedEditor("txtMakroDaten", false);
        m_txtMakroDaten->setMaxLength(kEditorStart);
        grid->addWidget(m_txtMakroDaten, 1, 0, 1, 3);
        m_lblCursorPosition = layout::label("lblCursorPosition");
        m_lblCursorPosition->setText(QStringLiteral("Pos.:"));
        m_lblVersiegelung = layout::label("lblVersiegelung", 1310);
        m_lblVersiegelung->setAlignment(Qt::AlignRight);
        setForeColor(m_lblVersiegelung, 255);
        m_lblVersiegelung->hide();
        grid->addWidget(m_lblCursorPosition, 2, 0);
        grid->addWidget(m_lblVersiegelung, 2, 1, 1, 2);
        right->addWidget(m_fraMakroEdit, 2);
        m_fraMakroCopy = layout::frame("fraMakroCopy", 1320);
        // Read-only: the sealed copy is shown for comparison with the block above it and is not
        // edited here.
        m_txtCopyMakro = fixedEditor("txtCopyMakro", true);
        (new QVBoxLayout(m_fraMakroCopy))->addWidget(m_txtCopyMakro);
        right->addWidget(m_fraMakroCopy, 1);
        outer->addLayout(right, 1);
    }
    {
        auto *outer = new QVBoxLayout(conflict);
        m_fraPC = layout::frame("fraPC", 1340);
        auto *pc = new QHBoxLayout(m_fraPC);
        m_lstMakroK = new QListWidget;
        m_lstMakroK->setObjectName(QStringLiteral("lstMakroK"));
        // In a conflict the page's own text can still be changed, while the indicator's text below
        // it is read-only.
        m_txtMakroDatenK = fixedEditor("txtMakroDatenK", false);
        pc->addWidget(m_lstMakroK);
        pc->addWidget(m_txtMakroDatenK, 1);
        outer->addWidget(m_fraPC, 1);
        auto *device = layout::frame("fraGeraet", 1350);
        auto *deviceLayout = new QVBoxLayout(device);
        m_txtMakroDatenG = fixedEditor("txtMakroDatenG", true);
        // Both options end up in the same frame, so Qt lets only one of them be checked at a time.
        m_optAktuell = layout::option("optAktuell", 1360);
        m_optBeiSchlissung = layout::option("optBeiSchlissung", 1370);
        deviceLayout->addWidget(m_txtMakroDatenG, 1);
        deviceLayout->addWidget(m_optAktuell);
        deviceLayout->addWidget(m_optBeiSchlissung);
        outer->addWidget(device, 1);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(layout::button("cmdLast", 1380));
        buttons->addWidget(layout::button("cmdNext", 1390));
        outer->addLayout(buttons);
    }
    // Field 1 of a record is the block's name (after the flag), and the list shows its bare form.
    // value() gives an empty text for a record too short to have that field. The list widget must
    // exist by now.
    m_list = new RecordListEditor(
        m_lstMakroName, [](int, const QStringList &row) { return images::bareName(row.value(1)); }, this);
}

void frmMakros::preparePage()
{
    if (state().gintIndicatorID == kQuintor)
        m_fraMakroCopy->hide();
    installNumericKeyFilter(m_txtMakroName, false, false, 6);
    // The main window enables READ and WRITE while the indicator is connected.
    for (int position : {2, 4})
        if (QAction *a = toolbarButton(position))
            a->setEnabled(false);
}

int frmMakros::editorTextLength() const
{
    return m_txtMakroDaten->length();
}

// With 500 characters in the editor and a limit of 300, the maximum stays 500. Once the text is
// down to 400, the next call with 300 sets 400, so the limit closes in as the text shrinks.
void frmMakros::setEditorMaxLength(int length)
{
    // Never below what the editor holds, so a full memory still lets the text shrink.
    m_txtMakroDaten->setMaxLength(std::max(length, m_txtMakroDaten->length()));
}

// Counts the records of the list, including a block whose name or content is still to be
// completed.
int frmMakros::blockNameCount() const
{
    return m_list->count();
}

void frmMakros::setNewBlockEnabled(bool enabled)
{
    m_cmdNewMakro->setEnabled(enabled);
}

// Registers a factory, not a page: each call of it creates a new page without a parent, which the
// caller takes over.
void registerCommandBlocksPage()
{
    registerPage(QStringLiteral("frmMakros"), [] { return new frmMakros; });
}

} // namespace sv
