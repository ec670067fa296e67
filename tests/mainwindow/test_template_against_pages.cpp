// The template against the pages the program registers, on every model whose tree shows them:
// every address a page uses has a row in tblAdressen; loading the factory defaults and the working
// copy checks every value clean (so each default fits its limits in the form its control shows); the
// page's columns and addresses are those of its area's manifest; every list the model shows has
// entries.
#include "core/SharedState.h"
#include "mainwindow/ProgramServices.h"
#include "mainwindow/frmMainMDI.h"
#include "pages/common/AreaPage.h"
#include "pages/common/ConfigTree.h"
#include "pages/common/TabMap.h"
#include "tests/Installation.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace sv;

namespace {

// The manifest of an area table: position -> AddressID (empty: a column no parameter is sent for).
std::map<int, QString> manifestOf(const QString &table)
{
    std::map<int, QString> columns;
    auto st = state().gconDB.prepare(
        QStringLiteral("SELECT Position, AddressID FROM tblManifest WHERE Tabelle = ? ORDER BY Position"));
    st.bindAll(table);
    while (st.next())
        columns[st.value(0).toInt()] = st.value(1).toString();
    return columns;
}

QStringList addressesOf(const AreaPage &page)
{
    QStringList ids;
    const PageDefinition &def = page.definition();
    for (const auto &p : def.params)
        if (!p.addressId.isEmpty())
            ids << p.addressId;
    for (const auto *plan : {&page.readPlan(), &page.writePlan()})
        for (const auto &step : *plan)
            if (!step.addressId.isEmpty() && step.op != StepOp::Custom)
                ids << step.addressId;
    for (const auto &c : def.updateCommands)
        ids << c.addressId;
    ids.removeDuplicates();
    return ids;
}

class TemplateAgainstPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(InitApplication(), InitResult::Ok);
        registerProgramParts();
    }
    // Runs the check on every area page of every model, with the model's main window built.
    template <class Check> int forEveryPage(Check check)
    {
        int pagesChecked = 0;
        for (int model = 1; model <= 4; ++model) {
            state().gintIndicatorID = model;
            frmMainMDI window;
            window.setMessageHost(&answers);
            window.buildTree();
            for (AreaPage *page : openPages()) {
                if (page->definition().areaTable.isEmpty())
                    continue;
                ++pagesChecked;
                check(*page, model);
            }
            closeAllPages();
        }
        return pagesChecked;
    }
    test::Installation installation;
    HeadlessUiHost answers;
};

} // namespace

TEST_F(TemplateAgainstPages, EveryAddressOfEveryPageHasARowForEachModelThatShowsIt)
{
    const int pages = forEveryPage([](AreaPage &page, int model) {
        for (const QString &id : addressesOf(page))
            EXPECT_EQ(state()
                          .gconDB
                          .scalar(QStringLiteral(
                                      "SELECT count(*) FROM tblAdressen WHERE ID = ? AND IndicatorID = ?"),
                                  id, model)
                          .toInt(),
                      1)
                << page.objectName().toStdString() << " address " << id.toStdString() << " model " << model;
    });
    EXPECT_GT(pages, 0);
}

TEST_F(TemplateAgainstPages, FactoryDefaultsAndWorkingCopyLoadWithoutAProtocolLine)
{
    forEveryPage([](AreaPage &page, int model) {
        // The tree build has loaded the working copy.
        EXPECT_TRUE(page.protocolText().isEmpty())
            << page.objectName().toStdString() << " model " << model << " working copy:\n"
            << page.protocolText().toStdString();
        page.LoadKonfig(LkDefaults);
        EXPECT_TRUE(page.protocolText().isEmpty())
            << page.objectName().toStdString() << " model " << model << " defaults:\n"
            << page.protocolText().toStdString();
    });
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TemplateAgainstPages, ColumnsAndAddressesAreThoseOfTheManifest)
{
    // Pages that share an area table together show every parameter its manifest sends.
    std::map<QString, std::set<int>> shownColumns;
    forEveryPage([&](AreaPage &page, int) {
        const PageDefinition &def = page.definition();
        const auto manifest = manifestOf(def.areaTable);
        ASSERT_FALSE(manifest.empty()) << def.areaTable.toStdString() << " has no manifest";
        for (const auto &p : def.params) {
            const auto it = manifest.find(p.column);
            ASSERT_NE(it, manifest.end()) << page.objectName().toStdString() << " column " << p.column;
            EXPECT_EQ(it->second, p.addressId) << page.objectName().toStdString() << " column " << p.column;
            shownColumns[def.areaTable].insert(p.column);
        }
        // The manifest's columns are the table's, from column 5 on, in order.
        const auto columns = state().gconDB.columns(def.areaTable);
        EXPECT_EQ(manifest.size() + 5, columns.size()) << def.areaTable.toStdString();
    });
    for (const auto &[table, shown] : shownColumns) {
        for (const auto &[position, addressId] : manifestOf(table)) {
            if (!addressId.isEmpty()) {
                EXPECT_TRUE(shown.count(position)) << table.toStdString() << " column " << position << " ("
                                                   << addressId.toStdString() << ") is shown by no page";
            }
        }
    }
}

TEST_F(TemplateAgainstPages, EveryListAModelShowsHasEntries)
{
    forEveryPage([](AreaPage &page, int model) {
        for (const auto &p : page.definition().params) {
            ValueBinding *b = page.binding(p);
            if (!b || page.tabs().tabOfPicture(p.picture) < 0)
                continue; // a tab the model does not show
            for (QWidget *w : b->widgets()) {
                auto *box = qobject_cast<QComboBox *>(w);
                if (box && !box->isHidden() && !box->isEditable()) {
                    EXPECT_GT(box->count(), 0) << page.objectName().toStdString() << " "
                                               << box->objectName().toStdString() << " model " << model;
                }
            }
        }
    });
}
