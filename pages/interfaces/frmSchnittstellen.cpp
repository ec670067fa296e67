#include "pages/interfaces/frmSchnittstellen.h"
#include "pages/interfaces/SSTParameters.h"

#include "core/SharedState.h"
#include "core/UiHost.h"
#include "core/link/ParameterAccess.h"
#include "pages/common/ListFiller.h"
#include "pages/common/MiddleDotEdit.h"
#include "pages/common/PageLayout.h"
#include "pages/common/PageRegistry.h"
#include "pages/common/TabMap.h"
#include "ui/ControlMarks.h"
#include "ui/FixedPitchFont.h"
#include "ui/TypingLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace sv {

namespace {

constexpr int kQuintor = 3;

using layout::addRow;
using layout::checkBox;
using layout::frame;
using layout::label;
using layout::list;
using layout::textBox;

QByteArray indexed(const char *stem, int index)
{
    return QByteArray(stem) + '_' + QByteArray::number(index);
}

// Takes out the entries a box must not offer.
template <class Drop> void dropEntries(QComboBox *box, Drop drop)
{
    for (int i = box->count() - 1; i >= 0; --i)
        if (drop(box->itemData(i).toLongLong()))
            box->removeItem(i);
}

// Four octet boxes in a row, separated by "-" labels.
QGroupBox *octetFrame(const char *frameName, int textId, const char *stem)
{
    auto *f = frame(frameName, textId);
    auto *row = new QHBoxLayout(f);
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            row->addWidget(new QLabel(QStringLiteral("-")));
        auto *box = textBox(indexed(stem, i).constData());
        box->setAlignment(Qt::AlignCenter);
        setTypingLimit(box, 3);
        row->addWidget(box);
    }
    row->addStretch(1);
    return f;
}

} // namespace

frmSchnittstellen::frmSchnittstellen(QWidget *parent) : AreaPage(sst::definition(), parent)
{
    buildPictures();
}

void frmSchnittstellen::buildPictures()
{
    // All five pictures exist on every model: loads and reads fill the controls of a tab the model
    // does not show as well.
    const std::vector<QWidget *> pictures = tabs().addPictures(5);

    for (int n = 0; n < 2; ++n) { // the serial interfaces
        const QByteArray one = QByteArray::number(n + 1);
        auto *outer = new QVBoxLayout(pictures[size_t(n)]);
        auto *baud = frame(("fraBaudrate" + one).constData(), 1450);
        (new QVBoxLayout(baud))->addWidget(list(indexed("cboSpeed", n).constData()));
        outer->addWidget(baud);

        auto *format = frame(("fraConnection" + one).constData(), 1460);
        auto *grid = new QGridLayout(format);
        addRow(grid, label(("lblDataBits" + one).constData(), 1470),
               list(indexed("cboDataBits", n).constData()));
        addRow(grid, label(("lblParity" + one).constData(), 1480), list(indexed("cboParity", n).constData()));
        addRow(grid, label(("lblStopBits" + one).constData(), 1490),
               list(indexed("cboStopBits", n).constData()));
        outer->addWidget(format);

        auto *protocol = frame(("fraProtkoll" + one).constData(), 1500);
        auto *protocolRow = new QHBoxLayout(protocol);
        protocolRow->addWidget(list(indexed("cboHandshak", n).constData()));
        if (n == 0) {
            auto *note = label("lblXonXoff");
            note->setWordWrap(true);
            note->hide();
            protocolRow->addWidget(note, 1);
        }
        outer->addWidget(protocol);

        auto *type = frame(indexed("fraComTyp", n).constData(), 1510);
        (new QVBoxLayout(type))->addWidget(list(indexed("cboComTyp", n).constData()));
        outer->addWidget(type);

        auto *seal = frame(indexed("fraComSchutz", n).constData(), 1520);
        (new QVBoxLayout(seal))->addWidget(checkBox(indexed("chkComSchutz", n).constData(), 1530));
        outer->addWidget(seal);
        outer->addStretch(1);
    }

    { // Ethernet
        auto *outer = new QVBoxLayout(pictures[2]);
        outer->addWidget(octetFrame("fraIPadr", 1540, "txtIP"));
        auto *port = frame("fraPortNr", 1550);
        (new QVBoxLayout(port))->addWidget(textBox("txtPortNr"));
        outer->addWidget(port);
        outer->addWidget(octetFrame("fraSubMaske", 1560, "txtSubMaske"));
        outer->addWidget(octetFrame("fraGetway", 1570, "txtGetway"));
        auto *mac = frame("fraMacAdresse", 1580);
        auto *macBox = textBox("txtMacAdresse", false);
        macBox->setReadOnly(true);
        (new QVBoxLayout(mac))->addWidget(macBox);
        outer->addWidget(mac);
        outer->addStretch(1);
        // The mask's first octet is always 255: shown, never typed.
        auto *first = control<QLineEdit>("txtSubMaske_0");
        first->setText(QStringLiteral("255"));
        first->setReadOnly(true);
        first->setEnabled(false);
    }

    { // Profibus
        auto *outer = new QVBoxLayout(pictures[3]);
        auto *id = frame("fraProfiBusID", 1590);
        auto *idBox = textBox("txtProfibusID");
        setTypingLimit(idBox, 3);
        (new QVBoxLayout(id))->addWidget(idBox);
        outer->addWidget(id);
        outer->addStretch(1);
    }

    { // data converter
        auto *outer = new QVBoxLayout(pictures[4]);
        auto *script = frame("fraFIFO", 1600);
        auto *grid = new QGridLayout(script);
        auto *fifo = new MiddleDotEdit;
        fifo->setObjectName(QStringLiteral("txtFIFO"));
        // Blanks and dots line up in a fixed-pitch font.
        fifo->setFont(fixedPitchFont());
        fifo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        grid->addWidget(fifo, 0, 0, 1, 2);
        auto *position = label("lblCursorPosition");
        position->setText(QStringLiteral("Pos.: 0"));
        grid->addWidget(position, 1, 0);
        auto *counter = label("lblCharCounter");
        counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(counter, 1, 1);
        outer->addWidget(script, 2);
        auto *remarks = frame("fraBemerkungen", 1610);
        auto *remark = new MiddleDotEdit;
        remark->setObjectName(QStringLiteral("txtFIFOBemerkung"));
        remark->setBlanksAsDots(false); // free text, kept in the database only
        remark->setFont(fifo->font());
        remark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        (new QVBoxLayout(remarks))->addWidget(remark);
        outer->addWidget(remarks, 1);
    }

    // The tabs the model keeps: Tolva has one serial interface, Quintor neither a second interface,
    // nor Profibus, nor a data converter.
    const int model = state().gintIndicatorID;
    const int textIds[5] = {1400, 1410, 1420, 1430, 1440};
    for (int pic = 0; pic < 5; ++pic) {
        const bool dropped =
            (pic == 1 && (model == 1 || model == kQuintor)) || (pic >= 3 && model == kQuintor);
        if (!dropped)
            tabs().addTab(textIds[pic], pic);
    }
}

