// Every key the program keeps in the per-user settings store, with the default a reader gets when
// the key is missing. Readers go through readSetting() so that a default is named in one place only.
// A few readers deliberately pass their own default (start-up reads its five connection and language
// keys with "" so that tblSettings fills them; it reads "DB_Path" with the default folder).
#pragma once

#include <QString>

#include <vector>

namespace sv {

namespace key {
inline const QString DB_Path = QStringLiteral("DB_Path");
inline const QString Languages = QStringLiteral("Languages");
inline const QString ComPort = QStringLiteral("ComPort");
inline const QString ComSettings = QStringLiteral("ComSettings");
inline const QString Handshaking = QStringLiteral("Handshaking");
inline const QString ComIndicator = QStringLiteral("ComIndicator");
inline const QString ShowRTFEditor = QStringLiteral("ShowRTFEditor");
inline const QString Replication = QStringLiteral("Replication");
inline const QString ReplicationDB = QStringLiteral("ReplicationDB");
inline const QString RecordCommunication = QStringLiteral("RecordCommunication");
inline const QString RecordError = QStringLiteral("RecordError");
inline const QString AutoSaveKonfig = QStringLiteral("AutoSaveKonfig");
inline const QString WindowState = QStringLiteral("WindowState");
inline const QString MainLeft = QStringLiteral("MainLeft");
inline const QString MainTop = QStringLiteral("MainTop");
inline const QString MainWidth = QStringLiteral("MainWidth");
inline const QString MainHeight = QStringLiteral("MainHeight");
inline const QString Indicator = QStringLiteral("Indicator");
inline const QString Import = QStringLiteral("Import");
inline const QString Export = QStringLiteral("Export");
inline const QString Editor = QStringLiteral("Editor");
inline const QString Process = QStringLiteral("Process");
} // namespace key

// "Konfig_ID" + model digit: the configuration that was current when the model was last left.
QString konfigIdKey(int model);
// "ComDevice" + port number: a serial device path that overrides the default mapping of the port
// number (default empty: use the mapping).
QString comDeviceKey(int port);

struct SettingKeyInfo {
    QString name;
    // Empty for the keys whose default is worked out when read (see settingDefault()).
    QString defaultValue;
    // Set outside the program; it never writes them.
    bool readOnly = false;
};

// The fixed keys in the order of the parts of the program that use them; the numbered keys
// ("Konfig_ID" + model, "ComDevice" + port) are made by konfigIdKey() and comDeviceKey().
const std::vector<SettingKeyInfo> &settingKeys();

// The default of a key at this moment: the table's value, the value of USERPROFILE (or the home
// folder) for "Import" and "Export", "000000;" + now for the "Konfig_ID" keys, "" for others.
QString settingDefault(const QString &name);

// Reads a key with its default from the table.
QString readSetting(const QString &name);
void writeSetting(const QString &name, const QString &value);

// The user's profile folder: USERPROFILE when set, else the home folder.
QString userProfileFolder();

} // namespace sv
