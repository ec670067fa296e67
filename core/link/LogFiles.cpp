/*
 * Appends single lines to two text files, each behind its own setting. Both public writers go
 * through record(), which reads the switch, has appendLine() open, write and close the file, and
 * shows a failure text in a message box. Only the pinned folder is kept between calls.
 */
#include "core/link/LogFiles.h"

#include "core/SettingsKeys.h"
#include "core/StartUp.h"
#include "core/UiHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace sv::link {

namespace {

QString g_folder;

// Reads the switch setting; nothing when it is not a number.
std::optional<bool> switchedOn(const QString &key)
{
    bool ok = false;
    const double value = readSetting(key).trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // Any number but zero switches on: "0.0" is off, "-1" and "0.5" are on.
    return value != 0;
}

// Returns an empty text on success, otherwise why it failed.
QString appendLine(const QString &fileName, const QString &line)
{
    const QString folder = logFolder();
    // A folder that cannot be created shows up as the failed open below.
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return file.errorString();
    // Encoded first, so the sizes compared are bytes: "ä" counts as two.
    const QByteArray bytes = line.toUtf8() + "\r\n";
    if (file.write(bytes) != bytes.size())
        return file.errorString();
    file.close();
    return {};
}

void record(const QString &key, const QString &fileName, const QString &text, const char *routine)
{
    const auto on = switchedOn(key);
    QString failure;
    // An unreadable switch is reported at each call, not taken as off.
    if (!on)
        failure = QStringLiteral("The setting %1 is not a number.").arg(key);
    else if (!*on)
        return;
    else
        failure = appendLine(fileName, text);
    if (!failure.isEmpty())
        uiHost().messageBox(failure + QLatin1Char(' ') + QLatin1String(routine), MsgButtons::Ok);
}

} // namespace

QString logFolder()
{
    // A pinned folder is returned unchecked; appendLine() tries to create it.
    if (!g_folder.isEmpty())
        return g_folder;
    const QString program = programFolder();
    if (!program.isEmpty() && QFileInfo(program).isWritable())
        return program;
    return defaultDatabaseFolder();
}

void setLogFolder(const QString &folder)
{
    g_folder = folder;
}

void Save_Communication(const QString &line)
{
    record(key::RecordCommunication, QStringLiteral("Communication.txt"), line, "Save_Communication");
}

void SaveErro(const QString &entry)
{
    record(key::RecordError, QStringLiteral("Protokoll.txt"), entry, "SaveErro");
}

} // namespace sv::link