void frmSchnittstellen::preparePage()
{
    const int model = state().gintIndicatorID;
    fillLists();
    control<QWidget>("cboComTyp_1")->setEnabled(false);
    for (int n = 0; n < 2; ++n) {
        if (model == kQuintor)
            control<QWidget>(indexed("fraComSchutz", n).constData())->hide();
        // The interfaces' seal protection is always shown as protected.
        markSealProtected(control<QWidget>(indexed("chkComSchutz", n).constData()));
    }

    auto *fifo = control<MiddleDotEdit>("txtFIFO");
    fifo->setMaxLength(sst::ScriptMaxLength);
    // The caret as a click, the focus, a key going down (before it acts) or up (after) leaves it.
    connect(fifo, &MiddleDotEdit::caretReported, this, [this](int position) {
        control<QLabel>("lblCursorPosition")->setText(QStringLiteral("Pos.: ") + QString::number(position));
    });
    fifo->installEventFilter(this); // leaving it
    connect(fifo, &QPlainTextEdit::textChanged, this, [this, fifo] {
        control<QLabel>("lblCharCounter")
            ->setText(
                QStringLiteral("%1 von %2 Bytes aufgebraucht.").arg(fifo->length()).arg(fifo->maxLength()));
    });
}

void frmSchnittstellen::fillLists()
{
    const int model = state().gintIndicatorID;
    const bool secondInterface = model == 2 || model == 4;
    auto box = [this](const char *stem, int n) { return control<QComboBox>(indexed(stem, n).constData()); };
    auto fill = [&](const char *stem, int n) {
        fillListFromTable(box(stem, n), objectName(), QLatin1String(stem));
    };

    fill("cboHandshak", 0);
    if (model != kQuintor) // Xon/Xoff is replaced by the hardware handshake on interface 1
        dropEntries(box("cboHandshak", 0), [](qint64 code) { return code == sst::XonXoffCode; });
    fill("cboParity", 0);
    fill("cboComTyp", 0);
    if (secondInterface) {
        fill("cboHandshak", 1);
        fill("cboParity", 1);
        fill("cboComTyp", 1);
        dropEntries(box("cboComTyp", 1), [](qint64 code) { return code != 0; });
    }
    for (int n = 0; n < 2; ++n) {
        fillFixedList(
            box("cboSpeed", n),
            {{"600", 0}, {"1200", 1}, {"2400", 2}, {"4800", 3}, {"9600", 4}, {"19200", 5}, {"38400", 6}});
        fillFixedList(box("cboDataBits", n), {{"7", 7}, {"8", 8}});
        fillFixedList(box("cboStopBits", n), {{"1", 0}, {"2", 1}});
    }
}

