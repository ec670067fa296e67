// The template against the pages the program registers: every address a page uses has a row in
// tblAdressen for every model whose tree shows the page.
#include "core/SharedState.h"
#include "mainwindow/ProgramServices.h"
#include "mainwindow/frmMainMDI.h"
#include "pages/common/AreaPage.h"
#include "pages/common/ConfigTree.h"
#include "tests/Installation.h"

#include <gtest/gtest.h>

using namespace sv;

TEST(TemplateAgainstPages, EveryAddressOfEveryPageHasARowForEachModelThatShowsIt)
{
    test::Installation installation;
    ASSERT_EQ(InitApplication(), InitResult::Ok);
    registerProgramParts();
    HeadlessUiHost answers;
    int pagesChecked = 0;
    for (int model = 1; model <= 4; ++model) {
        state().gintIndicatorID = model;
        frmMainMDI window;
        window.setMessageHost(&answers);
        window.buildTree();
        for (AreaPage *page : openPages()) {
            const PageDefinition &def = page->definition();
            if (def.areaTable.isEmpty())
                continue;
            ++pagesChecked;
            QStringList ids;
            for (const auto &p : def.params)
                ids << p.addressId;
            for (const auto &c : def.updateCommands)
                ids << c.addressId;
            for (const QString &id : ids)
                EXPECT_EQ(state()
                              .gconDB
                              .scalar(QStringLiteral("SELECT count(*) FROM tblAdressen WHERE ID = ? AND "
                                                     "IndicatorID = ?"),
                                      id, model)
                              .toInt(),
                          1)
                    << page->objectName().toStdString() << " address " << id.toStdString() << " model "
                    << model;
        }
        closeAllPages();
    }
    EXPECT_GT(pagesChecked, 0);
}
