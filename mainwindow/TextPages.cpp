/*
 * Builds pages with fixed geometry on top of AreaPage's ready-made frame and shows one of four
 * stacked label and picture pairs. The constructor strips or hides the frame parts it does not
 * need and creates all the pairs; preparePage later picks the pair from the shared model number.
 * Activation comes from outside: a change of parent leads to watchWindow, which listens to the
 * surrounding MDI window and calls the subclass's Form_Activate when that window becomes active.
 */
#include "mainwindow/TextPages.h"

#include "ui/Twips.h"

#include "core/SharedState.h"
#include "mainwindow/Pictures.h"
#include "pages/common/ConfigTree.h"
#include "pages/common/PageHost.h"
#include "pages/common/PageRegistry.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>

namespace sv {

namespace {

struct ModelLook {
    const char *label;
    int textId;
};
// By model - 1: Tolva, Meridal, Quintor, Sarvent.
constexpr ModelLook kModels[4] = {{"lblT1V", 3010}, {"lblM1R", 3000}, {"lblQ7N", 3020}, {"lblS1V", 2990}};

// All numbers are twips turned into pixels by px. The label ends at 1440 + 495 = 1935, above the
// picture's top at 2280, and the picture ends at 480 + 6390 = 6870, left of the description at
// 7320, so the three never overlap.
const QRect kLabelRect(px(1080), px(1440), px(5175), px(495));
const QRect kPictureRect(px(480), px(2280), px(6390), px(3555));
const QRect kDescriptionRect(px(7320), px(120), px(4215), px(6735));

// No area table, no value array, no parameters.
PageDefinition textPageSpec(const QString &form)
{
    PageDefinition definition;
    definition.form = form;
    definition.policy.sealMarking = false;
    return definition;
}

} // namespace

// Returns the size of the rectangle the image labels get, so a picture drawn to it fills a label
// without being stretched.
QSize TextPage::pictureSize()
{
    return kPictureRect.size();
}

TextPage::TextPage(const QString &form, QSize sizeTwips, bool withDescription) : AreaPage(textPageSpec(form))
{
    setObjectName(form);
    // These pages are drawn at fixed places; the frame's layout of tabs and description goes.
    delete layout();
    resize(px(sizeTwips.width()), px(sizeTwips.height()));
    // Deleting a layout does not delete the widgets it arranged; they remain children of the page,
    // so the unwanted ones have to be hidden one by one.
    Toolbar1->hide();
    tbsBereich->hide();
    // The area pictures' box has no tabs to show here; left alone it would cover the model picture.
    if (auto *areaBox = findChild<QScrollArea *>(QStringLiteral("scrBereich"), Qt::FindDirectChildrenOnly))
        areaBox->hide();
    if (withDescription)
        rtfBeschreibung->setGeometry(kDescriptionRect);
    else
        rtfBeschreibung->hide();

    // The four pairs lie on the same two rectangles, so at most one pair may be visible at a time;
    // preparePage sees to that.
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(kModels[i].label));
        label->setProperty("textId", kModels[i].textId);
        label->setGeometry(kLabelRect);
        label->setAlignment(Qt::AlignCenter);
        QFont font = label->font();
        font.setPointSizeF(13.5);
        font.setBold(true);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 192));
        label->setPalette(palette);
        modelLabels[size_t(i)] = label;

        auto *image = new QLabel(this);
        image->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        image->setGeometry(kPictureRect);
        image->setScaledContents(true);
        modelImages[size_t(i)] = image;
    }
}

void TextPage::preparePage()
{
    move(0, 0);
    // The model is read once: a model switch rebuilds the tree and with it these pages.
    const int model = state().gintIndicatorID;
    for (int i = 0; i < 4; ++i) {
        // Model numbers start at 1 and the arrays at 0: model 3 matches i = 2 and shows lblQ7N
        // with Image3. A number outside 1 to 4 matches nothing and leaves all four pairs hidden.
        const bool chosen = model == i + 1;
        modelLabels[size_t(i)]->setVisible(chosen);
        modelImages[size_t(i)]->setVisible(chosen);
        if (chosen) {
            // Only the chosen model's picture ever shows on this page.
            if (modelImages[size_t(i)]->pixmap().isNull())
                modelImages[size_t(i)]->setPixmap(modelPicture(i + 1, kPictureRect.size()));
            modelLabels[size_t(i)]->raise();
            modelImages[size_t(i)]->raise();
        }
    }
}

void TextPage::KonfigRead()
{
    update();
}

void TextPage::KonfigWrite()
{
    update();
}

void TextPage::LoadKonfig(int)
{
    update();
}

bool TextPage::event(QEvent *e)
{
    // Qt sends ParentChange after the new parent is set, so watchWindow already finds the new
    // window through parentWidget().
    if (e->type() == QEvent::ParentChange)
        watchWindow();
    return AreaPage::event(e);
}

void TextPage::watchWindow()
{
    // The old connection must go first; otherwise a page put into another window would still react
    // to the former one, or react twice to the same one.
    if (m_watchedWindow)
        disconnect(m_watchedWindow, nullptr, this, nullptr);
    auto *window = qobject_cast<QMdiSubWindow *>(parentWidget());
    m_watchedWindow = window;
    if (!window)
        return;
    connect(window, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                // Only the step from inactive to active counts. Maximizing a window that is
                // already active reports a state change too, but has the active flag on both sides
                // and is skipped.
                if (!(before & Qt::WindowActive) && (now & Qt::WindowActive))
                    Form_Activate();
            });
}

frmStart::frmStart() : TextPage(QStringLiteral("frmStart"), QSize(11670, 7530), false) {}

void frmStart::Form_Activate()
{
    // Without a host the title stays as it is and the page only repaints.
    if (PageHost *host = pageHost())
        host->setTitleText(QStringLiteral("  "));
    update();
}

void GroupPage::Form_Activate()
{
    // A node index the tree does not hold changes nothing.
    activatePage(this);
    update();
}

frmGeraeteKonfig::frmGeraeteKonfig() : GroupPage(QStringLiteral("frmGeraeteKonfig"), QSize(11610, 6975), true)
{
}

frmJustage::frmJustage() : GroupPage(QStringLiteral("frmJustage"), QSize(11610, 6975), true) {}

frmAblaufe::frmAblaufe() : GroupPage(QStringLiteral("frmAblaufe"), QSize(11670, 6990), true) {}

// The keys are the same strings the constructors pass on as form and object name, so a renamed
// page must be changed in both places.
void registerTextPages()
{
    registerPage(QStringLiteral("frmStart"), [] { return new frmStart; });
    registerPage(QStringLiteral("frmGeraeteKonfig"), [] { return new frmGeraeteKonfig; });
    registerPage(QStringLiteral("frmJustage"), [] { return new frmJustage; });
    registerPage(QStringLiteral("frmAblaufe"), [] { return new frmAblaufe; });
}

} // namespace sv
