// The duplicate question and the area chooser, shown offscreen and driven through their controls.
#include "core/SharedState.h"
#include "core/Texts.h"
#include "store/frmKonExited.h"
#include "store/frmKonfigBereich.h"
#include "tests/exchange/ExchangeFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <array>

namespace sv::test {
namespace {

// ---------------------------------------------------------------- duplicate question

class DuplicateQuestion : public ExchangeFixture {};

// Every control of a fixed-size dialog lies inside its window.
void expectControlsInside(QWidget &window)
{
    // Only direct children are checked, because a widget's geometry is relative to its parent: a
    // nested control's rectangle could not be compared with the window's own.
    for (QWidget *w : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Child windows are left out, since their geometry is not in this window's coordinates.
        if (!w->isWindow()) {
            EXPECT_TRUE(window.rect().contains(w->geometry()))
                << w->objectName().toStdString() << " " << w->geometry().bottom() << " "
                << w->geometry().right() << " in " << window.width() << "x" << window.height();
        }
    }
}

TEST_F(DuplicateQuestion, ControlsFitTheWindows)
{
    frmKonExited question;
    expectControlsInside(question);
    frmKonfigBereich chooser;
    expectControlsInside(chooser);
}

TEST_F(DuplicateQuestion, PreselectsTheLastChoiceAndCancelStops)
{
    // The key is the model digit, the six-digit number and the date run together: "1" + "004711" +
    // "05.03.2010 14:22:09". The label must show it without the leading 1. Key and choice are set
    // before the dialog is built, as the checks read what it shows right after construction.
    state().gstrDupKonfigID = QStringLiteral("1004711") + QStringLiteral("05.03.2010 14:22:09");
    state().gbytDupChoice = DupOverwrite;
    {
        frmKonExited q;
        EXPECT_TRUE(q.option(DupOverwrite)->isChecked());
        EXPECT_TRUE(q.label()->text().endsWith(QStringLiteral("FabrikNr.: 004711 vom: 05.03.2010 14:22:09")));
        // A click on an option reaches the shared state at once, without OK; Cancel then replaces
        // that choice with DupCancel.
        q.option(DupKeepAll)->click();
        EXPECT_EQ(state().gbytDupChoice, DupKeepAll);
        q.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        EXPECT_EQ(state().gbytDupChoice, DupCancel);
    }
    // Cancel left DupCancel behind, so the second dialog gets a fresh starting choice.
    state().gbytDupChoice = DupKeep;
    {
        frmKonExited q;
        q.show();
        q.option(DupOverwriteAll)->click();
        QTest::keyClick(&q, Qt::Key_Escape);
        EXPECT_TRUE(q.isVisible()) << "Esc does not answer";
        q.close(); // the close box stands for OK
        EXPECT_FALSE(q.isVisible());
        EXPECT_EQ(state().gbytDupChoice, DupOverwriteAll);
    }
}

// ---------------------------------------------------------------- area chooser

class AreaChooser : public ExchangeFixture {
protected:
    // Index 0 of the shared array is not compared; entries 1 to 3 are the areas. An entry is -1
    // while its box is ticked and 0 otherwise.
    std::array<int, 3> flags() const
    {
        const auto &s = state().gintSkipArea;
        return {s[1], s[2], s[3]};
    }
};

TEST_F(AreaChooser, CheckBoxesFollowTheRules)
{
    struct Step {
        const char *box;
        std::array<int, 3> flags; // calibration, command blocks, variables
        bool all;
    };
    // The steps build on each other, so their order matters. Unticking the last area box ticks
    // chkAllWrite again (step 2), chkAllWrite clears the area boxes ({0, 0, -1} to {0, 0, 0}), and
    // clicking it while ticked leaves it ticked. The last step leaves {0, 0, -1} for the reopening
    // check below.
    const Step steps[] = {
        {"chkEichDaten", {-1, 0, 0}, false}, {"chkEichDaten", {0, 0, 0}, true},
        {"chkMakros", {0, -1, 0}, false},    {"chkVariablen", {0, -1, -1}, false},
        {"chkMakros", {0, 0, -1}, false},    {"chkAllWrite", {0, 0, 0}, true},
        {"chkAllWrite", {0, 0, 0}, true},    {"chkVariablen", {0, 0, -1}, false},
    };
    frmKonfigBereich chooser;
    chooser.show();
    auto *all = chooser.findChild<QCheckBox *>(QStringLiteral("chkAllWrite"));
    EXPECT_TRUE(all->isChecked());
    EXPECT_EQ(flags(), (std::array<int, 3>{0, 0, 0}));
    for (const Step &step : steps) {
        SCOPED_TRACE(step.box);
        QTest::mouseClick(chooser.findChild<QCheckBox *>(QString::fromLatin1(step.box)), Qt::LeftButton);
        EXPECT_EQ(flags(), step.flags);
        EXPECT_EQ(all->isChecked(), step.all);
    }
    // Esc closes and keeps the choice; the next opening shows it.
    QTest::keyClick(&chooser, Qt::Key_Escape);
    EXPECT_FALSE(chooser.isVisible());
    frmKonfigBereich again;
    EXPECT_TRUE(again.findChild<QCheckBox *>(QStringLiteral("chkVariablen"))->isChecked());
    EXPECT_FALSE(again.findChild<QCheckBox *>(QStringLiteral("chkEichDaten"))->isChecked());
    EXPECT_FALSE(again.findChild<QCheckBox *>(QStringLiteral("chkAllWrite"))->isChecked());
    // Building the second chooser must not alter the flags it displays.
    EXPECT_EQ(flags(), (std::array<int, 3>{0, 0, -1}));
}

} // namespace
} // namespace sv::test
