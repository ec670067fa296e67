/*
 * Checks the window frmIndicatorFeatures against the shared state it displays. Each test first
 * fills state() with a model, option card values, device data or a language, then builds the
 * window, which reads those values while it is constructed. The widgets are found by object name
 * and their text, check state, enabling or hiding is compared with the expectation. Since the
 * state is shared by the tests, the fixture resets it around each one. The last test covers
 * closing the window and running it modally.
 */
#include "core/SharedState.h"
#include "mainwindow/frmIndicatorFeatures.h"
#include "tests/FixedBorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace sv;

namespace {

class DeviceProperties : public ::testing::Test {
protected:
    // The reset comes before as well as after a test, so neither values left by earlier code nor
    // this test's own values reach another test.
    void SetUp() override { resetSharedState(); }
    void TearDown() override { resetSharedState(); }

    // Finds a widget by object name and by class; with QWidget as T any kind of widget matches,
    // which lets the loops below mix labels and check boxes. The check is an EXPECT because
    // gtest's ASSERT macros cannot be used in a function that returns a value.
    template <typename T> static T *child(QWidget &w, const char *name)
    {
        T *c = w.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static QString text(QWidget &w, const char *name) { return child<QLineEdit>(w, name)->text(); }
    // Returns the three-valued state, because isChecked() is also true for a partially checked box
    // and could not tell the two apart.
    static Qt::CheckState check(QWidget &w, const char *name)
    {
        return child<QCheckBox>(w, name)->checkState();
    }
};

TEST_F(DeviceProperties, RowsFollowTheModel)
{
    struct Case {
        int model;
        const char *type;
        bool clockLabelEnabled;
        bool profibusAndAnalogShown;
    } cases[] = {
        {1, "T1V", true, true}, {2, "M1R", false, true}, {3, "Q7N", true, false}, {4, "S1V", false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        resetSharedState();
        state().gintIndicatorID = c.model;
        // The flag is set for every model, so models 2 and 4 show a checked box beside a disabled
        // label.
        state().gbytOptClock = 1;
        frmIndicatorFeatures w;
        EXPECT_EQ(text(w, "txIndTyp"), QString::fromLatin1(c.type));
        EXPECT_EQ(child<QLabel>(w, "lblOptionUhr")->isEnabled(), c.clockLabelEnabled);
        // A greyed clock label still has its flag shown.
        EXPECT_EQ(check(w, "chkOptionUhr"), Qt::Checked);
        // isHidden() is asked because the window is never shown here: isVisible() would be false
        // for every child, while isHidden() tells only whether the widget itself was hidden.
        for (const char *name :
             {"lblOptionProfibus", "chkOptionProfibus", "lblOptionAnalog", "chkOptionAnalog"})
            EXPECT_EQ(!child<QWidget>(w, name)->isHidden(), c.profibusAndAnalogShown) << name;
        for (const char *name : {"lblAlibi", "chkOptoinAlibi", "lblOptionEthernet", "chkOptionEthernet",
                                 "lblOptionUhr", "chkOptionUhr"})
            EXPECT_FALSE(child<QWidget>(w, name)->isHidden()) << name;
    }
}

TEST_F(DeviceProperties, ShowsTheIdentifiedDeviceDataAndCardStates)
{
    struct Case {
        const char *name;
        bool seal;
        int alibi, ethernet, profibus, analog, clock;
        Qt::CheckState expected[6]; // seal, alibi, ethernet, profibus, analog, clock
        // Last and with a default, so that only the case with the unanswered seal query has to
        // give it.
        bool sealKnown = true;
    } cases[] = {
        // The seal's query went unanswered: it counts as closed and shows as not known.
        {"seal not read",
         true,
         0,
         0,
         0,
         0,
         0,
         {Qt::PartiallyChecked, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked},
         false},
        {"seal closed, no cards",
         true,
         0,
         0,
         0,
         0,
         0,
         {Qt::Checked, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked}},
        {"seal open, all cards",
         false,
         1,
         1,
         1,
         1,
         1,
         {Qt::Unchecked, Qt::Checked, Qt::Checked, Qt::Checked, Qt::Checked, Qt::Checked}},
        {"mixed",
         true,
         1,
         0,
         1,
         0,
         1,
         {Qt::Checked, Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked, Qt::Checked}},
        // 2 is the greyed state; an answer the box does not know leaves that box clear and the
        // others filled.
        {"odd answers",
         false,
         2,
         7,
         -1,
         1,
         255,
         {Qt::Unchecked, Qt::PartiallyChecked, Qt::Unchecked, Qt::Unchecked, Qt::Checked, Qt::Unchecked}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        resetSharedState();
        SharedState &s = state();
        s.gintIndicatorID = 2;
        s.gstrDeviceFabrikNr = QStringLiteral("123456");
        s.gstrPlatinenNr = QStringLiteral("P-0815");
        s.gstrFirmware = QStringLiteral("V1.01.23");
        s.gblnSealClosed = c.seal;
        s.gblnSealKnown = c.sealKnown;
        s.gbytOptAlibi = c.alibi;
        s.gbytOptEthernet = c.ethernet;
        s.gbytOptProfibus = c.profibus;
        s.gbytOptAnalog = c.analog;
        s.gbytOptClock = c.clock;
        // Built only after all fields are set, since later changes to the state do not reach the
        // window.
        frmIndicatorFeatures w;

        EXPECT_EQ(text(w, "txtFbNr"), QStringLiteral("123456"));
        EXPECT_EQ(text(w, "txtPlNr"), QStringLiteral("P-0815"));
        EXPECT_EQ(text(w, "txtFirmware"), QStringLiteral("V1.01.23"));
        // Same order as Case::expected, as the loop pairs them by index: in "mixed", index 3 is
        // the Profibus box, whose value 1 must give Checked.
        const char *boxes[] = {"chkEichSiegel",     "chkOptoinAlibi",  "chkOptionEthernet",
                               "chkOptionProfibus", "chkOptionAnalog", "chkOptionUhr"};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(check(w, boxes[i]), c.expected[i]) << boxes[i];
        // Nothing can be edited.
        for (const char *name : {"txIndTyp", "txtFbNr", "txtPlNr", "txtFirmware"})
            EXPECT_FALSE(child<QWidget>(w, name)->isEnabled()) << name;
        for (const char *name : boxes)
            EXPECT_FALSE(child<QWidget>(w, name)->isEnabled()) << name;
    }
}

TEST_F(DeviceProperties, CopiesTheValuesOnceAndShowsEmptyOnesEmpty)
{
    // Only the model is set, so the type code must come from the model number and not from a
    // device answer.
    state().gintIndicatorID = 1;
    frmIndicatorFeatures w;
    // An identification whose queries gave nothing: the type code is shown all the same.
    EXPECT_EQ(text(w, "txIndTyp"), QStringLiteral("T1V"));
    EXPECT_EQ(text(w, "txtFbNr"), QString());
    EXPECT_EQ(text(w, "txtPlNr"), QString());
    EXPECT_EQ(text(w, "txtFirmware"), QString());
    EXPECT_EQ(check(w, "chkEichSiegel"), Qt::Unchecked);

    // Changed while the window exists: the fields must keep what they were given at construction.
    state().gstrFirmware = QStringLiteral("V9.99");
    state().gblnSealClosed = true;
    EXPECT_EQ(text(w, "txtFirmware"), QString());
    EXPECT_EQ(check(w, "chkEichSiegel"), Qt::Unchecked);
}

TEST_F(DeviceProperties, TextsFollowTheLanguage)
{
    struct Case {
        int language;
        const char *caption, *type, *firmware, *heading, *analog;
    } cases[] = {
        {0, "Geräte-Merkmale", "Geräte-Typ:", "Firmware:", "- Optionskarten -", "Analogausgang:"},
        {1, "Indicator features", "Indicator type:", "Firmware:", "- Card options -", "Analogue output:"},
    };
    // No reset is needed between the rounds, because each sets both values that its checks depend
    // on.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        state().gintLanguageNr = c.language;
        state().gintIndicatorID = 1;
        frmIndicatorFeatures w;
        // The expected texts contain umlauts, which take two bytes each in UTF-8; fromLatin1 would
        // turn each into two characters.
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(child<QLabel>(w, "lblIndTyp")->text(), QString::fromUtf8(c.type));
        EXPECT_EQ(child<QLabel>(w, "lblFirmware")->text(), QString::fromUtf8(c.firmware));
        EXPECT_EQ(child<QLabel>(w, "lblOptionenHW")->text(), QString::fromUtf8(c.heading));
        EXPECT_EQ(child<QLabel>(w, "lblOptionAnalog")->text(), QString::fromUtf8(c.analog));
    }
}

TEST_F(DeviceProperties, OkEnterAndEscapeClose)
{
    state().gintIndicatorID = 1;
    {
        frmIndicatorFeatures w;
        w.show();
        test::expectFixedBorder(w, true);
        QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    }
    // A fresh window for each key, because the one before has been closed. The key goes to the
    // window itself, not to the button.
    for (const auto key : {Qt::Key_Return, Qt::Key_Escape}) {
        frmIndicatorFeatures w;
        w.show();
        QTest::keyClick(&w, key);
        EXPECT_FALSE(w.isVisible()) << key;
    }

    // showDeviceProperties runs the window modally over its owner.
    QWidget owner;
    bool shown = false;
    // Queued before the call below, because that call blocks in the window's own event loop, where
    // the timer then fires. The lambda may hold a reference to shown since this scope is still
    // alive then.
    QTimer::singleShot(0, [&shown] {
        if (auto *w = qobject_cast<frmIndicatorFeatures *>(QApplication::activeModalWidget())) {
            // Tells only that the window has some parent, not that it is owner.
            shown = w->parentWidget() != nullptr;
            // Ends the modal loop; without it showDeviceProperties would not return and the test
            // would hang.
            w->accept();
        }
    });
    showDeviceProperties(&owner);
    // Stays false if the timer found no active modal window of this class, or one without a
    // parent.
    EXPECT_TRUE(shown);
}

} // namespace
