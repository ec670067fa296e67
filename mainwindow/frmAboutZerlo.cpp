/*
 * Builds a fixed-size modal dialog whose eight labels take their text and place from two tables
 * joined by index. The dialog installs itself as event filter on each label, so a left-button
 * release reaches eventFilter, which finds the index and passes it to lblLabel1_Click; only 5 and
 * 7 lead anywhere. That index also selects fonts, tooltips and wrapping, so a label that changes
 * position in one table must be moved everywhere else too.
 */
#include "mainwindow/frmAboutZerlo.h"

#include "ui/FixedDialog.h"
#include "ui/Twips.h"

#include "core/ConfigSave.h"
#include "mainwindow/Pictures.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace sv {

namespace {

// The maker's data: the same in every language.
const char *const kMaker = "Zerlo";
// The umlaut takes two bytes in UTF-8, so the constructor reads this text with fromUtf8;
// fromLatin1 would show two wrong characters in its place.
const char *const kNotice = "Konfigurationsprogramm für Auswertegeräte von Zerlo.";
const char *const kAddress = "Zerlo\nMusterstraße 1\n12345 Musterstadt\nTelefon +49 (0)000 000000";
const char *const kWeb = "www.example.com";
const char *const kMail = "info@example.com";

// The order is not top to bottom: entry 1 at 180 stands above entry 0 at 660. Each link sits
// directly under its caption, as 3180 + 255 = 3435 shows for entries 4 and 5.
struct LabelPlace {
    int left, top, width, height;
};
// lblLabel1(0) .. (7), in twips.
constexpr LabelPlace kPlaces[8] = {{1800, 660, 2535, 255},  {1800, 180, 2535, 435}, {240, 1020, 3975, 435},
                                   {240, 1560, 3975, 1455}, {240, 3180, 3975, 255}, {240, 3435, 3975, 255},
                                   {4680, 3180, 3825, 255}, {4680, 3435, 3825, 255}};

} // namespace

frmAboutZerlo::frmAboutZerlo(QWidget *parent) : QDialog(parent, fixedDialogFlags())
{
    setObjectName(QStringLiteral("frmAboutZerlo"));
    setModal(true);
    setWindowTitle(QStringLiteral("Über ") + QString::fromUtf8(kMaker));
    setFixedSize(px(8745), px(4680));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(8.25);
    setFont(font);

    const QString texts[8] = {QStringLiteral("Version ") + ProgramVersion(),
                              QStringLiteral("Surtavel"),
                              QString::fromUtf8(kNotice),
                              QString::fromUtf8(kAddress),
                              QStringLiteral("Besuchen Sie uns im Internet"),
                              QString::fromUtf8(kWeb),
                              QStringLiteral("E-Mail"),
                              QString::fromUtf8(kMail)};
    for (int i = 0; i < 8; ++i) {
        auto *label = new QLabel(texts[i], this);
        label->setObjectName(QStringLiteral("lblLabel1_%1").arg(i));
        const auto &p = kPlaces[i];
        label->setGeometry(px(p.left), px(p.top), px(p.width), px(p.height));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Only the notice wraps by width; the address carries its own line breaks.
        label->setWordWrap(i == 2);
        // QLabel has no clicked signal, so clicks are picked up through the event filter.
        label->installEventFilter(this);
        lblLabel1[size_t(i)] = label;
    }
    QFont bold = font;
    bold.setBold(true);
    // The larger size is set on a copy, so bold keeps 8.25 points for the address and the links
    // below.
    lblLabel1[1]->setFont([&] {
        QFont f = bold;
        f.setPointSizeF(14);
        return f;
    }());
    lblLabel1[3]->setFont(bold);
    for (int i : {5, 7}) {
        QLabel *link = lblLabel1[size_t(i)];
        QFont f = bold;
        f.setUnderline(true);
        link->setFont(f);
        QPalette p = link->palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        link->setPalette(p);
        link->setCursor(Qt::PointingHandCursor);
    }
    lblLabel1[5]->setToolTip(QStringLiteral("Besuchen Sie unsere Homepage im Internet"));
    lblLabel1[7]->setToolTip(QStringLiteral("Schicken Sie uns Ihre Nachricht per E-Mail"));

    imgImage1 = new QLabel(this);
    imgImage1->setObjectName(QStringLiteral("imgImage1"));
    imgImage1->setGeometry(px(240), px(180), px(480), px(480));
    // The picture is drawn to the label's current size, so setGeometry has to come first.
    imgImage1->setPixmap(drawnPicture(imgImage1->size(), QStringLiteral("S"), QString()));

    imgImage2 = new QLabel(this);
    imgImage2->setObjectName(QStringLiteral("imgImage2"));
    imgImage2->setGeometry(px(4080), px(180), px(4500), px(1905));
    imgImage2->setPixmap(startPicture(imgImage2->size()));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(px(7320), px(4080), px(1215), px(375));
    // Enter and Esc both answer OK.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // Subtracting the box's own centre gives its top left corner: on a screen 1920 wide, a box 600
    // wide starts at 959 - 299 = 660. The explicit move also keeps QDialog from placing the box
    // over its owner when shown.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool frmAboutZerlo::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested before the cast, since only mouse events may be read as QMouseEvent. The
    // event is not consumed; it goes on to the base class and the label.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < 8; ++i)
            if (watched == lblLabel1[size_t(i)])
                lblLabel1_Click(i);
    }
    return QDialog::eventFilter(watched, event);
}

void frmAboutZerlo::lblLabel1_Click(int index)
{
    QUrl target;
    // The targets are built from the visible label texts. The web text has no scheme, which
    // fromUserInput supplies; the mail text needs its mailto: prefix.
    if (index == 5)
        target = QUrl::fromUserInput(lblLabel1[5]->text());
    else if (index == 7)
        target = QUrl(QStringLiteral("mailto:") + lblLabel1[7]->text());
    else
        return;
    // Qt keeps override cursors on a stack, so this call needs exactly one matching restore; the
    // early return above leaves before anything is pushed.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // A target the desktop cannot open gives no message of its own.
    QDesktopServices::openUrl(target);
    QApplication::restoreOverrideCursor();
}

void showAboutBox(QWidget *owner)
{
    frmAboutZerlo box(owner);
    box.exec();
}

} // namespace sv
