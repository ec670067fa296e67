/*
 * Builds a small window whose controls carry text numbers as dynamic properties, runs
 * ApplyLanguage over it and compares captions, menu, tab and header texts and tool tips with the
 * strings expected for that language. The captions start as placeholders such as "design", so a
 * placeholder still there afterwards shows that no text was set. One test takes a fresh window for
 * each language, the other applies two languages to one window, because captions and tool tips
 * differ on a second run.
 */
#include "tests/TestSupport.h"
#include "ui/ApplyLanguage.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace sv;

namespace {

// A small window with one control of each kind that carries a number.
struct Window {
    // The numbers are stored as int, QString, QStringList and comma-separated QString, so that
    // reading each of these property types is covered.
    Window()
    {
        window.setProperty("textId", 3960);
        window.setWindowTitle(QStringLiteral("design"));
        auto *central = new QWidget(&window);
        window.setCentralWidget(central);

        label = new QLabel(QStringLiteral("design"), central);
        label->setProperty("textId", 100);
        labelWithLetters = new QLabel(QStringLiteral("design"), central);
        // The same "150abc" sits on a push button below. The label must keep its caption, while
        // the button takes the text of number 150.
        labelWithLetters->setProperty("textId", QStringLiteral("150abc"));
        labelEmpty = new QLabel(QStringLiteral("design"), central);
        labelEmpty->setProperty("textId", QString());
        check = new QCheckBox(QStringLiteral("design"), central);
        check->setProperty("textId", QStringLiteral("3180"));
        buttonWithLetters = new QPushButton(QStringLiteral("design"), central);
        buttonWithLetters->setProperty("textId", QStringLiteral("150abc"));
        buttonPlain = new QPushButton(QStringLiteral("design"), central);
        group = new QGroupBox(QStringLiteral("design"), central);
        group->setProperty("textId", 3340);
        // Caption and tip share one number, so after two languages any difference between them
        // comes from how they are applied, not from the texts.
        group->setProperty("tipId", 3340);
        unknown = new QLabel(QStringLiteral("design"), central);
        unknown->setProperty("textId", 99990);

        tabs = new QTabWidget(central);
        tabs->addTab(new QWidget, QStringLiteral("design0"));
        tabs->addTab(new QWidget, QStringLiteral("design1"));
        // One number for each tab, in tab order: tab 0 takes 3050 ("File" in language 1), tab 1
        // takes 100 ("Protocol").
        tabs->setProperty("textIds", QStringLiteral("3050,100"));
        // The empty first entry keeps the place of tab 0, so that 3280 falls on tab 1.
        tabs->setProperty("tipIds", QStringList{QString(), QStringLiteral("3280")});

        tree = new QTreeWidget(central);
        tree->setHeaderLabels({QStringLiteral("h0"), QStringLiteral("h1")});
        tree->setProperty("textIds", QStringList{QStringLiteral("3350"), QStringLiteral("3380")});

        menu = window.menuBar()->addMenu(QStringLiteral("design"));
        menu->setProperty("textId", 3050);
        menuItem = menu->addAction(QStringLiteral("design"));
        menuItem->setProperty("textId", 3100);

        auto *toolbar = window.addToolBar(QStringLiteral("Toolbar1"));
        toolKey = toolbar->addAction(QStringLiteral("PCIN"));
        // Only a tipId and no textId: the tool tip changes with the language, the caption "PCIN"
        // does not.
        toolKey->setProperty("tipId", QStringLiteral("3260"));
    }

    // Owns all the controls below through Qt's parent chain; the pointers are valid only as long
    // as this window lives.
    QMainWindow window;
    QLabel *label, *labelWithLetters, *labelEmpty, *unknown;
    QCheckBox *check;
    QPushButton *buttonWithLetters, *buttonPlain;
    QGroupBox *group;
    QTabWidget *tabs;
    QTreeWidget *tree;
    QMenu *menu;
    QAction *menuItem, *toolKey;
};

TEST(ApplyLanguage, SetsEveryKindOfControlInTheLanguage)
{
    // Language 2 has "-" for many numbers, and that dash is expected on the control like any other
    // text; the German text does not stand in for it.
    struct Case {
        int language;
        const char *caption, *label, *button, *check, *menu, *item, *tip, *tab1, *header1;
    } cases[] = {
        {0, "Bitte Auswertegerät wählen.", "Protokoll", "Überträgt den Konfig-Bereich  in den PC.", "Deutsch",
         "Datei", "Beenden", "Überträgt die Konfiguration in den PC.", "Protokoll", "Firmware:"},
        {1, "Please select indicator.", "Protocol", "Transfers the config-sector to PC.", "German", "File",
         "End", "Transfers configuration to PC.", "Protocol", "Firmware:"},
        {2, "-", "Protokól", "-", "-", "-", "-", "-", "Protokól", "-"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        // A new window for each language, because a tool tip set by an earlier call would stay and
        // fail the comparison.
        Window w;
        ApplyLanguage(&w.window, c.language);
        EXPECT_EQ(w.window.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w.label->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(w.buttonWithLetters->text(), QString::fromUtf8(c.button)) << "leading number of a button";
        EXPECT_EQ(w.check->text(), QString::fromUtf8(c.check));
        EXPECT_EQ(w.menu->title(), QString::fromUtf8(c.menu));
        EXPECT_EQ(w.menuItem->text(), QString::fromUtf8(c.item));
        EXPECT_EQ(w.toolKey->toolTip(), QString::fromUtf8(c.tip));
        EXPECT_EQ(w.toolKey->text(), QStringLiteral("PCIN")) << "tool key captions stay";
        EXPECT_EQ(w.tabs->tabText(1), QString::fromUtf8(c.tab1));
        EXPECT_EQ(w.tree->headerItem()->text(1), QString::fromUtf8(c.header1));
        // Kept as designed: letters behind a label's number, an empty number, no number, an unknown one.
        EXPECT_EQ(w.labelWithLetters->text(), QStringLiteral("design"));
        EXPECT_EQ(w.labelEmpty->text(), QStringLiteral("design"));
        EXPECT_EQ(w.buttonPlain->text(), QStringLiteral("design"));
        EXPECT_EQ(w.unknown->text(), QStringLiteral("design"));
    }
}

// The second call replaces captions but leaves tool tips that are already set. The group shows
// both from number 3340: its title ends as "COM port", its tip stays "PC-Anschluss".
TEST(ApplyLanguage, SecondApplicationKeepsToolTipsOfTheFirst)
{
    Window w;
    ApplyLanguage(&w.window, 0);
    ApplyLanguage(&w.window, 1);
    EXPECT_EQ(w.menu->title(), QStringLiteral("File")) << "numbers of captions stay usable";
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("Please select indicator."));
    EXPECT_EQ(w.tabs->tabText(0), QStringLiteral("File"));
    EXPECT_EQ(w.toolKey->toolTip(), QStringLiteral("Überträgt die Konfiguration in den PC."));
    EXPECT_EQ(w.tabs->tabToolTip(1), QStringLiteral("Konfiguration laden."));
    EXPECT_EQ(w.group->toolTip(), QStringLiteral("PC-Anschluss"));
    EXPECT_EQ(w.group->title(), QStringLiteral("COM port"));
}

} // namespace
