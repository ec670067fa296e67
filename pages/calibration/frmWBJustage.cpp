#include "pages/calibration/frmWBJustage.h"
#include "pages/calibration/WBJustageParameters.h"

#include "core/Helpers.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/link/Link.h"
#include "core/link/ParameterAccess.h"
#include "pages/common/PageLayout.h"
#include "pages/common/PageRegistry.h"
#include "pages/common/TabMap.h"
#include "ui/TextBoxWidth.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sv {

namespace {

constexpr int kQuintor = 3;
// The designed widths of a point's boxes: a small window never squeezes a value out of sight.
constexpr int kWeightBoxTwips = 975;
constexpr int kAdBoxTwips = 1095;

using cal::arrayName;
using layout::frame;
using layout::label;
using layout::textBox;

QByteArray nameOf(const char *family, int index)
{
    return arrayName(family, index).toLatin1();
}

} // namespace

frmWBJustage::frmWBJustage(QWidget *parent) : AreaPage(cal::definition(), parent)
{
    buildPictures();
}

frmWBJustage::~frmWBJustage() = default;

QLineEdit *frmWBJustage::weightBox(int index) const
{
    return control<QLineEdit>(nameOf("txtGewichtswert", index).constData());
}

QLineEdit *frmWBJustage::adBox(int index) const
{
    return control<QLineEdit>(nameOf("txtADWert", index).constData());
}

QPushButton *frmWBJustage::adButton(int index) const
{
    return control<QPushButton>(nameOf("cmdADWerte", index).constData());
}

void frmWBJustage::buildPictures()
{
    QWidget *pointsPicture = tabs().addPicture();
    QWidget *valuesPicture = tabs().addPicture();

    auto *outer = new QVBoxLayout(pointsPicture);
    cboJustagepunkte = layout::list("cboJustagepunkte");
    auto *top = new QHBoxLayout;
    top->addWidget(cboJustagepunkte);
    top->addStretch(1);
    outer->addLayout(top);
    auto *rows = new QHBoxLayout;
    auto *weights = frame("fraGewichtswerte", 2450);
    auto *weightGrid = new QGridLayout(weights);
    auto *ads = frame("fraADWerte", 2480);
    auto *adGrid = new QGridLayout(ads);
    for (int i = 0; i < cal::PointCount; ++i) {
        weightGrid->addWidget(label(nameOf("lblGewichtswert", i).constData()), i, 0);
        QLineEdit *weight = textBox(nameOf("txtGewichtswert", i).constData());
        holdWideEnough(weight, kWeightBoxTwips);
        weightGrid->addWidget(weight, i, 1);
        weightGrid->addWidget(label(nameOf("lblEinheit", i).constData()), i, 2);
        QLineEdit *ad = textBox(nameOf("txtADWert", i).constData());
        holdWideEnough(ad, kAdBoxTwips);
        adGrid->addWidget(ad, i, 0);
        auto *button = layout::button(nameOf("cmdADWerte", i).constData(), 2490);
        button->setEnabled(false); // until the page knows the line is up
        adGrid->addWidget(button, i, 1);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdADWerte_Click(i); });
    }
    rows->addWidget(weights);
    rows->addWidget(ads);
    outer->addLayout(rows);
    outer->addStretch(1);

    auto *valuesOuter = new QVBoxLayout(valuesPicture);
    auto *valuesFrame = frame("fraKennwerte", 0);
    auto *valuesGrid = new QGridLayout(valuesFrame);
    for (int k = 0; k < 4; ++k) {
        valuesGrid->addWidget(textBox(nameOf("txtKennwert", k).constData()), k, 0);
        valuesGrid->addWidget(label(nameOf("lblKennwert", k).constData()), k, 1);
    }
    valuesOuter->addWidget(valuesFrame);
    valuesOuter->addStretch(1);

    // Quintor has no characteristic values to show: its page keeps the points and the protocol.
    tabs().addTab(2420, cal::PicPoints);
    if (state().gintIndicatorID != kQuintor)
        tabs().addTab(2440, cal::PicValues);
}

void frmWBJustage::preparePage()
{
    cboJustagepunkte->clear();
    for (int n = 2; n <= cal::PointCount; ++n)
        cboJustagepunkte->addItem(QString::number(n) + QStringLiteral(" - ") + uiText(2470), n);
    cboJustagepunkte->setCurrentIndex(-1);
    connect(cboJustagepunkte, &QComboBox::activated, this, [this] { cboJustagepunkte_Click(); });

    for (int i = 0; i < cal::PointCount; ++i) {
        control<QLabel>(nameOf("lblGewichtswert", i).constData())
            ->setText(QString::number(i + 1) + QStringLiteral(". ") + uiText(2460));
        adButton(i)->setText(uiText(2490));
    }
    for (int k = 0; k < 4; ++k)
        control<QLabel>(nameOf("lblKennwert", k).constData())
            ->setText(uiText(2520) + QLatin1Char(' ') + QString::number(k + 1));

    // The main window enables READ and WRITE while the indicator is connected.
    for (int position : {2, 4})
        if (QAction *a = toolbarButton(position))
            a->setEnabled(false);
}

