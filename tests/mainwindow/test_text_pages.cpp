#include "core/link/Link.h"
#include "mainwindow/TextPages.h"
#include "pages/common/ConfigTree.h"
#include "pages/common/PageHost.h"
#include "pages/common/PageRegistry.h"
#include "tests/mainwindow/RecordingLine.h"
#include "tests/pages/PageTestSupport.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <memory>

using namespace sv;

namespace {

// The tests create pages by these names and both TearDown methods unregister them from this list,
// so a name left out would stay registered for later tests.
const char *const kForms[] = {"frmStart", "frmGeraeteKonfig", "frmJustage", "frmAblaufe"};
const char *const kLabels[] = {"lblT1V", "lblM1R", "lblQ7N", "lblS1V"};

// A main-window stand-in without a database: whatever these pages touched of it would show.
class TextPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        closeAllPages();
        resetSharedState();
        setPageHost(&host);
        setUiHost(&ui);
        registerTextPages();
    }
    void TearDown() override
    {
        // Pages go first, while the host, the registry and the shared state they were built with
        // are still in place.
        pages.clear();
        // A test may have set a line that was local to its body and no longer exists here.
        link::setActiveLink(nullptr);
        for (const char *form : kForms)
            unregisterPage(QString::fromLatin1(form));
        setPageHost(nullptr);
        setUiHost(nullptr);
        resetSharedState();
    }

    TextPage *create(const char *form)
    {
        // The cast gives null for a page of another class. The fixture owns the page until
        // addToArea passes it on.
        auto *page = qobject_cast<TextPage *>(createPage(QString::fromLatin1(form)));
        pages.emplace_back(page);
        return page;
    }

    // Puts the page into the page area as the tree build does.
    QMdiSubWindow *addToArea(TextPage *page)
    {
        QMdiSubWindow *window = host.area.addSubWindow(page);
        window->setWindowFlags(Qt::FramelessWindowHint);
        window->showMaximized();
        // The last entry is released, whatever page was passed in, so addToArea has to follow
        // directly on the create() of that same page. Without the release the page would have two
        // owners.
        pages.back().release(); // the area owns it now
        return window;
    }

    // Pages that are only created are not on screen, so isVisibleTo is asked, which tells whether
    // a widget would show if its page did. The pictures are labels too and land in the same list.
    // Sorted, Image3 comes before lblQ7N, as capitals sort before small letters.
    static QStringList visibleModelWidgets(TextPage *page)
    {
        QStringList names;
        for (QLabel *w : page->findChildren<QLabel *>())
            if (w->isVisibleTo(page) && w != page->lblNodIndex)
                names << w->objectName();
        names.sort();
        return names;
    }

    test::TestPageHost host;
    HeadlessUiHost ui;
    std::vector<std::unique_ptr<TextPage>> pages;
};

} // namespace

