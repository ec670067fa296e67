// The per-user settings store: organisation "Zerlo", application "Surtavel", group "Settings",
// every value kept as text in an INI file.
#pragma once

#include <QString>

namespace sv {

class SettingsStore {
public:
    static QString value(const QString &key, const QString &defaultValue = QString());
    static void setValue(const QString &key, const QString &value);
    static bool contains(const QString &key);
    // Points the store at another folder (tests, portable use); takes effect for later calls.
    static void setLocation(const QString &folder);
    static QString filePath();
};

} // namespace sv
