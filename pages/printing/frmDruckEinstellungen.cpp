#include "pages/printing/frmDruckEinstellungen.h"
#include "pages/printing/PrinterParameters.h"

#include "core/Helpers.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/link/ParameterAccess.h"
#include "pages/common/ListFiller.h"
#include "pages/common/PageLayout.h"
#include "pages/common/PageRegistry.h"
#include "pages/common/TabMap.h"
#include "ui/ControlMarks.h"
#include "ui/TypingLimit.h"
#include "ui/WidgetAdapters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace sv {

namespace {

constexpr int kQuintor = 3;

using layout::addRow;
using layout::addWide;
using layout::checkBox;
using layout::frame;
using layout::label;
using layout::list;
using layout::option;
using layout::textBox;

QByteArray indexed(const char *stem, int index)
{
    return QByteArray(stem) + '_' + QByteArray::number(index);
}

QString textOf(const QVariant &value)
{
    return link::isNullValue(value) ? QString() : link::valueText(value);
}

std::optional<qint64> selectedData(const QComboBox *box)
{
    if (!box || box->currentIndex() < 0)
        return std::nullopt;
    return box->currentData().toLongLong();
}

// The printer types: a stored type that no entry carries gets an entry of its own, once, so that
// it is shown and written back as it came (and never taken for "nothing chosen").
class PrinterTypeBinding final : public ValueBinding {
public:
    explicit PrinterTypeBinding(QComboBox *box) : m_box(box), m_list(box, ListBinding::By::Data) {}
    bool show(const QVariant &stored) override
    {
        const auto code = wholeNumber(stored);
        if (!code)
            return false;
        if (m_box->findData(*code) < 0)
            m_box->addItem(dru::unknownTypeText(*code), *code);
        return m_list.show(stored);
    }
    QVariant value() const override { return m_list.value(); }
    QList<QWidget *> widgets() const override { return m_list.widgets(); }
    void onUserEdit(QObject *context, std::function<void()> callback) const override
    {
        m_list.onUserEdit(context, std::move(callback));
    }

private:
    QComboBox *m_box;
    ListBinding m_list;
};

void connectEdits(const QList<QLineEdit *> &boxes, QObject *context, const std::function<void()> &callback)
{
    for (auto *box : boxes)
        QObject::connect(box, &QLineEdit::textEdited, context, [callback] { callback(); });
}

} // namespace

frmDruckEinstellungen::frmDruckEinstellungen(QWidget *parent) : AreaPage(dru::definition(), parent)
{
    buildPictures();
}

