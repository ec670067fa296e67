#include "pages/housekeeping/frmTastenSperre.h"

#include "core/SharedState.h"
#include "core/link/Validation.h"
#include "pages/common/PageRegistry.h"
#include "pages/common/TabMap.h"
#include "pages/housekeeping/KeyLockCodec.h"
#include "pages/housekeeping/KeyPanels.h"

#include <QCheckBox>
#include <QTabBar>
#include <QVBoxLayout>

namespace sv {

namespace {

const QString kKeyLock = QStringLiteral("135");

// The check-box arrays of each panel, one per byte; a model without a second byte has none.
struct Arrays {
    int model;
    const char *byte1;
    const char *byte2;
};
constexpr Arrays kArrays[] = {
    {1, "chkByt1T", nullptr}, {2, "chkBitM", "chkBit1M"}, {4, "chkByte1S", "chkByte2S"}};

// The arrays a model's page works with; the Quintor shows the Tolva's.
const Arrays &arraysOf(int model)
{
    for (const Arrays &a : kArrays)
        if (a.model == model)
            return a;
    return kArrays[0];
}

QString boxName(const char *array, int bit)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(bit);
}

// The boxes of the current model carry the value: a read or a load sets every box of the model's
// arrays from its bit, visible or not; the value is composed from the boxes the model has keys for.
// While the value is unknown every box is grey, never "not locked", and no click makes it known.
class KeyLockBinding final : public ValueBinding {
public:
    explicit KeyLockBinding(const frmTastenSperre *page) : m_page(page)
    {
        for (QCheckBox *box : boxes())
            greyWhenUnknown(box);
    }
    bool show(const QVariant &stored) override
    {
        // Whatever the value is, the array keeps it; only a readable one sets the boxes, and one they
        // cannot take leaves them grey: its keys are not known.
        const auto bytes = keylock::parse(stored);
        if (!bytes || !composite()) {
            showUnknown();
            return !stored.isNull();
        }
        for (int byte = 1; byte <= 2; ++byte)
            for (int bit = 0; bit < 8; ++bit)
                if (QCheckBox *box = m_page->bitBox(byte, bit))
                    box->setCheckState(
                        ((byte == 1 ? bytes->byte1 : bytes->byte2) >> bit) & 1 ? Qt::Checked : Qt::Unchecked);
        m_whole = true;
        return true;
    }
    // A model without a key map (Quintor) composes nothing from its boxes.
    bool composite() const override { return keylock::keyBitsOf(state().gintIndicatorID).has_value(); }
    bool showsWhole() const override { return m_whole || !composite(); }
    void showUnknown() override
    {
        m_whole = false;
        showGrey(boxes());
    }
    void clear() override { showUnknown(); }
    QVariant value() const override { return m_page->ComposeKeyLockValue(); }
    QList<QWidget *> widgets() const override
    {
        QList<QWidget *> list;
        for (QCheckBox *box : boxes())
            if (!box->isHidden())
                list << box;
        return list;
    }
    void onUserEdit(QObject *context, std::function<void()> callback) const override
    {
        for (QWidget *w : widgets())
            QObject::connect(static_cast<QCheckBox *>(w), &QCheckBox::clicked, context,
                             [callback] { callback(); });
    }

private:
    // Every box of the model's arrays, shown or not.
    QList<QCheckBox *> boxes() const
    {
        QList<QCheckBox *> list;
        for (int byte = 1; byte <= 2; ++byte)
            for (int bit = 0; bit < 8; ++bit)
                if (QCheckBox *box = m_page->bitBox(byte, bit))
                    list << box;
        return list;
    }

    const frmTastenSperre *m_page;
    bool m_whole = false; // the boxes show the whole value last shown
};

} // namespace

const PageDefinition &frmTastenSperre::pageDefinition()
{
    static const PageDefinition d{
        .form = QStringLiteral("frmTastenSperre"),
        .areaTable = QStringLiteral("tblKon_TastenSperre"),
        .valueArray = QStringLiteral("gvarKonTastenSperre"),
        .updateCommands = {{QStringLiteral("B6"), QStringLiteral("Tasten-Sperre Aktualisierung")}},
        .policy = PagePolicy::area(false),
        // The value has no control of its own: nothing on the page takes its marks.
        .params = {{.column = 5,
                    .addressId = kKeyLock,
                    .valueControl = QStringLiteral("keyLockValue"),
                    .bind = Bind::Custom}},
        .readProgressMaximum = 2,
        .writeProgressMaximum = 3,
    };
    return d;
}

frmTastenSperre::frmTastenSperre(QWidget *parent) : AreaPage(pageDefinition(), parent)
{
    // One picture per panel; every model has all three, the tab shows the model's.
    int shown = 0;
    for (int picture = 0; picture < 3; ++picture) {
        const Arrays &arrays = kArrays[picture];
        const keylock::Panel &panel = keylock::panelOf(arrays.model);
        auto *outer = new QVBoxLayout(tabs().addPicture());
        auto *drawing = new keylock::PanelDrawing(panel);
        outer->addWidget(drawing);
        outer->addStretch(1);
        for (int byte = 1; byte <= 2; ++byte) {
            const char *array = byte == 1 ? arrays.byte1 : arrays.byte2;
            if (!array)
                continue;
            for (int bit = 0; bit < 8; ++bit) {
                auto *box = new QCheckBox(drawing);
                box->setObjectName(boxName(array, bit));
                // A bit without a key has its box too, never shown and never counted.
                if (const keylock::PanelKey *key = panel.keyOf(byte, bit))
                    box->move(keylock::PanelDrawing::boxPosition(*key));
                else
                    box->hide();
            }
        }
        if (arrays.model == state().gintIndicatorID)
            shown = picture;
    }
    tabs().addTab(1950, shown);
}

QCheckBox *frmTastenSperre::bitBox(int byte, int bit) const
{
    const Arrays &arrays = arraysOf(state().gintIndicatorID);
    const char *array = byte == 1 ? arrays.byte1 : arrays.byte2;
    return array ? findChild<QCheckBox *>(boxName(array, bit)) : nullptr;
}

QString frmTastenSperre::ComposeKeyLockValue() const
{
    int checked[2] = {0, 0};
    for (int byte = 1; byte <= 2; ++byte)
        for (int bit = 0; bit < 8; ++bit)
            if (QCheckBox *box = bitBox(byte, bit); box && box->checkState() == Qt::Checked)
                checked[byte - 1] |= 1 << bit;
    return keylock::compose(state().gintIndicatorID, checked[0], checked[1]);
}

std::unique_ptr<ValueBinding> frmTastenSperre::makeBinding(const ParamDefinition &param)
{
    if (param.bind == Bind::Custom)
        return std::make_unique<KeyLockBinding>(this);
    return AreaPage::makeBinding(param);
}

QString frmTastenSperre::paramCaption(const ParamDefinition &) const
{
    // The key lock is named by its tab.
    return tbsBereich->tabText(0);
}

bool frmTastenSperre::beforeWrite()
{
    // What goes out is what the boxes show now, and the array keeps it. A value the page does not
    // know (a failed or withdrawn read, no click since) stays unknown and goes nowhere.
    if (knows(5))
        storeColumn(5, ComposeKeyLockValue());
    return true;
}

void registerKeyLockPage()
{
    registerPage(QStringLiteral("frmTastenSperre"), [] { return new frmTastenSperre; });
}

} // namespace sv
