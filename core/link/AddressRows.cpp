#include "core/link/AddressRows.h"

#include "core/Helpers.h"
#include "core/ProcessMemory.h"
#include "core/Texts.h"
#include "core/db/Database.h"
#include "core/link/Validation.h"

#include <QDir>
#include <QHash>

#include <limits>
#include <map>
#include <optional>

namespace sv::link {

namespace {

qint64 digitsNumber(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    // The column is a 32-bit number; more digits than that cannot be read and leave 0.
    return ok && n <= std::numeric_limits<qint32>::max() ? n : 0;
}

// The rows of one model, the file they were read from and its state then.
struct ModelRows {
    QString path;
    db::Database::DataStamp stamp;
    QHash<QString, AddressRow> rows;
};

std::map<int, ModelRows> &held()
{
    static std::map<int, ModelRows> rows;
    return rows;
}

void forgetAddressRows()
{
    held().clear();
}

const ProcessMemory forgetsAddressRows(&forgetAddressRows);

QHash<QString, AddressRow> readWhole(db::Database &db, int model)
{
    db::Statement &st =
        db.cached(QStringLiteral("SELECT ID, Adresse, Min, Max, \"Default\", Eichsiegelschutz, Firmware "
                                 "FROM tblAdressen WHERE IndicatorID = ?"));
    const db::ResetOnExit release(st);
    st.bindAll(model);
    auto text = [&](int column) {
        const QVariant v = st.value(column);
        return isNullValue(v) ? QString() : v.toString();
    };
    QHash<QString, AddressRow> rows;
    while (st.next()) {
        const QVariant seal = st.value(5);
        rows.insert(text(0), AddressRow{text(1), text(2), text(3), text(4),
                                        !isNullValue(seal) && seal.toInt() != 0, digitsNumber(text(6))});
    }
    return rows;
}

QString unreadText(const db::Database &db, const QString &error)
{
    return textFor(QStringLiteral("Die Datenbank %1 konnte nicht gelesen werden: %2"),
                   QStringLiteral("The database %1 could not be read: %2"))
        .arg(QDir::toNativeSeparators(db.path()), error);
}

// Reads the model's rows again when they are not in memory or the database changed since. Empty when
// rows are in memory afterwards (those read before, when this read failed); otherwise why not.
QString refresh(db::Database &db, int model, bool waitForLock)
{
    const db::Database::DataStamp stamp = db.dataStamp();
    const auto it = held().find(model);
    // Rows of another file are not this one's, whether it can be read or not.
    const bool inMemory = it != held().end() && it->second.path == db.path();
    if (inMemory && it->second.stamp == stamp)
        return {};
    try {
        std::optional<db::NoBusyWait> noWait;
        if (!waitForLock)
            noWait.emplace(db);
        QHash<QString, AddressRow> rows = readWhole(db, model);
        held()[model] = ModelRows{db.path(), stamp, std::move(rows)};
        return {};
    } catch (const std::exception &e) {
        // Kept: the rows do not change while the program runs, and the next look-up tries again.
        if (inMemory)
            return {};
        const auto *dbError = dynamic_cast<const db::DbError *>(&e);
        return unreadText(db, dbError ? dbError->message() : QString::fromLocal8Bit(e.what()));
    }
}

} // namespace

QString readAddressRows(db::Database &db, int model)
{
    const auto it = held().find(model);
    return refresh(db, model, it == held().end() || it->second.path != db.path());
}

AddressLookup findAddressRow(db::Database &db, const QString &addressId, int model)
{
    AddressLookup found;
    if (const QString why = refresh(db, model, false); !why.isEmpty()) {
        found.result = AddressLookup::Unread;
        found.unreadWhy = why;
        return found;
    }
    // Read whole a moment ago, or kept from before.
    const QHash<QString, AddressRow> &rows = held().at(model).rows;
    const auto it = rows.constFind(addressId);
    if (it == rows.cend())
        return found;
    found.result = AddressLookup::Found;
    found.row = *it;
    return found;
}

} // namespace sv::link