TEST_F(TextPages, EachShowsOnlyTheChosenModelsLabelAndPicture)
{
    // The model picks label and picture, the language the text: model 3 shows lblQ7N and Image3,
    // with Auswertegerät for language 0 and Indicator for 1.
    struct Case {
        int model;
        int language;
        const char *label;
        const char *image;
        const char *text;
    } cases[] = {{3, 0, "lblQ7N", "Image3", "Zerlo - Auswertegerät Quintor"},
                 {3, 1, "lblQ7N", "Image3", "Zerlo - Indicator Quintor"},
                 {1, 0, "lblT1V", "Image1", "Zerlo - Auswertegerät Tolva"},
                 {2, 1, "lblM1R", "Image2", "Zerlo - Indicator Meridal"},
                 {4, 0, "lblS1V", "Image4", "Zerlo - Auswertegerät Sarvent"}};
    for (const auto &c : cases) {
        state().gintIndicatorID = c.model;
        state().gintLanguageNr = c.language;
        for (const char *form : kForms) {
            SCOPED_TRACE(std::string(form) + " model " + std::to_string(c.model));
            TextPage *page = create(form);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(visibleModelWidgets(page),
                      QStringList({QString::fromLatin1(c.image), QString::fromLatin1(c.label)}));
            auto *label = page->findChild<QLabel *>(QString::fromLatin1(c.label));
            EXPECT_EQ(label->text(), QString::fromUtf8(c.text));
            EXPECT_TRUE(label->font().bold());
            EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 13.5);
            EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 192));
            EXPECT_FALSE(page->findChild<QLabel *>(QString::fromLatin1(c.image))->pixmap().isNull());

            // The toolbar is there for the main window to switch, but never shown.
            ASSERT_NE(page->Toolbar1, nullptr);
            EXPECT_EQ(page->Toolbar1->actions().size(), 10);
            EXPECT_FALSE(page->Toolbar1->isVisibleTo(page));
            // Only the group pages have a description box.
            EXPECT_EQ(page->rtfBeschreibung->isVisibleTo(page), std::string(form) != "frmStart");
            // Nothing else of the frame shows (an empty area box would cover the picture).
            QStringList shown;
            for (QWidget *w : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (w->isVisibleTo(page))
                    shown << w->objectName();
            QStringList expected{QString::fromLatin1(c.image), QString::fromLatin1(c.label)};
            if (std::string(form) != "frmStart")
                expected << QStringLiteral("rtfBeschreibung");
            shown.sort();
            expected.sort();
            EXPECT_EQ(shown, expected);
        }
        pages.clear();
    }
}

TEST_F(TextPages, ContractMethodsChangeNothingAndSendNothing)
{
    test::RecordingLine line;
    link::setActiveLink(&line);
    state().gintIndicatorID = 3;
    // Online, with a line and an indicator that identifies itself, so that a missing connection
    // cannot be the reason why nothing is sent.
    state().gblnOnline = true;
    pageServices().identifyIndicator = [] { return true; };
    for (const char *form : kForms) {
        SCOPED_TRACE(form);
        TextPage *page = create(form);
        // Marks are set on what a configuration page could alter: protocol, description, title,
        // status text and status value. The checks below expect to find them unchanged.
        page->rtbProtokoll->setPlainText(QStringLiteral("kept"));
        page->setDescription(QStringLiteral("<p>kept</p>"));
        host.title = QStringLiteral("  Title");
        ui.setStatusText(QStringLiteral("Status: idle"));
        state().gvarStatus = 99;
        const QStringList shown = visibleModelWidgets(page);

        for (int mode : {0, 1, 2, 7})
            page->LoadKonfig(mode);
        page->KonfigRead();
        page->KonfigWrite();
        // The hidden toolbar's keys reach the same methods.
        page->runToolbarKey(QStringLiteral("READ"));
        page->runToolbarKey(QStringLiteral("WRITE"));

        EXPECT_FALSE(page->All_Validate());
        EXPECT_TRUE(line.sent.isEmpty());
        EXPECT_EQ(state().gvarStatus.toInt(), 99);
        EXPECT_TRUE(state().areaValues.empty());
        EXPECT_EQ(page->rtbProtokoll->toPlainText(), QStringLiteral("kept"));
        EXPECT_EQ(page->rtfBeschreibung->toPlainText(), QStringLiteral("kept"));
        EXPECT_EQ(visibleModelWidgets(page), shown);
        EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("lblQ7N"))->palette().color(QPalette::WindowText),
                  QColor(0, 0, 192));
        EXPECT_EQ(host.title, QStringLiteral("  Title"));
        EXPECT_EQ(ui.statusText(), QStringLiteral("Status: idle"));
        EXPECT_FALSE(ui.progressVisible());
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('\n')).toStdString();
    }
    // The services outlive the test, so the lambda is taken out again for later ones.
    pageServices().identifyIndicator = nullptr;
}

