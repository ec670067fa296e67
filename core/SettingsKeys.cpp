/*
 * Works out which default belongs to a settings key and hands it to SettingsStore with each read.
 * Most defaults are fixed text in one table; those that depend on the user's folder or the current
 * time are computed in settingDefault() before the table is searched. Writes go straight through
 * to the store.
 */
#include "core/SettingsKeys.h"

#include "core/ConfigDatabase.h"
#include "core/SettingsStore.h"

#include <QDateTime>
#include <QDir>

namespace sv {

namespace {
// Used both to build the numbered keys and to recognise them in settingDefault(), so the two
// cannot drift apart.
const QString kKonfigIdPrefix = QStringLiteral("Konfig_ID");
const QString kComDevicePrefix = QStringLiteral("ComDevice");
} // namespace

QString konfigIdKey(int model)
{
    return kKonfigIdPrefix + QString::number(model);
}

QString comDeviceKey(int port)
{
    return kComDevicePrefix + QString::number(port);
}

const std::vector<SettingKeyInfo> &settingKeys()
{
    // Defaults as the general reader sees them. "Languages" and "ComPort" have "0" and "1" here:
    // the chooser and the connection settings dialog read them so; start-up passes "".
    static const std::vector<SettingKeyInfo> keys = {
        {key::DB_Path, QString()},
        {key::Languages, QStringLiteral("0")},
        {key::ComPort, QStringLiteral("1")},
        {key::ComSettings, QString()},
        {key::Handshaking, QString()},
        {key::ComIndicator, QString()},
        {key::ShowRTFEditor, QStringLiteral("0"), true},
        {key::Replication, QStringLiteral("0"), true},
        {key::ReplicationDB, QStringLiteral("C:\\Surtavel\\Surtavel_Replikat.mdb"), true},
        {key::RecordCommunication, QStringLiteral("0"), true},
        {key::RecordError, QStringLiteral("0"), true},
        {key::AutoSaveKonfig, QStringLiteral("0"), true},
        {key::WindowState, QStringLiteral("2")},
        {key::MainLeft, QStringLiteral("1000")},
        {key::MainTop, QStringLiteral("1000")},
        {key::MainWidth, QStringLiteral("6500")},
        {key::MainHeight, QStringLiteral("6500")},
        {key::Indicator, QStringLiteral("1")},
        {key::Import, QString()},
        {key::Export, QString()},
        {key::Editor, QString()},
        {key::Process, QString()},
    };
    return keys;
}

QString userProfileFolder()
{
    const QString profile = qEnvironmentVariable("USERPROFILE");
    return profile.isEmpty() ? QDir::homePath() : profile;
}

QString settingDefault(const QString &name)
{
    // Must come before the table search: both keys are listed there with an empty default, which
    // would be returned instead.
    if (name == key::Import || name == key::Export)
        return userProfileFolder();
    // Matches by prefix, so "Konfig_ID3" gets this default without a table entry of its own.
    if (name.startsWith(kKonfigIdPrefix))
        return QStringLiteral("000000;") + regionalDateText(QDateTime::currentDateTime());
    for (const auto &info : settingKeys()) {
        if (info.name == name)
            return info.defaultValue;
    }
    // Keys made by comDeviceKey() end here, as they have no entry in the table.
    return QString();
}

QString readSetting(const QString &name)
{
    // The default is computed on every read, even when the key is stored. It is not saved, so a
    // missing "Konfig_ID" key gives a later time on a later read.
    return SettingsStore::value(name, settingDefault(name));
}

void writeSetting(const QString &name, const QString &value)
{
    SettingsStore::setValue(name, value);
}

} // namespace sv
