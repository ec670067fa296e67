// A fresh installation of the program in a temporary folder: settings store, system drive and program
// folder with the shipped template, as a first start finds them. It undoes itself on destruction.
#pragma once

#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/StartUp.h"
#include "tests/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace sv::test {

class Installation {
public:
    Installation()
    {
        resetSharedState();
        SettingsStore::setLocation(dir.filePath(QStringLiteral("settings")));
        QDir().mkpath(dir.filePath(QStringLiteral("program/Resources")));
        QDir().mkpath(dir.filePath(QStringLiteral("drive")));
        QFile::copy(templatePath(), dir.filePath(QStringLiteral("program/Resources/Surtavel.mdb")));
        qputenv("SYSTEMDRIVE", dir.filePath(QStringLiteral("drive")).toUtf8());
        setProgramFolder(dir.filePath(QStringLiteral("program")));
    }
    ~Installation()
    {
        setProgramFolder(QString());
        qunsetenv("SYSTEMDRIVE");
        resetSharedState();
    }
    Installation(const Installation &) = delete;
    Installation &operator=(const Installation &) = delete;

    QTemporaryDir dir;
};

} // namespace sv::test
