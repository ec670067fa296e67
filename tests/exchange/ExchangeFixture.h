// Fixture of the exchange tests: two installations in one temporary folder. "Here" is the program's
// database (gconDB); "there" is a second database of the same template. Configurations are stored
// through the real save, in either of them.
#pragma once

#include "core/ConfigDatabase.h"
#include "core/ConfigSave.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/StartUp.h"
#include "core/UiHost.h"
#include "tests/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sv::test {

class ExchangeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        resetSharedState();
        SettingsStore::setLocation(dir.path() + QStringLiteral("/settings"));
        setProgramFolder(QStringLiteral(SURTAVEL_RUNTIME_DIR));
        herePath = copyTemplate(dir, QStringLiteral("Surtavel.mdb"));
        therePath = copyTemplate(dir, QStringLiteral("Other.mdb"));
        state().gconDB = db::Database::open(herePath);
        state().gintIndicatorID = 1;
        setUiHost(&ui);
    }
    void TearDown() override
    {
        setUiHost(nullptr);
        setProgramFolder(QString());
        resetSharedState();
    }

    // Stores a configuration of model 1 into gconDB through the real save; `unit` goes into the
    // first parameter column of the weighing range table, so copied values can be compared.
    QString store(const QString &fabrikNr, const QDateTime &date,
                  const QString &bearbeiter = QStringLiteral("Anna"), int unit = 2, int model = 1)
    {
        auto &s = state();
        const auto saved = std::make_tuple(s.gstrFabrikNr, s.gstrKonfigDatum, s.gintIndicatorID);
        s.gintIndicatorID = model;
        ValueArray &wb = s.gvarKon(QStringLiteral("gvarKonWBEinstellungen"));
        wb = ValueArray(7);
        wb[5] = unit;
        wb[6] = 1;
        ConfigSaveRequest r;
        r.fabrikNr = fabrikNr;
        r.saveDate = regionalDateText(date);
        r.creationDate = r.saveDate;
        r.bearbeiter = bearbeiter;
        r.vorgang = QStringLiteral("Eichung");
        r.platinenNr = QStringLiteral("001234");
        const bool ok = Config_Save(r).ok;
        EXPECT_TRUE(ok) << ui.messages.join(QStringLiteral(" | ")).toStdString();
        std::tie(s.gstrFabrikNr, s.gstrKonfigDatum, s.gintIndicatorID) = saved;
        ui.messages.clear();
        return KonfigId(model, fabrikNr, date);
    }

    // Runs f with gconDB switched to the database at path (the other installation), then back.
    template <typename F> void inDatabase(const QString &path, F f)
    {
        auto &s = state();
        db::Database mine = std::move(s.gconDB);
        s.gconDB = db::Database::open(path);
        f();
        s.gconDB = std::move(mine);
    }

    // Every row of a configuration in the header table and the area tables of a file, as text, so
    // two installations can be compared value by value.
    static QStringList dump(const QString &path, const QString &konfigId)
    {
        auto db = db::Database::open(path);
        QStringList rows;
        for (const QString &t : db.tables()) {
            if (t != QLatin1String("tblKonfigurationen") && !t.startsWith(QLatin1String("tblKon_")))
                continue;
            auto st = db.prepare(QStringLiteral("SELECT * FROM \"%1\" WHERE Konfig_ID = ?").arg(t));
            st.bind(1, konfigId);
            while (st.next()) {
                QStringList cells;
                for (int c = 0; c < st.columnCount(); ++c)
                    cells << st.columnName(c) + QLatin1Char('=') + st.value(c).toString();
                rows << t + QLatin1Char(':') + cells.join(QLatin1Char(','));
            }
        }
        return rows;
    }
    static int count(const QString &path, const QString &sql)
    {
        auto db = db::Database::open(path);
        return db.scalar(sql).toInt();
    }
    static int headers(const QString &path)
    {
        return count(path, QStringLiteral("SELECT COUNT(*) FROM tblKonfigurationen WHERE Fabrik_Nr NOT IN "
                                          "('@@@@@@', 'Default')"));
    }
    static QString bearbeiterOf(const QString &path, const QString &konfigId)
    {
        auto db = db::Database::open(path);
        return db
            .scalar(QStringLiteral("SELECT Bearbeiter FROM tblKonfigurationen WHERE Konfig_ID = ?"), konfigId)
            .toString();
    }

    static QDateTime at(int day, int hour = 10)
    {
        return QDateTime(QDate(2024, 3, day), QTime(hour, 15, 30));
    }

    QTemporaryDir dir;
    QString herePath;
    QString therePath;
    HeadlessUiHost ui;
};

} // namespace sv::test
