/*
 * Works out two base folders, one for shipped files and one for written files, and builds the
 * other paths by appending to them. The overrides are read on each call, whereas the searched
 * program folder is kept after the first search. The path getters create nothing, so takeWorkDir()
 * or ensureDir() has to make a folder before it is written to.
 */
#include "shell/AppPaths.h"
#include "shell/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString &workDirOverride()
{
    static QString dir;
    return dir;
}

QString withSlash(QString dir)
{
    // cleanPath() resolves ".." and drops a trailing slash, so exactly one is added:
    // "/usr/bin/../share/pelmaraan" becomes "/usr/share/pelmaraan/", and "/" stays "/".
    dir = QDir::cleanPath(dir);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}
} // namespace

QString AppPaths::findProgramFilesDir(const QString &programFileDir, const QStringList &standardDataDirs)
{
    QStringList candidates{programFileDir, programFileDir + QStringLiteral("/../share/pelmaraan")};
    for (const QString &dir : standardDataDirs)
        candidates << dir + QStringLiteral("/pelmaraan");
    // The order of the list is the priority; the first folder with the template wins.
    for (const QString &dir : candidates)
        if (QFileInfo::exists(dir + QStringLiteral("/System.gdb")))
            return withSlash(dir);
    return withSlash(programFileDir);
}

namespace {
QString &programDirOverride()
{
    static QString dir;
    return dir;
}
} // namespace

void AppPaths::setProgramDir(const QString &dir) { programDirOverride() = dir; }

QString AppPaths::programDir()
{
    if (!programDirOverride().isEmpty())
        return withSlash(programDirOverride());
    // applicationDirPath() needs the application object, so without an override the first call
    // must come after it is created. The result is then fixed for the whole run.
    static const QString dir = findProgramFilesDir(
        QCoreApplication::applicationDirPath(),
        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
    return dir;
}

QString AppPaths::workDir()
{
    const QString env = qEnvironmentVariable("PEL_WORK_DIR");
    if (!env.isEmpty())
        return withSlash(env);
    if (!workDirOverride().isEmpty())
        return withSlash(workDirOverride());
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Qt returns an empty string when it can determine no such location.
    if (base.isEmpty())
        base = QDir::homePath();
    return withSlash(base + QStringLiteral("/pelmaraan"));
}

void AppPaths::setWorkDir(const QString &dir) { workDirOverride() = dir; }

bool AppPaths::takeWorkDir()
{
    const QString dir = workDir();
    // The folder must exist before the comparison below, because canonicalFilePath() is empty for
    // a missing path.
    if (!ensureDir(dir))
        return false;
    const bool ownDefault = qEnvironmentVariable("PEL_WORK_DIR").isEmpty() && workDirOverride().isEmpty();
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    // Canonical paths see through symbolic links, so two spellings of one folder still match. The
    // empty test keeps two unresolvable paths from counting as equal.
    const bool programFiles = !canonical.isEmpty() && canonical == QFileInfo(programDir()).canonicalFilePath();
    if (ownDefault || programFiles)
        PrivateFiles::restrictFolder(dir);
    return true;
}

QString AppPaths::dataDir() { return workDir() + QStringLiteral("Data/"); }

QString AppPaths::userDir(const QString &user)
{
    return workDir() + QStringLiteral("User_") + safeFolderName(user) + QLatin1Char('/');
}

QString AppPaths::saveTmpDir() { return workDir() + QStringLiteral("SaveTmp/"); }
QString AppPaths::settingsFile() { return workDir() + QStringLiteral("RptSettings.ini"); }
QString AppPaths::companyListFile() { return workDir() + QStringLiteral("Databases.xml"); }
QString AppPaths::installSettingsFile() { return workDir() + QStringLiteral("Pelmaraan.ini"); }
QString AppPaths::reportSettingsSeed() { return programDir() + QStringLiteral("ReportSettings.Ini"); }
QString AppPaths::localServerMarker() { return programDir() + QStringLiteral("LocalServer.Txt"); }
QString AppPaths::helpFile() { return programDir() + QStringLiteral("Help/Total.html"); }

QString AppPaths::safeFolderName(const QString &name)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(name.size());
    // Traced for " ..a/b ": trimming gives "..a/b", this loop "..a_b", and the loop over leading
    // dots "__a_b".
    for (const QChar c : name.trimmed()) {
        if (c.category() == QChar::Other_Control || forbidden.contains(c))
            out += QLatin1Char('_');
        else
            out += c;
    }
    // No hidden folders and no "." or "..".
    for (int i = 0; i < out.size() && out.at(i) == QLatin1Char('.'); ++i)
        out[i] = QLatin1Char('_');
    // Reached for an empty or blank name; without it the working folder's user path would end in a
    // bare "User_".
    if (out.isEmpty())
        out = QStringLiteral("_");
    return out;
}

bool AppPaths::ensureDir(const QString &dir)
{
    return PrivateFiles::makeFolder(dir);
}
