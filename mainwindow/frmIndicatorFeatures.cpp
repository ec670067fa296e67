#include "mainwindow/frmIndicatorFeatures.h"
#include "core/ConfigDatabase.h"

#include "core/Identification.h"
#include "core/SharedState.h"
#include "ui/ApplyLanguage.h"
#include "ui/FixedDialog.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace sv {

namespace {

// The layout is kept in twips, as designed; 15 twips make a pixel at the size of the designed font.
// A larger font stretches the whole window by the same factor, so that no label is cut.
double g_scale = 1.0;
int px(int twips)
{
    return int(twips / 15.0 * g_scale);
}

// The longest label of the design just fitted its column; measured in the window's font it gives
// how much the window has to grow.
double layoutScale(const QFont &font)
{
    constexpr int kDesignedLabelWidth = 1335 / 15;
    const int needed = QFontMetrics(font).horizontalAdvance(QStringLiteral("Platinen-Nummer:")) + 4;
    return std::max(1.0, double(needed) / kDesignedLabelWidth);
}

constexpr int kLabelX = 120;
constexpr int kBoxX = 1680;
constexpr int kCheckX = 2040;
constexpr int kRowHeight = 285;

// The type code that the identification checked for the chosen model, not what the indicator said.
QString typeCode(int model)
{
    return modelTypeCode(model);
}

// An option card's answer as a check box state: 0 clear, 1 ticked, 2 greyed. Any other answer is not
// a state the box knows; that one box stays clear and the rest of the window is filled as usual.
Qt::CheckState optionState(int flag)
{
    switch (flag) {
    case 1:
        return Qt::Checked;
    case 2:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

} // namespace

frmIndicatorFeatures::frmIndicatorFeatures(QWidget *owner) : QDialog(owner, fixedDialogFlags())
{
    setObjectName(QStringLiteral("frmIndicatorFeatures"));
    setModal(true);
    setProperty("textId", 3490);
    setWindowTitle(QStringLiteral("Geräte-Eigenschaften"));
    g_scale = layoutScale(font());
    setFixedSize(px(2685), px(6210));
    buildLayout();
    Form_Load();
}

void frmIndicatorFeatures::buildLayout()
{
    const auto label = [this](const char *name, const char *designText, int textId, int y, int width) {
        auto *l = new QLabel(QString::fromUtf8(designText), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setProperty("textId", textId);
        l->setGeometry(px(kLabelX), px(y), px(width), px(kRowHeight));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return l;
    };
    // Values are shown, never edited: disabled, borderless, centred and bold on the window colour.
    const auto valueBox = [this](const char *name, int y) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(px(kBoxX), px(y), px(855), px(kRowHeight));
        box->setFrame(false);
        box->setAlignment(Qt::AlignCenter);
        box->setEnabled(false);
        QFont font = box->font();
        font.setBold(true);
        box->setFont(font);
        QPalette palette = box->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Button));
        // Disabled only so that nothing can be typed: the values stay as legible as the labels.
        palette.setColor(QPalette::Disabled, QPalette::Text,
                         palette.color(QPalette::Active, QPalette::WindowText));
        box->setPalette(palette);
        return box;
    };
    const auto checkBox = [this](const char *name, int y) {
        auto *check = new QCheckBox(this);
        check->setObjectName(QString::fromLatin1(name));
        check->setGeometry(px(kCheckX), px(y) + (px(kRowHeight) - px(255)) / 2, px(255), px(255));
        check->setTristate(true);
        check->setEnabled(false);
        return check;
    };

    lblIndTyp = label("lblIndTyp", "Geräte-Typ:", 3350, 120, 1335);
    txIndTyp = valueBox("txIndTyp", 120);
    lblFbNr = label("lblFbNr", "Fabrik-Nummer:", 3360, 480, 1335);
    txtFbNr = valueBox("txtFbNr", 480);
    lblPlNr = label("lblPlNr", "Platinen-Nummer:", 3370, 840, 1335);
    txtPlNr = valueBox("txtPlNr", 840);
    lblFirmware = label("lblFirmware", "Programmversion:", 3380, 1200, 1335);
    txtFirmware = valueBox("txtFirmware", 1200);
    lblEichSiegel = label("lblEichSiegel", "Eichsiegel:", 3390, 1560, 1335);
    chkEichSiegel = checkBox("chkEichSiegel", 1560);

    lblOptionenHW = label("lblOptionenHW", "- Optionskarte -", 3430, 3240, 2055);
    lblOptionenHW->setAlignment(Qt::AlignCenter);
    lblAlibi = label("lblAlibi", "Alibispeicher:", 3440, 3600, 1575);
    chkOptoinAlibi = checkBox("chkOptoinAlibi", 3600);
    lblOptionEthernet = label("lblOptionEthernet", "Ethernet:", 3450, 3960, 1455);
    chkOptionEthernet = checkBox("chkOptionEthernet", 3960);
    lblOptionProfibus = label("lblOptionProfibus", "Profibus:", 3460, 4320, 1575);
    chkOptionProfibus = checkBox("chkOptionProfibus", 4320);
    lblOptionAnalog = label("lblOptionAnalog", "Analogausgang:", 3470, 4680, 1575);
    chkOptionAnalog = checkBox("chkOptionAnalog", 4680);
    lblOptionUhr = label("lblOptionUhr", "Uhr:", 3480, 5040, 1575);
    chkOptionUhr = checkBox("chkOptionUhr", 5040);

    auto *separator = new QFrame(this);
    separator->setObjectName(QStringLiteral("Line1"));
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(px(90), px(5565) - 1, px(2520) - px(90), 3);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(px(692), px(5760), px(1260), px(345));
    cmdOK->setDefault(true);
    // Esc closes the dialog as well (QDialog's reject); both only close.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // Device data a later answer withdrew, or an identification that read them again, show at once.
    addDeviceDataObserver(this, [this] { Form_Load(); });
}

void frmIndicatorFeatures::Form_Load()
{
    const SharedState &s = state();
    txIndTyp->setText(typeCode(s.gintIndicatorID));
    switch (s.gintIndicatorID) {
    case 1:
        lblOptionUhr->setEnabled(true);
        break;
    case 2:
    case 4:
        lblOptionUhr->setEnabled(false);
        break;
    case 3:
        for (QWidget *w :
             {static_cast<QWidget *>(lblOptionProfibus), static_cast<QWidget *>(chkOptionProfibus),
              static_cast<QWidget *>(lblOptionAnalog), static_cast<QWidget *>(chkOptionAnalog)})
            w->hide();
        break;
    default:
        break;
    }

    txtFbNr->setText(s.gstrDeviceFabrikNr);
    txtPlNr->setText(s.gstrPlatinenNr);
    txtFirmware->setText(s.gstrFirmware);
    chkEichSiegel->setCheckState(!s.gblnSealKnown   ? Qt::PartiallyChecked
                                 : s.gblnSealClosed ? Qt::Checked
                                                    : Qt::Unchecked);
    chkOptoinAlibi->setCheckState(optionState(s.gbytOptAlibi));
    chkOptionEthernet->setCheckState(optionState(s.gbytOptEthernet));
    chkOptionProfibus->setCheckState(optionState(s.gbytOptProfibus));
    chkOptionAnalog->setCheckState(optionState(s.gbytOptAnalog));
    chkOptionUhr->setCheckState(optionState(s.gbytOptClock));

    ApplyLanguage(this, s.gintLanguageNr);
}

void showDeviceProperties(QWidget *owner)
{
    frmIndicatorFeatures window(owner);
    window.exec();
}

} // namespace sv
