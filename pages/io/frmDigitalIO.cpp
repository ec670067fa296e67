#include "pages/io/frmDigitalIO.h"
#include "ui/ControlMarks.h"

#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/link/ParameterAccess.h"
#include "pages/common/ListFiller.h"
#include "pages/common/PageLayout.h"
#include "pages/common/PageRegistry.h"
#include "pages/common/TabMap.h"
#include "pages/io/DigitalIOParameters.h"
#include "pages/io/DigitalIOView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace sv {

namespace {

using layout::checkBox;
using layout::frame;
using layout::label;
using layout::list;
using layout::textBox;

constexpr int kTolva = 1;

QByteArray indexed(const char *name, int index)
{
    return QByteArray(name) + '_' + QByteArray::number(index);
}

} // namespace

frmDigitalIO::frmDigitalIO(QWidget *parent) : AreaPage(dio::definition(), parent)
{
    buildPictures();
}

void frmDigitalIO::buildPictures()
{
    QWidget *inputs = addAreaTab(590);
    auto *inputRow = new QHBoxLayout(inputs);
    for (int i = 0; i < 2; ++i) {
        auto *f = frame(i == 0 ? "fraEingang1" : "fraEingang2", 610 + 10 * i);
        (new QVBoxLayout(f))->addWidget(list(indexed("cboTaste", i).constData()));
        inputRow->addWidget(f, 0, Qt::AlignTop);
    }
    inputRow->addStretch(1);

    QWidget *outputs = addAreaTab(600);
    auto *outputRow = new QHBoxLayout(outputs);
    for (int i = 0; i < 2; ++i) {
        auto *f = frame(indexed("fraAusgang", i).constData(), 630 + 10 * i);
        auto *grid = new QGridLayout(f);
        auto n = [i](const char *name) { return indexed(name, i); };
        auto wide = [grid](QWidget *w) {
            grid->addWidget(w, grid->rowCount(), 0, 1, 2);
            return w;
        };
        wide(label(n("lblFunktion").constData(), 650));
        wide(list(n("cboFunktion").constData()));
        // Until Funktion_View runs only the function row shows.
        QList<QWidget *> details;
        details << wide(label(n("lblSchaltverhalten").constData(), 660))
                << wide(list(n("cboSchaltverhalten").constData()));
        const int valueRow = grid->rowCount();
        auto *lblWert = label(n("lblWert").constData(), 670);
        auto *lblWertMax = label(n("lblWertMax").constData(), 680);
        grid->addWidget(lblWert, valueRow, 0);
        grid->addWidget(lblWertMax, valueRow, 1);
        // The typed value and the value list share one place; never both are shown.
        auto *txtWert = textBox(n("txtWert").constData());
        auto *cboWert = list(n("cboWert").constData());
        auto *txtWertMax = textBox(n("txtWertMax").constData());
        grid->addWidget(txtWert, valueRow + 1, 0);
        grid->addWidget(cboWert, valueRow + 1, 0, 1, 2);
        grid->addWidget(txtWertMax, valueRow + 1, 1);
        details << lblWert << lblWertMax << txtWert << cboWert << txtWertMax;
        details << wide(label(n("lblBezug").constData(), 690)) << wide(list(n("cboBezug").constData()))
                << wide(label(QByteArray("lblVerknüpfung_" + QByteArray::number(i)).constData(), 700))
                << wide(list(n("cboVerknuepfung").constData()));
        // Tristate: a flag the page does not know shows grey and is not written, never "off".
        QCheckBox *absolute = checkBox(n("chkAbsolut").constData(), 710);
        absolute->setTristate(true);
        details << wide(absolute);
        grid->setRowStretch(grid->rowCount(), 1);
        for (QWidget *w : details)
            w->hide();
        outputRow->addWidget(f);
    }
    outputRow->addStretch(1);
}

void frmDigitalIO::preparePage()
{
    // Output 2 is there on every model (loaded, read and written), but Tolva does not show it.
    if (state().gintIndicatorID == kTolva)
        control<QWidget>("fraAusgang_1")->hide();
    // Both inputs offer one list, and both outputs the same five.
    for (const char *name :
         {"cboTaste", "cboFunktion", "cboSchaltverhalten", "cboWert", "cboBezug", "cboVerknuepfung"}) {
        auto *first = findChild<QComboBox *>(QString::fromLatin1(indexed(name, 0)));
        auto *second = findChild<QComboBox *>(QString::fromLatin1(indexed(name, 1)));
        fillListFromTable(first, objectName(), QString::fromLatin1(name));
        second->clear();
        for (int i = 0; i < first->count(); ++i)
            second->addItem(first->itemText(i), first->itemData(i));
    }
}

std::optional<qint64> frmDigitalIO::functionCode(int output) const
{
    const auto *box = findChild<QComboBox *>(QString::fromLatin1(indexed("cboFunktion", output)));
    if (!box || box->currentIndex() < 0)
        return std::nullopt;
    return box->currentData().toLongLong();
}

void frmDigitalIO::Funktion_View()
{
    for (int i = 0; i < 2; ++i) {
        const auto view = dio::outputView(functionCode(i));
        if (!view)
            continue; // no function, or a code without a view: the output stays as it is
        auto show = [this, i](std::initializer_list<const char *> names, bool on) {
            for (const char *name : names)
                if (auto *w = findChild<QWidget *>(QString::fromUtf8(indexed(name, i))))
                    w->setVisible(on);
        };
        show({"lblSchaltverhalten", "cboSchaltverhalten"}, view->switching);
        auto *lblWert = findChild<QLabel *>(QString::fromLatin1(indexed("lblWert", i)));
        if (view->caption == dio::OutputView::Caption::Value)
            lblWert->setText(uiText(670));
        else if (view->caption == dio::OutputView::Caption::Min)
            lblWert->setText(QStringLiteral("Min"));
        lblWert->setVisible(view->valueLabel);
        show({"txtWert"}, view->valueText);
        show({"lblWertMax", "txtWertMax"}, view->maximum);
        show({"cboWert"}, view->valueList);
        show({"chkAbsolut"}, view->absolute);
        show({"lblBezug", "cboBezug"}, view->reference);
        show({"lblVerknüpfung", "cboVerknuepfung"}, view->link);
    }
}

