/*
 * Holds each model's front panel as plain data and paints it. Three builder functions list the
 * display and the keys in drawing pixels, sharing sideKeys for the six keys beside the display;
 * panelOf builds them once and picks one by model. PanelDrawing paints that data in order, while
 * keyOf and boxPosition let a caller go from a lock bit to the place of its check box. The bits
 * given to the keys have to agree with keyBitsOf.
 */
#include "pages/housekeeping/KeyPanels.h"

#include <QPainter>
#include <QPainterPath>

namespace sv::keylock {

namespace {

using Shape = PanelKey::Shape;

const QColor kRed(0xD0, 0x20, 0x20);
const QColor kGrey(0xE8, 0xE8, 0xE8);

// The three keys left and right of the display, the same on every model; `top` and `step` place
// them, `size` is the key's diameter.
std::vector<PanelKey> sideKeys(int width, int top, int step, int size)
{
    const int left = 16;
    // The right column mirrors the left margin: with the Tolva's width 423 and size 34 it starts
    // at x 373, and its rows at 18, 66 and 114.
    const int right = width - 16 - size;
    auto at = [size](int x, int y) { return QRect(x, y, size, size); };
    return {
        {Shape::Round, at(left, top), QString(), kRed, 1, 6},                 // red key
        {Shape::Round, at(left, top + step), QStringLiteral("≡"), Qt::white}, // list: no lock
        {Shape::Round, at(left, top + 2 * step), QStringLiteral("i"), Qt::white, 1, 5},
        {Shape::Round, at(right, top), QString(), Qt::white, 1, 0, PanelKey::Picture::PaperRoll},
        {Shape::Round, at(right, top + step), QStringLiteral("→T←"), Qt::white, 1, 3},
        {Shape::Round, at(right, top + 2 * step), QStringLiteral("→0←"), Qt::white, 1, 2},
    };
}

Panel tolva()
{
    Panel p{QStringLiteral("imgTolva"), QSize(423, 168), QRect(72, 18, 279, 120), sideKeys(423, 18, 48, 34)};
    return p;
}

Panel meridal()
{
    Panel p{QStringLiteral("imgMeridal_0"), QSize(425, 202), QRect(66, 12, 293, 100),
            sideKeys(425, 10, 36, 28)};
    // A key added without byte and bit keeps 0 for both and so has no check box.
    auto key = [&p](Shape shape, QRect rect, const char *symbol, int byte = 0, int bit = 0) {
        p.keys.push_back({shape, rect, QString::fromUtf8(symbol), kGrey, byte, bit});
    };
    const int row = 150;
    // The frame carries the lock bit for the keys inside it, so those are added without one.
    key(Shape::Group, QRect(10, row - 14, 72, 50), "", 2, 6); // the R keys together
    key(Shape::Square, QRect(16, row, 28, 28), "R▤");
    key(Shape::Square, QRect(48, row, 28, 28), "R⚖");
    key(Shape::Square, QRect(92, row, 28, 28), "+", 1, 7);
    key(Shape::Square, QRect(126, row, 28, 28), "◇T↔", 1, 4);
    key(Shape::Group, QRect(162, row - 20, 150, 64), "", 1, 1); // the digit block
    const char *digits[] = {"7", "8", "9", "4", "5̶", "6", "1", "2", "3", "0", ",", "5"};
    // Two rows of six: index 7 falls in column 1 of row 1, at x 192 and y 164, inside the frame of
    // the digit block.
    for (int i = 0; i < 12; ++i)
        key(Shape::Square, QRect(168 + (i % 6) * 24, row - 12 + (i / 6) * 26, 20, 20), digits[i]);
    key(Shape::Square, QRect(322, row, 40, 28), "C/AC", 2, 1);
    key(Shape::Square, QRect(370, row, 40, 28), "↵"); // enter: no lock
    return p;
}

Panel sarvent()
{
    Panel p{QStringLiteral("imgS1V"), QSize(441, 161), QRect(72, 10, 297, 86), sideKeys(441, 8, 31, 26)};
    auto key = [&p](Shape shape, QRect rect, const char *symbol, int byte = 0, int bit = 0) {
        p.keys.push_back({shape, rect, QString::fromUtf8(symbol), kGrey, byte, bit});
    };
    const int row = 118;
    key(Shape::Group, QRect(10, row - 12, 140, 46), "", 2, 6);
    const char *ranges[] = {"R1", "R5", "R10", "R20"};
    // The keys start at x 16, 49, 82 and 115, so the last one still ends inside the frame.
    for (int i = 0; i < 4; ++i)
        key(Shape::Square, QRect(16 + i * 33, row, 28, 28), ranges[i]);
    key(Shape::Square, QRect(170, row, 28, 28), "+", 1, 7);
    key(Shape::Square, QRect(214, row, 40, 28), "C/AC", 2, 1);
    return p;
}

} // namespace

void drawPaperRoll(QPainter &painter, const QRect &key)
{
    // In units of half the key, from its centre; the pen stays one pixel wide at any key size.
    painter.save();
    painter.translate(QRectF(key).center());
    // From here the key's edges lie at -1 and 1 on both axes, so the numbers below are fractions
    // of half the key.
    painter.scale(key.width() / 2.0, key.height() / 2.0);
    QPen pen(Qt::black, 1.2);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::white);
    // The paper leaves the roll at its bottom and ends, torn off, on the right.
    const QPointF roll(-0.22, -0.12);
    const qreal radius = 0.36;
    const qreal top = roll.y() + radius;
    const qreal bottom = top + 0.4;
    QPainterPath paper;
    paper.moveTo(roll.x(), top);
    paper.lineTo(0.5, top);
    const qreal tooth = (bottom - top) / 4;
    // Odd steps go out to 0.6 and even ones back to 0.5, each 0.1 lower, which makes two teeth
    // between 0.24 and 0.64.
    for (int i = 1; i <= 4; ++i)
        paper.lineTo(i % 2 ? 0.6 : 0.5, top + i * tooth);
    paper.lineTo(roll.x(), bottom);
    painter.drawPath(paper);
    painter.drawEllipse(roll, radius, radius);
    painter.setBrush(Qt::black);
    painter.drawEllipse(roll, radius / 3, radius / 3);
    // paintEvent goes on with the same painter in widget pixels, so the transform, pen and brush
    // must be put back.
    painter.restore();
}

