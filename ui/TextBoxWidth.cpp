#include "ui/TextBoxWidth.h"

#include "ui/Twips.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace sv {

namespace {

// What a line edit keeps between its frame and its text on either side, and its caret's width.
constexpr int kTextMargin = 2;
constexpr int kCaret = 1;

// Fits the box to its text whenever the text, the font or the style changes.
class WidthKeeper final : public QObject {
public:
    WidthKeeper(QLineEdit *edit, int designedTwips)
        : QObject(edit), m_edit(edit), m_designed(px(designedTwips))
    {
        connect(edit, &QLineEdit::textChanged, this, &WidthKeeper::fit);
        edit->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto type = event->type();
        if (watched == m_edit && (type == QEvent::FontChange || type == QEvent::StyleChange))
            fit();
        return false;
    }

private:
    void fit() { m_edit->setMinimumWidth(std::max(m_designed, widthForText(m_edit, m_edit->text()))); }

    QLineEdit *m_edit;
    int m_designed;
};

} // namespace

int widthForText(const QLineEdit *edit, const QString &text)
{
    const QFontMetrics metrics(edit->font());
    const QMargins textMargins = edit->textMargins();
    const QMargins contents = edit->contentsMargins();
    const int inner = metrics.horizontalAdvance(text) + 2 * kTextMargin + kCaret + textMargins.left() +
                      textMargins.right() + contents.left() + contents.right();
    // The frame as the box's style draws it, as the box asks for its own size.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    return edit->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, metrics.height()), edit)
        .width();
}

void holdWideEnough(QLineEdit *edit, int designedTwips)
{
    new WidthKeeper(edit, designedTwips);
}

} // namespace sv