TEST_F(TextPages, ComingToTheFrontSetsTheTitle)
{
    state().gintIndicatorID = 3;
    host.area.resize(800, 600);
    host.area.show();
    auto *group = new QTreeWidgetItem(&host.tree, {QStringLiteral("Wägetechnik")});
    // This role holds the node index; the 2 matches the one given to frmJustage below, which is
    // how activation finds the node.
    group->setData(0, Qt::UserRole + 1, 2);

    TextPage *start = create("frmStart");
    start->setNodeIndex(1);
    QMdiSubWindow *startWindow = addToArea(start);
    TextPage *justage = create("frmJustage");
    justage->setNodeIndex(2);
    QMdiSubWindow *justageWindow = addToArea(justage);
    // A node index the tree does not hold: activation changes nothing and fails quietly.
    TextPage *lost = create("frmAblaufe");
    lost->setNodeIndex(99);
    QMdiSubWindow *lostWindow = addToArea(lost);

    host.area.setActiveSubWindow(justageWindow);
    EXPECT_EQ(host.tree.currentItem(), group);
    EXPECT_EQ(host.title, QStringLiteral("  Wägetechnik"));

    // No node in the tree has index 1, yet the start page sets the title, to the two leading
    // blanks with no name behind them.
    host.area.setActiveSubWindow(startWindow);
    EXPECT_EQ(host.title, QStringLiteral("  "));

    // A title of its own tells an untouched title from the blank one left by the start page.
    host.title = QStringLiteral("  before");
    host.area.setActiveSubWindow(lostWindow);
    EXPECT_EQ(host.title, QStringLiteral("  before"));
    EXPECT_EQ(host.tree.currentItem(), group);
}

// The tree build and a node click with the template's tree: the group page shows its node's description.
class TextPagesInTree : public ::testing::Test, public test::PageFixture {
protected:
    void SetUp() override { registerTextPages(); }
    void TearDown() override
    {
        // The tree build made these pages, and they are closed before their names are
        // unregistered.
        closeAllPages();
        for (const char *form : kForms)
            unregisterPage(QString::fromLatin1(form));
    }
};

TEST_F(TextPagesInTree, GroupNodeClickShowsItsDescriptionAndTitle)
{
    // Set before the tree build, which creates the pages for the model and language in force.
    state().gintIndicatorID = 3;
    state().gintLanguageNr = 0;
    host.area.resize(800, 600);
    host.area.show();
    BuildConfigTree();
    ASSERT_NE(findPage(QStringLiteral("frmJustage")), nullptr);

    QTreeWidgetItem *node = nullptr;
    for (QTreeWidgetItemIterator it(&host.tree); *it; ++it)
        if ((*it)->text(0) == QStringLiteral("Wägetechnik"))
            node = *it;
    ASSERT_NE(node, nullptr);
    // Stands for the click on the node, with the stored data and the caption both taken from the
    // node itself.
    LoadFrmChild(node->data(0, Qt::UserRole).toString(), node->text(0));

    auto *page = qobject_cast<TextPage *>(host.area.activeSubWindow()->widget());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), QStringLiteral("frmJustage"));
    EXPECT_EQ(page->rtfBeschreibung->toPlainText(),
              QStringLiteral("Wägebereiche, Justage und Wägefunktionen."));
    EXPECT_EQ(host.title, QStringLiteral("  Wägetechnik"));
    EXPECT_EQ(host.tree.currentItem(), node);
    // The area is on screen in this test, so isVisible can be asked, which also requires the page
    // around the label to be showing.
    EXPECT_TRUE(page->findChild<QLabel *>(QStringLiteral("lblQ7N"))->isVisible());

    // Bringing the start page to the front blanks the title again.
    QMdiSubWindow *startWindow = nullptr;
    for (QMdiSubWindow *w : host.area.subWindowList())
        if (w->widget()->objectName() == QLatin1String("frmStart"))
            startWindow = w;
    ASSERT_NE(startWindow, nullptr);
    startWindow->showMaximized();
    host.area.setActiveSubWindow(startWindow);
    EXPECT_EQ(host.title, QStringLiteral("  "));
}