void frmDigitalIO::afterLoad(bool rowFound)
{
    // Without a row the previous view stays standing.
    if (rowFound)
        Funktion_View();
}

int frmDigitalIO::valueStepOutput(const TransferStep &step) const
{
    for (int output = 0; output < 2; ++output)
        if (step.addressId == dio::valueParameter(output))
            return output;
    return -1;
}

void frmDigitalIO::readStep(const TransferStep &step)
{
    const int output = valueStepOutput(step);
    if (output < 0) {
        AreaPage::readStep(step);
        return;
    }
    const ParamDefinition &listParam = *definition().paramForColumn(dio::listValueColumn(output));
    // A failure marks the control of the column the answer fills under the function.
    const bool asFlag = functionCode(output) && *functionCode(output) != dio::FnList;
    const ParamDefinition &marked =
        asFlag ? *definition().paramForColumn(dio::absoluteColumn(output)) : listParam;
    takeValueAnswer(output, access(link::OpRead, step.addressId, QVariant(), paramCaption(listParam),
                                   stateWidget(marked), listParam.timeout, listParam.types.forRead()));
}

void frmDigitalIO::dropWithdrawnValue(const TransferStep &step)
{
    const int output = valueStepOutput(step);
    if (output < 0) {
        AreaPage::dropWithdrawnValue(step);
        // Without its function the output's value has no known meaning: neither column is known.
        for (int o = 0; o < 2; ++o)
            if (step.column == dio::functionColumn(o))
                takeValueAnswer(o, QVariant());
        return;
    }
    // The two controls as the read's reset left them, then both columns as a failed read sets them;
    // the one the answer would have filled is unknown, and red.
    for (int column : {dio::listValueColumn(output), dio::absoluteColumn(output)})
        binding(*definition().paramForColumn(column))->clear();
    takeValueAnswer(output, QVariant());
    for (int column : {dio::listValueColumn(output), dio::absoluteColumn(output)})
        if (link::isNullValue(this->column(column)))
            sv::setForeColor(stateWidget(*definition().paramForColumn(column)), link::ColorRed);
}

void frmDigitalIO::takeValueAnswer(int output, const QVariant &answer)
{
    // One answer for two columns: the function code decides which one it is; the other holds 0.
    const ParamDefinition &listParam = *definition().paramForColumn(dio::listValueColumn(output));
    const ParamDefinition &flagParam = *definition().paramForColumn(dio::absoluteColumn(output));
    ValueBinding *listBinding = binding(listParam);
    ValueBinding *flagBinding = binding(flagParam);
    if (!functionCode(output)) {
        // Without a function the answer has no meaning here: it is dropped, and neither column is
        // known (a 0 in the flag would be written as the indicator's under a function that uses it),
        // for the reason the function is not.
        const Unknown why = unknownWhy(dio::functionColumn(output));
        for (const ParamDefinition *p : {&listParam, &flagParam}) {
            storeColumn(p->column, QVariant());
            knowledge().setUnknown(p->column, why);
        }
        listBinding->clear();
        flagBinding->clear();
        for (const ParamDefinition *p : {&listParam, &flagParam})
            sv::setForeColor(stateWidget(*p), link::ColorRed);
        return;
    }
    if (*functionCode(output) == dio::FnList) {
        const bool shown = listBinding->show(answer);
        markUnknownValue(listParam, answer, shown);
        storeColumn(listParam.column, shown ? answer : QVariant());
        storeColumn(flagParam.column, 0);
        flagBinding->show(0);
    } else {
        const bool shown = flagBinding->show(answer);
        markUnknownValue(flagParam, answer, shown);
        storeColumn(flagParam.column, shown ? answer : QVariant());
        storeColumn(listParam.column, 0);
        listBinding->show(0);
    }
}

void frmDigitalIO::afterRead()
{
    Funktion_View();
}

void frmDigitalIO::writeStep(const TransferStep &step)
{
    const int output = valueStepOutput(step);
    if (output < 0) {
        AreaPage::writeStep(step);
        return;
    }
    // Under function code 1 the chosen list value, otherwise the Absolut flag as the array keeps it.
    // Which of the two the indicator's one value is depends on the function: while the page does not
    // know the function, it does not know the value either, and sends none (whatever a column holds).
    const bool asList = !functionCode(output) || *functionCode(output) == dio::FnList;
    const ParamDefinition &param =
        *definition().paramForColumn(asList ? dio::listValueColumn(output) : dio::absoluteColumn(output));
    const QVariant value = knows(dio::functionColumn(output)) ? writeValue(param) : QVariant();
    access(link::OpWrite, step.addressId, value, paramCaption(param), stateWidget(param), param.timeout,
           param.types.forWrite());
}

void frmDigitalIO::afterUserEdit(const ParamDefinition &param)
{
    if (param.column == dio::functionColumn(0) || param.column == dio::functionColumn(1))
        Funktion_View();
}

void registerDigitalIOPage()
{
    registerPage(QStringLiteral("frmDigitalIO"), [] { return new frmDigitalIO; });
}

} // namespace sv