void frmDruckEinstellungen::buildPictures()
{
    // All three pictures exist on every model: loads and reads fill the second interface's
    // controls also where the model shows no tab for it.
    const std::vector<QWidget *> pictures = tabs().addPictures(3);

    { // Allgemein
        auto *outer = new QVBoxLayout(pictures[0]);
        auto *grid = new QGridLayout;
        addRow(grid, label("lblLfdNr", 830), textBox("txtLfdNr"));
        auto *sign = list("cboDezZeichen");
        QFont bold = sign->font();
        bold.setBold(true);
        sign->setFont(bold);
        addRow(grid, label("lblDezZeichen", 840), sign);
        outer->addLayout(grid);

        auto *key = frame("fraDruckTaste", 850);
        auto *keyGrid = new QGridLayout(key);
        addWide(keyGrid, option("optDruckTaste_0", 860));
        addWide(keyGrid, option("optDruckTaste_1", 870));
        addRow(keyGrid, label("lblName", 880), textBox("txtName"));
        outer->addWidget(key);

        auto *edv = frame("fraEDVcom");
        auto *edvGrid = new QGridLayout(edv);
        addWide(edvGrid, checkBox("chkEDV", 890));
        for (int n = 0; n < 3; ++n)
            addRow(edvGrid, label(indexed("lblEDV", n).constData(), 900 + 10 * n),
                   textBox(indexed("txtEDV", n).constData()));
        outer->addWidget(edv);

        // Kept from the indicator's older settings: never shown, never sent.
        auto *sign2 = new QCheckBox(QStringLiteral(" Werte immer positiv"));
        sign2->setObjectName(QStringLiteral("chkVorzeichen"));
        sign2->setChecked(true);
        sign2->hide();
        outer->addWidget(sign2);
        outer->addStretch(1);
    }

    for (int k = 0; k < 2; ++k) { // the printer of each interface
        auto *outer = new QVBoxLayout(pictures[size_t(k + 1)]);
        auto *grid = new QGridLayout;
        addRow(grid, label(indexed("lblDruckerTyp", k).constData(), 750),
               list(indexed("cboDruckerTyp", k).constData()));
        addRow(grid, label(indexed("lblAnzahlDruck", k).constData(), 760),
               list(indexed("cboAnzahlDruck", k).constData()));
        addRow(grid, label(indexed("lblWarteZeit", k).constData(), 770),
               textBox(indexed("txtWarteZeit", k).constData()));
        auto *reference = checkBox(indexed("chkRefStckZahl", k).constData(), 780);
        reference->setChecked(true);
        addWide(grid, reference);
        if (k == 0)
            addWide(grid, checkBox("chkDatePrint", 4360)); // in the reference quantity's place on Quintor
        outer->addLayout(grid);

        auto *universal = frame(indexed("fraUniversellerDrucker", k).constData());
        auto *universalGrid = new QGridLayout(universal);
        addRow(universalGrid, label(indexed("lblDruckBreiete", k).constData(), 790),
               textBox(indexed("txtDruckBreite", k).constData()));
        addRow(universalGrid, label(indexed("lblDruckLaenge", k).constData(), 800),
               textBox(indexed("txtDruckLaenge", k).constData()));
        for (const auto &[lbl, txt, textId] : {std::tuple{"lblHervorhebungEin", "txtHervohebungEin", 810},
                                               std::tuple{"lblHervorhebungAus", "txtHervohebungAus", 820}}) {
            auto *emphasis = textBox(indexed(txt, k).constData());
            setTypingLimit(emphasis, 24); // any characters
            addRow(universalGrid, label(indexed(lbl, k).constData(), textId), emphasis);
        }
        universal->hide();
        outer->addWidget(universal);
        outer->addStretch(1);
    }

    // Tolva and Quintor have no printer on a second interface.
    const int model = state().gintIndicatorID;
    const int textIds[3] = {720, 730, 740};
    for (int pic = 0; pic < 3; ++pic)
        if (!(pic == 2 && (model == 1 || model == kQuintor)))
            tabs().addTab(textIds[pic], pic);
}

void frmDruckEinstellungen::preparePage()
{
    const int model = state().gintIndicatorID;
    fillLists();
    control<QWidget>("chkRefStckZahl_0")->setVisible(model == 2 || model == 4);
    control<QWidget>("chkDatePrint")->setVisible(model == kQuintor);

    // The data line's boxes take digits: the start character's code and two block names.
    installNumericKeyFilter(control<QLineEdit>("txtEDV_0"), false, false, model == kQuintor ? 3 : 2);
    for (int n = 1; n < 3; ++n)
        installNumericKeyFilter(control<QLineEdit>(indexed("txtEDV", n).constData()), false, false, 6);
    connectPrintKey();
}

void frmDruckEinstellungen::fillLists()
{
    fillFixedList(control<QComboBox>("cboDezZeichen"), {{",", 0}, {".", 1}});
    for (int k = 0; k < 2; ++k) {
        auto *tickets = control<QComboBox>(indexed("cboAnzahlDruck", k).constData());
        for (int n = 0; n <= 10; ++n)
            tickets->addItem(QString::number(n), n);
    }
    for (int k = 0; k < 2; ++k)
        fillListFromTable(control<QComboBox>(indexed("cboDruckerTyp", k).constData()), objectName(),
                          QStringLiteral("cboDruckerTyp"));
}

void frmDruckEinstellungen::connectPrintKey()
{
    auto *name = control<QLineEdit>("txtName");
    auto *nameLabel = control<QWidget>("lblName");
    // The options and the name make the print key's value together: while it is not known, a click
    // on either option is refused (the block option would make the standard ticket of an empty name).
    auto refused = [this] { return refusesUnknownPart(*definition().paramForColumn(dru::PrintKeyColumn)); };
    // The standard ticket: no block name, and none can be typed.
    connect(control<QRadioButton>("optDruckTaste_0"), &QRadioButton::clicked, this,
            [this, name, nameLabel, refused] {
                if (refused())
                    return;
                MarkModified();
                storeColumn(dru::PrintKeyColumn, QString());
                name->clear();
                name->setEnabled(false);
                nameLabel->setEnabled(false);
            });
    connect(control<QRadioButton>("optDruckTaste_1"), &QRadioButton::clicked, this,
            [this, name, nameLabel, refused] {
                if (refused())
                    return;
                MarkModified();
                name->setEnabled(true);
                nameLabel->setEnabled(true);
                storeColumn(dru::PrintKeyColumn, name->text());
            });
}