int frmWBJustage::chosenPoints() const
{
    return cboJustagepunkte->currentIndex() < 0 ? 2 : cboJustagepunkte->currentData().toInt();
}

void frmWBJustage::setRowEnabled(int index, bool enabled)
{
    for (const char *family : {"lblGewichtswert", "txtGewichtswert", "lblEinheit", "txtADWert"})
        control<QWidget>(nameOf(family, index).constData())->setEnabled(enabled);
}

void frmWBJustage::setAdButtonEnabled(int index, bool enabled)
{
    // The capture reads the stream from the serial line: over TCP/IP it is not offered.
    adButton(index)->setEnabled(enabled && link::onSerialLine());
}

void frmWBJustage::ShowCalibrationPoints()
{
    int n = 2;
    for (int i = cal::PointCount - 1; i >= 2; --i) {
        // An empty box or one that is no number counts as in use.
        if (!cal::marksNotInUse(weightBox(i)->text())) {
            n = i + 1;
            break;
        }
    }
    cboJustagepunkte->setCurrentIndex(n - 2);
    for (int i = cal::PointCount - 1; i >= 2; --i) {
        const bool inUse = i < n;
        setRowEnabled(i, inUse);
        if (!inUse)
            setAdButtonEnabled(i, false);
        else if (state().gblnLinkOpen)
            setAdButtonEnabled(i, true);
    }
}

void frmWBJustage::cboJustagepunkte_Click()
{
    MarkModified();
    const bool linkOpen = state().gblnLinkOpen;
    for (int i = 2; i < cal::PointCount; ++i) {
        setRowEnabled(i, true);
        setAdButtonEnabled(i, linkOpen);
    }
    const int n = chosenPoints();
    // What the click puts into a box is what a save keeps, as after any other edit. A box it leaves
    // as it is keeps its column: one whose value is not known stays so, never the empty text.
    auto set = [this](int i, const QString &text) {
        weightBox(i)->setText(text);
        adBox(i)->setText(text);
        storeColumn(cal::weightColumn(i), text);
        storeColumn(cal::adColumn(i), text);
    };
    // A point taken into use starts from 0; one that holds a weight already keeps it. A box that
    // holds no number (after a load that found no row) is left as it is.
    for (int i = 2; i < n; ++i)
        if (cal::marksNotInUse(weightBox(i)->text()))
            set(i, QStringLiteral("0"));
    for (int i = n; i < cal::PointCount; ++i) {
        setRowEnabled(i, false);
        setAdButtonEnabled(i, false);
        set(i, cal::NotInUseText);
    }
}

void frmWBJustage::showValuesTab()
{
    if (!selectPicture(cal::PicValues))
        selectPicture(cal::PicProtocol);
}

void frmWBJustage::onActivated()
{
    AreaPage::onActivated();
    const SharedState &s = state();
    for (int i = 0; i < cal::PointCount; ++i)
        setAdButtonEnabled(i, s.gblnOnline && i < chosenPoints());
    // The unit the weighing range page holds at this moment (its array element 5: 0 kg, 1 g).
    const QVariant unit = state().gvarKon(QStringLiteral("gvarKonWBEinstellungen")).value(5);
    const bool kg = s.gintIndicatorID == kQuintor || wholeNumber(unit) == qint64(0);
    for (int i = 0; i < cal::PointCount; ++i)
        control<QLabel>(nameOf("lblEinheit", i).constData())
            ->setText(kg ? QStringLiteral("[kg]") : QStringLiteral("[g]"));
}

void frmWBJustage::connectionChanged(bool online)
{
    AreaPage::connectionChanged(online);
    const int position = cboJustagepunkte->currentIndex();
    for (int i = 0; i < cal::PointCount; ++i) {
        if (!online)
            setAdButtonEnabled(i, false);
        else if (position >= 0 && position <= 3)
            setAdButtonEnabled(i, i < position + 2);
        // Online with no number chosen: the buttons keep their state.
    }
}

bool frmWBJustage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusOut)
        return AreaPage::eventFilter(watched, event);
    int index = -1;
    for (int i = 0; i < cal::PointCount; ++i)
        if (watched == adBox(i))
            index = i;
    if (index < 0)
        return AreaPage::eventFilter(watched, event);
    // The frame checks the value when it should; a check that ran sets the status anew.
    QVariant &status = state().gvarStatus;
    const QVariant before = status;
    status = QVariant();
    const bool result = AreaPage::eventFilter(watched, event);
    if (status.isNull()) {
        status = before; // no check ran
    } else if (status.toInt() == link::StInvalid) {
        QLineEdit *box = adBox(index);
        QMetaObject::invokeMethod(
            box, [box] { box->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
    }
    return result;
}

void registerCalibrationPage()
{
    registerPage(QStringLiteral("frmWBJustage"), [] { return new frmWBJustage; });
}

} // namespace sv
