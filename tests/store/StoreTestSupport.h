// Fixture of the store dialog tests: fresh shared state, a private settings store, the template
// database copied and opened as gconDB, a headless window with scriptable message-box answers, and
// stored configurations made by the real save.
#pragma once

#include "core/ConfigDatabase.h"
#include "core/ConfigSave.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/UiHost.h"
#include "tests/TestSupport.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace sv::test {

struct StoredConfig {
    QString fabrikNr;
    QDateTime date;
    QString bearbeiter = QStringLiteral("Anna");
    QString vorgang = QStringLiteral("Eichung");
    QString bemerkungen;
    QString platinenNr = QStringLiteral("001234");
    QString firmware = QStringLiteral("V1.23");
    int writeProtect = 0;
    int model = 1;
};

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedState();
        SettingsStore::setLocation(dir.path() + QStringLiteral("/settings"));
        dbPath = copyTemplate(dir);
        state().gconDB = db::Database::open(dbPath);
        state().gintIndicatorID = 1;
        state().gintLanguageNr = 0;
        setUiHost(&ui);
    }
    void TearDown() override
    {
        setUiHost(nullptr);
        resetSharedState();
    }

    // Stores a configuration through the real save (header row and the model's area rows); the
    // current key and model are left as they were.
    void store(const StoredConfig &c)
    {
        auto &s = state();
        const auto saved =
            std::make_tuple(s.gintIndicatorID, s.gstrFabrikNr, s.gstrKonfigDatum, s.gstrFirmware);
        s.gintIndicatorID = c.model;
        s.gstrFirmware = c.firmware;
        ConfigSaveRequest r;
        r.fabrikNr = c.fabrikNr;
        r.saveDate = regionalDateText(c.date);
        r.creationDate = r.saveDate;
        r.writeProtect = c.writeProtect;
        r.platinenNr = c.platinenNr;
        r.bearbeiter = c.bearbeiter;
        r.vorgang = c.vorgang;
        r.bemerkungen = c.bemerkungen;
        ASSERT_TRUE(Config_Save(r).ok) << ui.messages.join(QStringLiteral(" | ")).toStdString();
        std::tie(s.gintIndicatorID, s.gstrFabrikNr, s.gstrKonfigDatum, s.gstrFirmware) = saved;
        ui.messages.clear();
    }

    // Rows of a factory number in the header table and in every area table together.
    int rowsOf(const QString &fabrikNr)
    {
        auto &db = state().gconDB;
        int n = 0;
        for (const QString &t : db.tables()) {
            if (t == QStringLiteral("tblKonfigurationen") || t.startsWith(QStringLiteral("tblKon_")))
                n += db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE Fabrik_Nr = ?").arg(t),
                               fabrikNr)
                         .toInt();
        }
        return n;
    }
    int headerRows(const QString &fabrikNr)
    {
        return state()
            .gconDB
            .scalar(QStringLiteral("SELECT COUNT(*) FROM tblKonfigurationen WHERE Fabrik_Nr = ?"), fabrikNr)
            .toInt();
    }

    static QDateTime at(int d, int m, int y, int hh = 10, int mm = 0, int ss = 0)
    {
        return QDateTime(QDate(y, m, d), QTime(hh, mm, ss));
    }

    // A click on a row of a shown item view, as the user makes it.
    static void clickRow(QAbstractItemView *view, int row, int column = 3)
    {
        const QRect r = view->visualRect(view->model()->index(row, column));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
    static void clickHeader(QHeaderView *header, int section)
    {
        const QPoint p(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                       header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    }

    QTemporaryDir dir;
    QString dbPath;
    HeadlessUiHost ui;
};

} // namespace sv::test