// Ask for byte 1 or 2 only: keys without a box hold byte 0 and bit 0, so 0, 0 would find one of
// those. The pointer leads into keys and lasts only while that vector is unchanged.
const PanelKey *Panel::keyOf(int byte, int bit) const
{
    for (const auto &k : keys)
        if (k.byte == byte && k.bit == bit)
            return &k;
    return nullptr;
}

const Panel &panelOf(int model)
{
    // Built on the first call and kept until the program ends. The order here is tied to the
    // indexes below: model 4 takes entry 2.
    static const Panel panels[] = {tolva(), meridal(), sarvent()};
    return model == 2 ? panels[1] : (model == 4 ? panels[2] : panels[0]);
}

// Keeps a reference, not a copy, so the panel must outlive the widget, as those from panelOf do.
PanelDrawing::PanelDrawing(const Panel &panel, QWidget *parent) : QWidget(parent), m_panel(panel)
{
    setObjectName(panel.name);
    setFixedSize(panel.size);
}

int PanelDrawing::symbolPixelSize(const PanelKey &key)
{
    // A 34 pixel key gives 11; a 20 pixel digit key would give 6 and is raised to 9.
    return qMax(9, key.rect.height() / 3);
}

QPoint PanelDrawing::boxPosition(const PanelKey &key)
{
    // QRect::right() is the last pixel inside, so the Tolva's red key at 16, 18 with size 34 gives
    // 41, 12.
    return {key.rect.right() - 8, key.rect.top() - 6};
}

void PanelDrawing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1.5));
    p.setBrush(QColor(0xC8, 0xCC, 0xD0));
    p.drawRoundedRect(rect().adjusted(1, 1, -2, -2), 10, 10);

    // The display with its range marks 1, 2 and 3 on the left.
    const QRect d = m_panel.display;
    p.setBrush(QColor(0x20, 0x30, 0x28));
    p.drawRect(d);
    p.setPen(QColor(0x80, 0xF0, 0x90));
    QFont font = p.font();
    font.setPixelSize(d.height() / 3);
    p.setFont(font);
    // The 24 pixels left free at the left hold the range marks.
    p.drawText(d.adjusted(24, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0.000 kg"));
    font.setPixelSize(10);
    p.setFont(font);
    for (int i = 0; i < 3; ++i)
        p.drawText(QRect(d.left() + 4, d.top() + 6 + i * (d.height() - 12) / 3, 12, (d.height() - 12) / 3),
                   Qt::AlignCenter, QString::number(i + 1));

    for (const PanelKey &k : m_panel.keys) {
        p.setPen(QPen(Qt::black, 1));
        // The frame has no fill, so it hides none of the keys it surrounds, whatever their order
        // in the list.
        if (k.shape == Shape::Group) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Qt::black, 1, Qt::DashLine));
            p.drawRoundedRect(k.rect, 6, 6);
            continue;
        }
        p.setBrush(k.fill);
        if (k.shape == Shape::Round)
            p.drawEllipse(k.rect);
        else
            p.drawRoundedRect(k.rect, 4, 4);
        if (k.picture == PanelKey::Picture::PaperRoll) {
            drawPaperRoll(p, k.rect);
            continue;
        }
        font.setPixelSize(symbolPixelSize(k));
        p.setFont(font);
        p.drawText(k.rect, Qt::AlignCenter, k.symbol);
    }
}

} // namespace sv::keylock
