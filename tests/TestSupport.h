// Small helpers shared by the tests: where the built templates are, and a fresh copy of one in a
// temporary folder.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <ostream>

// Readable failure output for Qt strings.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace sv::test {

inline QString resourcesDir()
{
    return QStringLiteral(SURTAVEL_RUNTIME_DIR "/Resources");
}
inline QString templatePath()
{
    return resourcesDir() + QStringLiteral("/Surtavel.mdb");
}
inline QString transferTemplatePath()
{
    return resourcesDir() + QStringLiteral("/Transfer_Surtavel.mdb");
}

// Copies a template into the folder under the given name and returns its path.
inline QString copyTemplate(const QTemporaryDir &dir, const QString &name = QStringLiteral("Surtavel.mdb"),
                            const QString &source = templatePath())
{
    const QString target = QDir(dir.path()).filePath(name);
    QFile::remove(target);
    QFile::copy(source, target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

} // namespace sv::test