std::unique_ptr<ValueBinding> frmDruckEinstellungen::makeBinding(const ParamDefinition &param)
{
    if (param.bind != Bind::Custom)
        return AreaPage::makeBinding(param);
    if (auto *types = qobject_cast<QComboBox *>(valueWidget(param)))
        return std::make_unique<PrinterTypeBinding>(types);

    CustomBinding::Functions f;
    if (param.column == dru::PrintKeyColumn) {
        // An empty name is the standard ticket, any other the command block the key starts.
        auto *name = control<QLineEdit>("txtName");
        f.show = [this, name](const QVariant &stored) {
            if (link::isNullValue(stored))
                return false;
            name->setText(link::valueText(stored));
            control<QRadioButton>(name->text().isEmpty() ? "optDruckTaste_0" : "optDruckTaste_1")
                ->setChecked(true);
            return true;
        };
        f.value = [name] { return QVariant(name->text()); };
        f.widgets = {name};
        f.onUserEdit = [name](QObject *context, std::function<void()> callback) {
            connectEdits({name}, context, callback);
        };
        // Not known (after the reset, a withdrawal, a refused edit): no name, and neither option.
        f.composite = true;
        f.clear = [this, name] {
            name->clear();
            resetValueControl(control<QRadioButton>("optDruckTaste_0"));
            resetValueControl(control<QRadioButton>("optDruckTaste_1"));
        };
    } else {
        // The data line: one column over three boxes; an edit of any of them rebuilds the column.
        // On Tolva, Meridal and Sarvent it is one parameter the three boxes make together: while it
        // is unknown no box takes typing. Quintor keeps each box as a parameter of its own, a part
        // of the column: what the user types into a box is that part's value from then on.
        const bool parts = state().gintIndicatorID == kQuintor;
        QList<QLineEdit *> boxes;
        for (const QString &n : param.controls)
            boxes << findChild<QLineEdit *>(n);
        f.show = [this](const QVariant &stored) {
            if (link::isNullValue(stored))
                return false;
            ApplyEdvSetting(link::valueText(stored), 0);
            return true;
        };
        f.value = [this, boxes, parts] {
            // A data line with a part the page does not know is unknown as a whole.
            if (parts && !knowledge().joined(dru::DataLineColumn, kPartSeparator))
                return QVariant();
            return QVariant(dru::joinDataLine(
                boxes.at(0)->text(), boxes.at(1)->text(), boxes.at(2)->text(), state().gintIndicatorID,
                std::as_const(*this).knowledge().entered(dru::DataLineColumn, 0)));
        };
        for (auto *b : boxes)
            f.widgets << b;
        f.composite = !parts;
        f.onUserEdit = [this, boxes, parts](QObject *context, std::function<void()> callback) {
            for (int n = 0; n < int(boxes.size()); ++n)
                connect(boxes.at(n), &QLineEdit::textEdited, context,
                        [this, n, parts, callback](const QString &text) {
                            // A part holds what its box stands for: the user's empty start character
                            // is 0.
                            if (parts)
                                knowledge().setPart(dru::DataLineColumn, n, dru::DataLineParts,
                                                    n == 0 ? dru::quintorStart(text, true) : text);
                            // The box holds the user's entry from now on (the rules of an empty one
                            // are the user's only).
                            knowledge().setEntered(dru::DataLineColumn, n);
                            callback();
                        });
        };
    }
    return std::make_unique<CustomBinding>(std::move(f));
}

QString frmDruckEinstellungen::paramCaption(const ParamDefinition &param) const
{
    // The data line is named as a whole, whichever of its labels is marked.
    if (param.column == dru::DataLineColumn)
        return uiText(4200);
    return AreaPage::paramCaption(param);
}

