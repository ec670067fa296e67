#include "pages/io/frmAnalogAusgang.h"

#include "core/SharedState.h"
#include "core/link/Validation.h"
#include "pages/common/PageLayout.h"
#include "pages/common/PageRegistry.h"
#include "pages/io/AnalogParameters.h"
#include "pages/io/AnalogView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sv {

namespace {

using layout::frame;
using layout::option;

// A frame of option buttons, listed top to bottom as (index, text number).
QGroupBox *optionFrame(const char *name, int textId, const char *button,
                       std::initializer_list<std::pair<int, int>> buttons)
{
    auto *f = frame(name, textId);
    auto *lay = new QVBoxLayout(f);
    for (const auto &[index, text] : buttons)
        lay->addWidget(option((QByteArray(button) + '_' + QByteArray::number(index)).constData(), text));
    return f;
}

QGroupBox *boxFrame(const char *name, int textId, const char *box)
{
    auto *f = frame(name, textId);
    (new QVBoxLayout(f))->addWidget(layout::textBox(box));
    // Only the set point as reference point gives the set point and the ramp a meaning.
    f->setEnabled(false);
    return f;
}

} // namespace

frmAnalogAusgang::frmAnalogAusgang(QWidget *parent) : AreaPage(ana::definition(), parent)
{
    buildPictures();
}

void frmAnalogAusgang::buildPictures()
{
    auto *grid = new QGridLayout(addAreaTab(450));
    grid->addWidget(optionFrame("fraBezugsPunkt", 290, "optBezugsPunkt", {{0, 300}, {1, 310}}), 0, 0);
    auto *reference = optionFrame("fraBezug", 320, "optBezug", {{0, 330}, {1, 340}, {2, 350}});
    grid->addWidget(reference, 1, 0);
    grid->addWidget(boxFrame("fraSollWert", 360, "txtSollwert"), 2, 0);
    // "Linear" (1) stands above "Exponential" (0).
    grid->addWidget(optionFrame("fraVerhalten", 370, "optVerhalten", {{1, 380}, {0, 390}}), 0, 1);
    grid->addWidget(optionFrame("fraSteigung", 400, "optSteigung", {{0, 410}, {1, 420}}), 1, 1);
    // Tristate: an Absolut flag the page does not know (a failed read, none stored, a value the box
    // cannot show) shows grey and is not written, never "off".
    QCheckBox *absolute = layout::checkBox("chkAbsolut", 430);
    absolute->setTristate(true);
    grid->addWidget(absolute, 3, 1);
    grid->addWidget(boxFrame("frmRampe", 440, "txtRampe"), 2, 1);
    grid->setRowStretch(4, 1);
    for (const char *name : {"optBezug_2", "txtSollwert", "txtRampe"})
        control<QWidget>(name)->setEnabled(false);
}

std::unique_ptr<ValueBinding> frmAnalogAusgang::makeBinding(const ParamDefinition &param)
{
    if (param.bind != Bind::Custom)
        return AreaPage::makeBinding(param);
    // Set point and ramp: the typed text; an empty box stands for the number 0.
    auto *box = findChild<QLineEdit *>(param.valueControl);
    CustomBinding::Functions f;
    f.show = [box](const QVariant &v) {
        if (link::isNullValue(v))
            return false;
        box->setText(link::valueText(v));
        return true;
    };
    f.value = [box]() -> QVariant { return box->text().isEmpty() ? QVariant(0) : QVariant(box->text()); };
    f.widgets = {box};
    f.onUserEdit = [box](QObject *context, std::function<void()> callback) {
        QObject::connect(box, &QLineEdit::textEdited, context, [callback] { callback(); });
    };
    return std::make_unique<CustomBinding>(std::move(f));
}

void frmAnalogAusgang::loadColumn(int column, const QVariant &stored)
{
    AreaPage::loadColumn(column, stored);
    if (column != ana::AbsoluteColumn)
        return;
    // The flag is what the box shows: a grey box is no value (none stored shows grey too).
    const auto state = control<QCheckBox>("chkAbsolut")->checkState();
    storeColumn(column, state == Qt::PartiallyChecked ? QVariant() : QVariant(state == Qt::Checked ? 1 : 0));
}

void frmAnalogAusgang::Bezugspunkt_View()
{
    const auto view =
        ana::referenceView(state().gintIndicatorID, control<QRadioButton>("optBezugsPunkt_0")->isChecked(),
                           control<QRadioButton>("optBezug_2")->isChecked());
    if (view.toGross) {
        control<QRadioButton>("optBezug_0")->setChecked(true);
        storeColumn(ana::ReferenceColumn, 0);
    }
    if (view.quantityEnabled)
        control<QWidget>("optBezug_2")->setEnabled(*view.quantityEnabled);
    for (const char *name : {"txtSollwert", "fraSollWert", "txtRampe", "frmRampe"})
        control<QWidget>(name)->setEnabled(view.setpointEnabled);
}

void frmAnalogAusgang::afterLoad(bool rowFound)
{
    // Without a row the enabling of the last run stays.
    if (rowFound)
        Bezugspunkt_View();
}

void frmAnalogAusgang::afterRead()
{
    Bezugspunkt_View();
}

void frmAnalogAusgang::afterUserEdit(const ParamDefinition &param)
{
    if (param.column == ana::ReferencePointColumn)
        Bezugspunkt_View();
}

void registerAnalogOutputPage()
{
    registerPage(QStringLiteral("frmAnalogAusgang"), [] { return new frmAnalogAusgang; });
}

} // namespace sv
