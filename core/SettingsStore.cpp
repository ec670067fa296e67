#include "core/SettingsStore.h"

#include <QSettings>

namespace sv {

namespace {
const QString kGroup = QStringLiteral("Settings/");

QSettings settings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zerlo"),
                     QStringLiteral("Surtavel"));
}
} // namespace

QString SettingsStore::value(const QString &key, const QString &defaultValue)
{
    return settings().value(kGroup + key, defaultValue).toString();
}

void SettingsStore::setValue(const QString &key, const QString &value)
{
    auto s = settings();
    s.setValue(kGroup + key, value);
    s.sync();
}

bool SettingsStore::contains(const QString &key)
{
    return settings().contains(kGroup + key);
}

void SettingsStore::setLocation(const QString &folder)
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

QString SettingsStore::filePath()
{
    return settings().fileName();
}

} // namespace sv