void frmDruckEinstellungen::loadColumn(int column, const QVariant &stored)
{
    const bool quintorsDataLine = column == dru::DataLineColumn && state().gintIndicatorID == kQuintor;
    // A Null data line of which the configuration kept parts (read or typed while another part was
    // not known): the parts are known again, and the protocol names each one it does not hold.
    if (const PartValues *kept =
            quintorsDataLine && link::isNullValue(stored) ? loadedParts(column) : nullptr) {
        keepLoaded(column, stored);
        knowledge().setAllPartsUnknown(column, dru::DataLineParts, Unknown::NotStored);
        takeKeptParts(*kept);
        return;
    }
    // Every column loads as stored: a Null text is a value the configuration does not hold, never the
    // empty text (which a write would send over the indicator's own).
    AreaPage::loadColumn(column, stored);
    if (quintorsDataLine) {
        // The stored data line stands for every part, or for none.
        if (link::isNullValue(stored))
            knowledge().setAllPartsUnknown(column, dru::DataLineParts, Unknown::NotStored);
        else
            knowledge().setPartsFrom(column, dru::DataLineParts, link::valueText(stored), kPartSeparator);
    }
    if (column == dru::DataLineSwitchColumn)
        ApplyEdvSetting(textOf(this->column(column)), 1);
}

void frmDruckEinstellungen::takeKeptParts(const PartValues &kept)
{
    const int column = dru::DataLineColumn;
    for (int n = 0; n < dru::DataLineParts; ++n) {
        if (n < int(kept.size()) && kept[size_t(n)])
            knowledge().setPart(column, n, dru::DataLineParts, *kept[size_t(n)]);
        showPart(column, n);
        // Each part not known is marked as a failed read of it is, and named.
        const bool known = knowledge().knowsPart(column, n);
        sv::setForeColor(control<QWidget>(indexed("lblEDV", n).constData()),
                         known ? link::ColorBlack : link::ColorRed);
        if (!known)
            appendProtocol(unknownValueBlock(uiText(4200), Unknown::NotStored, false, kLoadProcess));
    }
    // The start character kept is checked as a loaded data line is.
    if (knowledge().knowsPart(column, 0))
        access(link::OpLoadCheck, QStringLiteral("190"), knowledge().partValue(column, 0), uiText(4200),
               control<QWidget>("lblEDV_0"), 2.0, link::DtList);
}

void frmDruckEinstellungen::showColumn(int column, const QVariant &value)
{
    // Quintor's data line shows each part as the page knows it: a Null column may still have parts
    // the page knows, which its boxes keep.
    if (column == dru::DataLineColumn && state().gintIndicatorID == kQuintor &&
        knowledge().hasParts(column)) {
        for (int n = 0; n < dru::DataLineParts; ++n)
            showPart(column, n);
        return;
    }
    AreaPage::showColumn(column, value);
}

void frmDruckEinstellungen::afterLoad(bool rowFound)
{
    if (rowFound)
        UpdatePrinterControls();
    else if (state().gintIndicatorID == kQuintor)
        knowledge().setAllPartsUnknown(dru::DataLineColumn, dru::DataLineParts, Unknown::NotStored);
}

void frmDruckEinstellungen::readStep(const TransferStep &step)
{
    AreaPage::readStep(step);
    if (step.op == StepOp::Read && step.column == dru::DataLineSwitchColumn)
        ApplyEdvSetting(textOf(column(dru::DataLineSwitchColumn)), 1);
}

void frmDruckEinstellungen::showPart(int column, int part)
{
    if (column != dru::DataLineColumn)
        return;
    // A part the page knows shows its value (the start character in its three digits); an unknown
    // one an empty box. The other boxes stand.
    auto *box = control<QLineEdit>(indexed("txtEDV", part).constData());
    if (!knowledge().knowsPart(column, part))
        box->clear();
    else
        box->setText(part == 0
                         ? dru::startCharacter(knowledge().partValue(column, 0), state().gintIndicatorID)
                         : knowledge().partValue(column, part));
}

void frmDruckEinstellungen::afterRead()
{
    UpdatePrinterControls();
}

