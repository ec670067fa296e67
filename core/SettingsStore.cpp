#include "core/SettingsStore.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSettings>

#include <optional>

namespace sv {

namespace {
const QString kGroup = QStringLiteral("Settings/");

QSettings settings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zerlo"),
                     QStringLiteral("Surtavel"));
}

// The values read since the settings file last changed. Some settings are read for every frame of a
// transfer (the traffic log's switch), and opening the settings costs far more than the frame's own
// work; the file's size and time of change, taken on each read, tell when it was edited or removed
// behind the program's back (the same test Qt applies to its own copy of the file underneath).
class ReadCache {
public:
    std::optional<QString> lookup(const QString &key)
    {
        QMutexLocker lock(&m_mutex);
        refresh();
        const auto found = m_values.constFind(key);
        return found == m_values.cend() ? std::nullopt : std::optional<QString>(*found);
    }
    void keep(const QString &key, const QString &value)
    {
        QMutexLocker lock(&m_mutex);
        m_values.insert(key, value);
    }
    void forget()
    {
        QMutexLocker lock(&m_mutex);
        m_values.clear();
        m_path.clear();
    }

private:
    struct Stamp {
        bool exists = false;
        qint64 size = -1;
        QDateTime changed;
        bool operator==(const Stamp &) const = default;
    };
    static Stamp stampOf(const QString &path)
    {
        const QFileInfo info(path);
        return info.exists() ? Stamp{true, info.size(), info.lastModified().toUTC()} : Stamp{};
    }
    void refresh()
    {
        if (m_path.isEmpty()) {
            m_path = settings().fileName();
            m_stamp = stampOf(m_path);
            m_values.clear();
            return;
        }
        const Stamp now = stampOf(m_path);
        if (now == m_stamp)
            return;
        m_stamp = now;
        m_values.clear();
    }

    QMutex m_mutex;
    QString m_path;
    Stamp m_stamp;
    QHash<QString, QString> m_values; // key -> value as read, without the caller's default
};

ReadCache &cache()
{
    static ReadCache instance;
    return instance;
}

// What a read without the key gives; never a value that could be stored.
const QString &absent()
{
    static const QString marker = QStringLiteral("\x01absent\x01");
    return marker;
}
} // namespace

QString SettingsStore::value(const QString &key, const QString &defaultValue)
{
    if (const auto known = cache().lookup(key))
        return *known == absent() ? defaultValue : *known;
    const QVariant read = settings().value(kGroup + key);
    // A value a technician typed into the file with commas and no quotes ("ComSettings=9600,N,8,1")
    // comes out of the file as a list: it is that text.
    const QString text = !read.isValid() ? absent()
                         : read.typeId() == QMetaType::QStringList
                             ? read.toStringList().join(QLatin1Char(','))
                             : read.toString();
    cache().keep(key, text);
    return read.isValid() ? text : defaultValue;
}

void SettingsStore::setValue(const QString &key, const QString &value)
{
    auto s = settings();
    s.setValue(kGroup + key, value);
    s.sync();
    cache().forget();
}

bool SettingsStore::contains(const QString &key)
{
    if (const auto known = cache().lookup(key))
        return *known != absent();
    return settings().contains(kGroup + key);
}

void SettingsStore::setLocation(const QString &folder)
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    cache().forget();
}

QString SettingsStore::filePath()
{
    return settings().fileName();
}

} // namespace sv
