// A main-window stand-in for page tests: tree, model box, page area and title label, installed as the
// page host, with the database copied from the template and opened as the program's connection.
#pragma once

#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/UiHost.h"
#include "pages/common/ConfigTree.h"
#include "pages/common/PageHost.h"
#include "tests/TestSupport.h"

#include <QComboBox>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace sv::test {

class TestPageHost : public PageHost {
public:
    QTreeWidget tree;
    QComboBox models;
    QMdiArea area;
    QString title;
    QTreeWidget *treeView() override { return &tree; }
    QComboBox *modelBox() override { return &models; }
    QMdiArea *pageArea() override { return &area; }
    void setTitleText(const QString &text) override { title = text; }
    QString titleText() const override { return title; }
};

// Fresh shared state, a private settings store, the template database opened as gconDB.
class PageFixture {
public:
    PageFixture()
    {
        closeAllPages();
        resetSharedState();
        SettingsStore::setLocation(dir.path() + QStringLiteral("/settings"));
        dbPath = copyTemplate(dir);
        state().gconDB = db::Database::open(dbPath);
        setPageHost(&host);
        setUiHost(&ui);
    }
    ~PageFixture()
    {
        closeAllPages();
        setPageHost(nullptr);
        setUiHost(nullptr);
        resetSharedState();
    }
    QTemporaryDir dir;
    QString dbPath;
    TestPageHost host;
    HeadlessUiHost ui;
};

} // namespace sv::test