void frmDruckEinstellungen::afterUserEdit(const ParamDefinition &param)
{
    const int c = param.column;
    if (c == dru::printerColumns(0).type || c == dru::printerColumns(0).tickets ||
        c == dru::printerColumns(1).type || c == dru::printerColumns(1).tickets)
        UpdatePrinterControls();
    else if (c == dru::DataLineSwitchColumn)
        ApplyEdvSetting(textOf(column(c)), 1);
}

void frmDruckEinstellungen::fieldCheck(const ParamDefinition &param)
{
    switch (param.column) {
    case dru::DataLineColumn:
        // Only the start character is checked; the block names have no range.
        if (leftControl() == control<QWidget>("txtEDV_0"))
            AreaPage::fieldCheck(param);
        break;
    case dru::PrintKeyColumn: {
        // Passing through the empty box of a print key the page does not know gives it no value.
        if (!knows(dru::PrintKeyColumn))
            break;
        // No name left: the standard ticket (the box stays as it is).
        auto *name = control<QLineEdit>("txtName");
        if (name->text().isEmpty())
            control<QRadioButton>("optDruckTaste_0")->setChecked(true);
        storeColumn(dru::PrintKeyColumn, name->text());
        break;
    }
    case dru::RunningNumberColumn:
        AreaPage::fieldCheck(param);
        // Only the user's own entry: a number the indicator sent or a configuration held stays, red,
        // and its write is refused with its block, never replaced by a 1 the user did not give.
        if (state().gvarStatus.toInt() == link::StInvalid &&
            std::as_const(*this).knowledge().entered(dru::RunningNumberColumn)) {
            // A running number outside its range starts again at 1, as the user's own edit.
            auto *number = control<QLineEdit>("txtLfdNr");
            number->setText(QStringLiteral("1"));
            emit number->textEdited(number->text());
        }
        break;
    default:
        AreaPage::fieldCheck(param);
        break;
    }
}

void frmDruckEinstellungen::UpdatePrinterControls()
{
    for (int k = 0; k < 2; ++k) {
        const dru::PrinterColumns columns = dru::printerColumns(k);
        auto *tickets = control<QComboBox>(indexed("cboAnzahlDruck", k).constData());
        auto *wait = control<QLineEdit>(indexed("txtWarteZeit", k).constData());
        const dru::PrinterFields f = dru::printerFields(
            selectedData(control<QComboBox>(indexed("cboDruckerTyp", k).constData())), selectedData(tickets));
        control<QWidget>(indexed("fraUniversellerDrucker", k).constData())->setVisible(f.universalFrame);
        // A printer without tickets or wait has them 0; one the page does not know stays unknown
        // (nothing is written for it), never a 0 the indicator was not asked for.
        if (f.forceNoTickets && knows(columns.tickets)) {
            tickets->setCurrentIndex(tickets->findData(0));
            storeColumn(columns.tickets, 0);
        }
        tickets->setEnabled(f.ticketsEnabled);
        control<QWidget>(indexed("chkRefStckZahl", k).constData())->setEnabled(f.ticketsEnabled);
        if (f.forceNoWait && knows(columns.wait)) {
            wait->setText(QStringLiteral("0"));
            storeColumn(columns.wait, 0);
        }
        wait->setEnabled(f.waitEnabled);
    }
}

void frmDruckEinstellungen::ApplyEdvSetting(const QString &text, int mode)
{
    if (mode == 0) {
        if (text.isEmpty())
            return;
        const QStringList parts = text.split(QLatin1Char(';'));
        for (int n = 0; n < 3 && n < parts.size(); ++n)
            control<QLineEdit>(indexed("txtEDV", n).constData())
                ->setText(n == 0 ? dru::startCharacter(parts.at(0), state().gintIndicatorID) : parts.at(n));
        return;
    }
    if (mode != 1 || (text != QLatin1String("0") && text != QLatin1String("1")))
        return;
    for (int n = 0; n < 3; ++n) {
        control<QWidget>(indexed("txtEDV", n).constData())->setEnabled(text == QLatin1String("1"));
        control<QWidget>(indexed("lblEDV", n).constData())->setEnabled(text == QLatin1String("1"));
    }
}

void registerPrinterSettingsPage()
{
    registerPage(QStringLiteral("frmDruckEinstellungen"), [] { return new frmDruckEinstellungen; });
}

} // namespace sv
