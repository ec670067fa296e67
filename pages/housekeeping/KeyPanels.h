// The front panels of the models with a key lock, drawn by the page itself: the display, the keys
// with their symbols, and for each lockable key the byte and bit of the key lock value, so the
// page can put each key's check box on it. The Quintor has no panel of its own.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

class QPainter;

#include <vector>

namespace sv::keylock {

struct PanelKey {
    enum class Shape { Round, Square, Group }; // a group is a frame round several keys
    // A symbol that no usual desktop font has is drawn as a small picture instead of its text.
    enum class Picture { None, PaperRoll };
    Shape shape = Shape::Round;
    QRect rect; // in pixels of the drawing
    QString symbol;
    QColor fill = Qt::white;
    int byte = 0; // 1 or 2: the key lock bit this key has a box for; 0: no box
    int bit = 0;
    Picture picture = Picture::None; // drawn in place of the symbol
};

// Draws the paper roll (the print key's symbol) into a key: a roll with the paper running off it.
void drawPaperRoll(QPainter &painter, const QRect &key);

struct Panel {
    QString name; // objectName of the drawing
    QSize size;
    QRect display;
    std::vector<PanelKey> keys;
    // The key of a bit, or nullptr when the model has no key for it.
    const PanelKey *keyOf(int byte, int bit) const;
};

// The panel of a model (1, 2 or 4); any other model gets the Tolva's.
const Panel &panelOf(int model);

// Paints one panel at its own size.
class PanelDrawing : public QWidget {
    Q_OBJECT
public:
    explicit PanelDrawing(const Panel &panel, QWidget *parent = nullptr);
    const Panel &panel() const { return m_panel; }
    // Where the check box of a key goes: on the key's upper right corner.
    static QPoint boxPosition(const PanelKey &key);
    // The pixel size of a key's symbol, in the drawing's own font.
    static int symbolPixelSize(const PanelKey &key);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const Panel &m_panel;
};

} // namespace sv::keylock