std::unique_ptr<ValueBinding> frmSchnittstellen::makeBinding(const ParamDefinition &param)
{
    if (param.bind != Bind::Custom)
        return AreaPage::makeBinding(param);
    if (auto *editor = qobject_cast<MiddleDotEdit *>(valueWidget(param)))
        return std::make_unique<MiddleDotBinding>(editor);
    // The addresses: three digits per octet run together; the mask without its fixed first 255.
    // Another length is kept as the value while the boxes stay empty.
    QList<QLineEdit *> boxes;
    for (const QString &name : param.controls)
        boxes << findChild<QLineEdit *>(name);
    OctetsForm form{.separator = QString(), .keepsUnfit = true};
    if (param.column == sst::SubnetColumn)
        form.fixedFirst = QStringLiteral("255");
    return std::make_unique<OctetsBinding>(boxes, form);
}

void frmSchnittstellen::loadColumn(int column, const QVariant &stored)
{
    AreaPage::loadColumn(column, stored);
    if (column == sst::HandshakeColumn)
        applyXonXoffRule(QStringLiteral("Parameter-Laden"));
}

void frmSchnittstellen::readStep(const TransferStep &step)
{
    AreaPage::readStep(step);
    if (step.op == StepOp::Read && step.column == sst::HandshakeColumn)
        applyXonXoffRule(QStringLiteral("Parameter-Lesen"));
}

void frmSchnittstellen::dropWithdrawnValue(const TransferStep &step)
{
    AreaPage::dropWithdrawnValue(step);
    if (step.op == StepOp::Read && step.column == sst::HandshakeColumn)
        applyXonXoffRule(QStringLiteral("Parameter-Lesen"));
}

void frmSchnittstellen::applyXonXoffRule(const QString &process)
{
    auto *note = control<QLabel>("lblXonXoff");
    if (!sst::replacesXonXoff(column(sst::HandshakeColumn), state().gintIndicatorID)) {
        note->clear();
        note->hide();
        return;
    }
    // Not an edit: the configuration stays unchanged, the next save keeps the replacement.
    setColumn(sst::HandshakeColumn, sst::HardwareHandshakeCode);
    setForeColor(note, link::ColorRed);
    note->setText(sst::xonXoffNote());
    note->show();
    appendProtocol(sst::xonXoffBlock(process, control<QGroupBox>("fraProtkoll1")->title()));
}

bool frmSchnittstellen::holdsMemory(int column) const
{
    return column == sst::ScriptColumn;
}

void frmSchnittstellen::fieldCheck(const ParamDefinition &param)
{
    if (param.column == sst::SubnetColumn)
        checkSubnetBox(leftControl());
    else
        AreaPage::fieldCheck(param);
}

void frmSchnittstellen::checkSubnetBox(QWidget *box)
{
    // A mask the page does not know takes no typing: its empty boxes are passed through, never filled
    // with 255 (which would be refused as a part of it) nor checked.
    if (!knows(sst::SubnetColumn))
        return;
    auto *edit = qobject_cast<QLineEdit *>(box);
    const QString name = edit ? edit->objectName() : QString();
    const int n = name.isEmpty() ? 0 : name.right(1).toInt();
    if (n < 1 || n > 3)
        return;
    bool numeric = false;
    edit->text().toInt(&numeric);
    if (!numeric) {
        // A box left empty or with no number stands for 255, stored as the user's own edit.
        edit->setText(QStringLiteral("255"));
        emit edit->textEdited(edit->text());
    }
    // The first octet is the fixed 255, whatever its box shows.
    const QString leftText = n == 1 ? QStringLiteral("255")
                                    : control<QLineEdit>(indexed("txtSubMaske", n - 1).constData())->text();
    bool leftNumeric = false;
    const int leftOctet = leftText.toInt(&leftNumeric);
    if (!leftNumeric) {
        uiHost().messageBox(state().gintLanguageNr == 0 ? QStringLiteral("13Typen unverträglich")
                                                        : QStringLiteral("13Type mismatch"));
        return;
    }
    const int octet = edit->text().toInt();
    if (maskOctetFollows(leftOctet, octet))
        return;
    uiHost().messageBox(QStringLiteral("Dez.'%1'\tBin.'%2'\r\nDez:'%3'\tBin:'%4'")
                            .arg(leftText, octetBits(leftOctet), edit->text(), octetBits(octet)),
                        MsgButtons::Ok, MsgIcon::Warning, QStringLiteral("Falscher Parameter!"));
    // The box keeps the focus until the mask is sound.
    QMetaObject::invokeMethod(
        edit, [edit] { edit->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

bool frmSchnittstellen::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the script shows the position without a number.
    if (event->type() == QEvent::FocusOut && watched == control<QWidget>("txtFIFO"))
        control<QLabel>("lblCursorPosition")->setText(QStringLiteral("Pos.: "));
    return AreaPage::eventFilter(watched, event);
}

void frmSchnittstellen::ResetControls(int foreColor)
{
    AreaPage::ResetControls(foreColor);
    // The multi-line editors are text boxes too.
    for (const char *name : {"txtFIFO", "txtFIFOBemerkung"})
        control<MiddleDotEdit>(name)->setText(QString());
}

void registerInterfacesPage()
{
    registerPage(QStringLiteral("frmSchnittstellen"), [] { return new frmSchnittstellen; });
}

} // namespace sv
