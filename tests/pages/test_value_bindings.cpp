// The value bindings on real widgets: what each shows for a stored value, what it gives back, and
// which values it refuses.
#include "core/SharedState.h"
#include "pages/common/ValueBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace sv;

namespace {

class Bindings : public ::testing::Test {
protected:
    void SetUp() override { state().gstrDecSep = {QStringLiteral(","), QStringLiteral(".")}; }
    void TearDown() override { state().gstrDecSep = {QStringLiteral(","), QStringLiteral(".")}; }
};

} // namespace

TEST_F(Bindings, ScaledTextShowsAndGivesBackTheStoredForm)
{
    struct Case {
        double scale;
        int decimals;
        QVariant stored;
        const char *shown; // nullptr: refused, the box keeps "keep"
        QVariant back;     // what the box's text gives back
    };
    const Case cases[] = {
        {-100, -1, -0.02, "2", -0.02}, // a lower zeroing limit
        {100, -1, QStringLiteral("0.025"), "2,5", 0.025},
        {-100, -1, 0.0, "0", 0.0},             // never "-0"
        {0.001, 1, 1500, "1,5", qint64(1500)}, // milliseconds shown as seconds
        {0.001, 1, 1449, "1,4", qint64(1400)},
        {0.001, 1, 1450, "1,5", qint64(1500)}, // half away from zero
        {0.001, 1, -1450, "-1,5", qint64(-1500)},
        {0.001, 0, 2500, "3", qint64(3000)},
        {100, -1, QStringLiteral("abc"), nullptr, QVariant()},
        {100, -1, QVariant(), nullptr, QVariant()},
    };
    for (const auto &c : cases) {
        QLineEdit edit;
        edit.setText(QStringLiteral("keep"));
        ScaledTextBinding b(&edit, c.scale, c.decimals);
        const bool shown = b.show(c.stored);
        EXPECT_EQ(shown, c.shown != nullptr) << c.stored.toString().toStdString();
        EXPECT_EQ(edit.text(), c.shown ? QString::fromLatin1(c.shown) : QStringLiteral("keep"));
        if (!c.shown)
            continue;
        const QVariant back = b.value();
        ASSERT_FALSE(back.isNull());
        EXPECT_DOUBLE_EQ(back.toDouble(), c.back.toDouble()) << c.shown;
        EXPECT_EQ(back.typeId() == QMetaType::LongLong, c.back.typeId() == QMetaType::LongLong) << c.shown;
    }
    // A text that is no number is no value; the field check sees the text as typed.
    QLineEdit edit;
    ScaledTextBinding b(&edit, -100);
    edit.setText(QStringLiteral("-"));
    EXPECT_TRUE(b.value().isNull());
    EXPECT_EQ(b.shownValue().toString(), QStringLiteral("-"));
    // The load check compares the shown form and hands it back.
    EXPECT_DOUBLE_EQ(b.toShown(-0.03)->toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(b.fromShown(QStringLiteral("3")).toDouble(), -0.03);
    EXPECT_FALSE(b.toShown(QStringLiteral("x")).has_value());
}

TEST_F(Bindings, CheckBoxGreyIsNoValue)
{
    QCheckBox box;
    CheckBinding b(&box);
    const std::pair<QVariant, Qt::CheckState> shown[] = {
        {0, Qt::Unchecked}, {QStringLiteral("1"), Qt::Checked}, {2, Qt::PartiallyChecked}};
    for (const auto &[value, stateShown] : shown) {
        EXPECT_TRUE(b.show(value));
        EXPECT_EQ(box.checkState(), stateShown);
    }
    EXPECT_TRUE(b.value().isNull()); // grey: never written
    box.setTristate(false);
    box.setCheckState(Qt::Checked);
    for (const QVariant &bad : {QVariant(5), QVariant(QStringLiteral("x")), QVariant(), QVariant(0.5)}) {
        EXPECT_FALSE(b.show(bad));
        EXPECT_EQ(box.checkState(), Qt::Checked); // a two-state box keeps what it showed
    }
    // A box the page made tristate shows an unknown value as grey, so it is not sent as "off".
    QCheckBox tristate;
    tristate.setTristate(true);
    tristate.setCheckState(Qt::Checked);
    CheckBinding t(&tristate);
    EXPECT_FALSE(t.show(QVariant()));
    EXPECT_EQ(tristate.checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(t.value().isNull());
    // Its empty state after a reset is grey; the field check sees grey as cleared.
    EXPECT_TRUE(tristate.property(kGreyWhenEmpty).toBool());
    EXPECT_FALSE(box.property(kGreyWhenEmpty).toBool());
    EXPECT_EQ(t.shownValue(), QVariant(0));
}

TEST_F(Bindings, AClickNeverLandsOnGrey)
{
    // Grey comes only from a value: from grey, off or on, clicks go between ticked and clear, and
    // the edit handler already sees the ticked state.
    for (bool pageMadeTristate : {true, false}) {
        QCheckBox box;
        box.setTristate(pageMadeTristate);
        CheckBinding b(&box);
        QList<QVariant> edits;
        b.onUserEdit(&box, [&] { edits << b.value(); });
        b.show(2);
        box.click();
        box.click();
        box.click();
        EXPECT_EQ(edits, (QList<QVariant>{1, 0, 1})) << pageMadeTristate;
    }
}

TEST_F(Bindings, ListsByDataPositionAndText)
{
    QComboBox box;
    for (const auto &[text, data] :
         {std::pair{"zwanzig", 20}, std::pair{"dreissig", 30}, std::pair{"vierzig", 40}})
        box.addItem(QString::fromLatin1(text), data);

    ListBinding byData(&box, ListBinding::By::Data);
    EXPECT_TRUE(byData.show(QStringLiteral("30")));
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(byData.value().toLongLong(), 30);
    EXPECT_TRUE(byData.show(99)); // no entry: no failure, no selection
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_TRUE(byData.value().isNull());
    EXPECT_FALSE(byData.show(QStringLiteral("abc")));
    EXPECT_FALSE(byData.show(5000000000LL));

    ListBinding byPosition(&box, ListBinding::By::Position);
    EXPECT_TRUE(byPosition.show(2));
    EXPECT_EQ(box.currentText(), QStringLiteral("vierzig"));
    EXPECT_EQ(byPosition.value().toInt(), 2);
    EXPECT_FALSE(byPosition.show(3));
    EXPECT_FALSE(byPosition.show(-1));

    ListBinding byText(&box, ListBinding::By::Text);
    EXPECT_TRUE(byText.show(QStringLiteral("zwanzig")));
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_FALSE(byText.show(QStringLiteral("fuenfzig")));
    box.setEditable(true);
    EXPECT_TRUE(byText.show(QStringLiteral("fuenfzig"))); // an editable box takes any text
    EXPECT_EQ(byText.value().toString(), QStringLiteral("fuenfzig"));
}

TEST_F(Bindings, OptionsBitsAndOctets)
{
    QRadioButton a, b;
    OptionGroupBinding options({&a, &b}, {0, 1});
    EXPECT_TRUE(options.show(1));
    EXPECT_TRUE(b.isChecked());
    EXPECT_EQ(options.value().toInt(), 1);
    EXPECT_TRUE(options.show(2)); // no button stands for it: none selected
    EXPECT_FALSE(a.isChecked() || b.isChecked());
    EXPECT_TRUE(options.value().isNull());
    EXPECT_FALSE(options.show(QVariant()));

    QCheckBox b0, b1, b3;
    BitsBinding bits({&b0, &b1, &b3}, {1, 2, 8});
    EXPECT_TRUE(bits.show(QStringLiteral("9")));
    EXPECT_TRUE(b0.isChecked());
    EXPECT_FALSE(b1.isChecked());
    EXPECT_TRUE(b3.isChecked());
    b1.setChecked(true);
    EXPECT_EQ(bits.value().toLongLong(), 11);
    EXPECT_FALSE(bits.show(QStringLiteral("x")));

    QLineEdit o1, o2, o3, o4;
    OctetsBinding octets({&o1, &o2, &o3, &o4});
    EXPECT_TRUE(octets.show(QStringLiteral("192.168.001.020")));
    EXPECT_EQ(o3.text(), QStringLiteral("001"));
    o4.setText(QStringLiteral("7"));
    EXPECT_EQ(octets.value().toString(), QStringLiteral("192.168.001.007"));
    // Only a whole address is a value: an empty, too large or foreign octet gives none.
    for (const char *bad : {"", "256", "-1", "1a", "1234"}) {
        o2.setText(QString::fromLatin1(bad));
        EXPECT_TRUE(octets.value().isNull()) << bad;
    }
    EXPECT_FALSE(octets.show(QStringLiteral("10.0.0")));
}
