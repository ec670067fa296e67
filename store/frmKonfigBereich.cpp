#include "store/frmKonfigBereich.h"

#include "ui/Twips.h"

#include "core/SharedState.h"
#include "ui/ApplyLanguage.h"
#include "ui/FitTexts.h"

#include <QCheckBox>
#include <QFrame>
#include <QPushButton>

#include <algorithm>

namespace sv {

namespace {

// Elements of gintSkipArea.
constexpr int SkipCalibration = 1;
constexpr int SkipMacros = 2;
constexpr int SkipVariables = 3;

} // namespace

frmKonfigBereich::frmKonfigBereich(QWidget *parent)
    // No close box and no system menu: OK (also Enter and Esc) is the only way out.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmKonfigBereich"));
    setModal(true);
    setProperty("textId", 3790);
    // The design gives the outer size; the client area here is made to hold every control.
    setFixedSize(px(2745) - 8, px(2355));

    const auto makeBox = [this](const char *name, int text, int left, int top) {
        auto *box = new QCheckBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setProperty("textId", text);
        // As wide as the window leaves room for (the design lets them run past its edge).
        box->setGeometry(px(left), px(top), std::min(px(2535), width() - px(left) - px(60)), px(255));
        return box;
    };
    chkAllWrite = makeBox("chkAllWrite", 3800, 240, 240);
    chkMakros = makeBox("chkMakros", 3810, 480, 600);
    chkVariablen = makeBox("chkVariablen", 3820, 480, 840);
    chkEichDaten = makeBox("chkEichDaten", 3830, 480, 1080);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, px(1605), width(), 2);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(px(720), px(1800), px(1260), px(345));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // Only the user's clicks reach these handlers; the boxes are set below without them.
    connect(chkEichDaten, &QCheckBox::clicked, this,
            [this] { exclusionClicked(chkEichDaten, SkipCalibration); });
    connect(chkMakros, &QCheckBox::clicked, this, [this] { exclusionClicked(chkMakros, SkipMacros); });
    connect(chkVariablen, &QCheckBox::clicked, this,
            [this] { exclusionClicked(chkVariablen, SkipVariables); });
    connect(chkAllWrite, &QCheckBox::clicked, this, [this] { chkAllWrite_Click(); });

    ApplyLanguage(this, state().gintLanguageNr);
    // The boxes as wide as their texts; the window grows with them and OK stays in its middle.
    fitTextControls(this);
    cmdOK->move((width() - cmdOK->width()) / 2, cmdOK->y());
    const auto &skip = state().gintSkipArea;
    chkEichDaten->setChecked(skip[SkipCalibration] != 0);
    chkMakros->setChecked(skip[SkipMacros] != 0);
    chkVariablen->setChecked(skip[SkipVariables] != 0);
    // The flags are written from the boxes, so any non-zero value reads back as -1.
    for (int e : {SkipCalibration, SkipMacros, SkipVariables})
        state().gintSkipArea[std::size_t(e)] = skip[std::size_t(e)] != 0 ? -1 : 0;
    SyncAllAreasCheck();
}

void frmKonfigBereich::exclusionClicked(QCheckBox *box, int element)
{
    state().gintSkipArea[std::size_t(element)] = box->isChecked() ? -1 : 0;
    SyncAllAreasCheck();
}

void frmKonfigBereich::chkAllWrite_Click()
{
    // A click can only tick it: clearing every exclusion is what "all areas" means.
    chkAllWrite->setChecked(true);
    for (QCheckBox *box : {chkMakros, chkVariablen, chkEichDaten})
        box->setChecked(false);
    for (int e : {SkipCalibration, SkipMacros, SkipVariables})
        state().gintSkipArea[std::size_t(e)] = 0;
    SyncAllAreasCheck();
}

void frmKonfigBereich::SyncAllAreasCheck()
{
    const auto &skip = state().gintSkipArea;
    chkAllWrite->setChecked(skip[SkipCalibration] != -1 && skip[SkipMacros] != -1 &&
                            skip[SkipVariables] != -1);
}

void showAreaChooser(QWidget *owner)
{
    frmKonfigBereich dialog(owner);
    dialog.exec();
}

} // namespace sv
