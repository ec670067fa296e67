// A main-window stand-in for page tests: tree, model box, page area and title label, installed as the
// page host, with the database copied from the template and opened as the program's connection.
#pragma once

#include "core/ConfigDatabase.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/UiHost.h"
#include "pages/common/ConfigTree.h"
#include "pages/common/PageHost.h"
#include "tests/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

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

// Sets columns of the working-copy row ("@@@@@@") of the current model in an area table.
inline void updateWorkingCopy(const QString &table, const QString &assignments,
                              const QVariantList &values = {})
{
    auto st = state().gconDB.prepare(QStringLiteral("UPDATE %1 SET ").arg(table) + assignments +
                                     QStringLiteral(" WHERE Fabrik_Nr = '@@@@@@' AND IndicatorID = ?"));
    int i = 1;
    for (const auto &v : values)
        st.bind(i++, v);
    st.bind(i, state().gintIndicatorID);
    st.exec();
}

// A page without a line: load, lists and field handlers need only the database. Controls makes the
// page (createPage(model)), holds it as `page` and names its area table (areaTable).
template <class Controls> class OfflinePageBase : public PageFixture, public Controls {
public:
    ~OfflinePageBase()
    {
        this->page.reset();
        QLocale::setDefault(QLocale::c());
    }
    void setUpPage(int model)
    {
        this->createPage(model);
        ui.messages.clear();
    }
    // Sets columns of the working-copy row of the current model.
    void setWorkingCopy(const QString &assignments, const QVariantList &values = {})
    {
        updateWorkingCopy(QString::fromLatin1(Controls::areaTable), assignments, values);
    }
};

// An area table of the tests' own, tblKon_Probe: the five key columns, then the given columns
// ("konWert TEXT"), with the factory-default and working-copy rows of every model.
inline void createProbeTable(db::Database &d, const QStringList &columns)
{
    d.execScript(
        QStringLiteral("CREATE TABLE tblKon_Probe (Konfig_ID TEXT, IndicatorID INTEGER, Fabrik_Nr TEXT, "
                       "konDate DATETIME, konReserve INTEGER DEFAULT 0, %1)")
            .arg(columns.join(QStringLiteral(", "))));
    for (int model = 1; model <= 4; ++model)
        for (const QString &fabrik : {RowFactoryDefault, RowWorkingCopy})
            d.run(QStringLiteral(
                      "INSERT INTO tblKon_Probe (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve) "
                      "VALUES (?, ?, ?, ?, 0)"),
                  KonfigId(model, fabrik, RowSpecialDate()), model, fabrik, SqlDateFormat(RowSpecialDate()));
}

// What a user does to a page's controls, through the events and user-only signals a real one sends.
// The focus leaves the control as a Tab takes it away.
inline void leaveField(QWidget *widget)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &out);
}
// Types over the whole text; an empty text deletes it.
inline void typeInto(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}
// Chooses the list entry with the item data.
inline void chooseData(QComboBox *box, int itemData)
{
    const int index = box->findData(itemData);
    ASSERT_GE(index, 0) << box->objectName().toStdString() << " " << itemData;
    box->setCurrentIndex(index);
    emit box->activated(index);
}
// A page shown and active, so that the focus moves and field checks run as on screen.
inline void showActive(QWidget *page)
{
    page->show();
    QApplication::setActiveWindow(page);
    QApplication::processEvents();
}
// A list's entries as "text=item data".
inline QStringList listEntries(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i) + QLatin1Char('=') + box->itemData(i).toString();
    return list;
}

} // namespace sv::test
