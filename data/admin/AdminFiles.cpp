/*
 * Checks folders and moves files for backup and restore, answering each failure with false and
 * leaving any message to the caller. moveFile tries a rename first and falls back on copyWhole
 * plus removal of the source; moveOlderCopyAside uses it to free the first volume's name.
 * BackupFiles supplies the names and the lookup in any letter case.
 */
#include "data/admin/AdminFiles.h"

#include "data/admin/BackupFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace AdminFiles {

bool canWriteIn(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(BackupFiles::joinPath(folder, QStringLiteral(".pel-write-XXXXXX")));
    return probe.open();
}

bool sameFolder(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    // A missing path has an empty canonical name, so two missing folders do not count as the same.
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

bool existsAnyCase(const QString &folder, const QString &name)
{
    return !BackupFiles::findAnyCase(folder, name).isEmpty();
}

bool removeAnyCase(const QString &folder, const QString &name)
{
    const QString found = BackupFiles::findAnyCase(folder, name);
    return !found.isEmpty() && QFile::remove(found);
}

bool copyWhole(const QString &source, const QString &dest)
{
    if (QFileInfo::exists(dest) || !QFile::copy(source, dest))
        return false;
    if (QFileInfo(dest).size() == QFileInfo(source).size())
        return true;
    QFile::remove(dest);
    return false;
}

bool moveFile(const QString &source, const QString &dest)
{
    if (QFileInfo::exists(dest))
        return false;
    if (QFile::rename(source, dest))
        return true;
    if (!copyWhole(source, dest))
        return false;
    if (QFile::remove(source))
        return true;
    // The source could not be removed, so the copy goes and the file stays in one place.
    QFile::remove(dest);
    return false;
}

bool moveOlderCopyAside(const QString &folder, const QString &base)
{
    const QString current = BackupFiles::findAnyCase(folder, BackupFiles::volumeFileName(base, 1));
    if (current.isEmpty())
        return true;
    const QString older = BackupFiles::olderCopyName(folder, base);
    return !older.isEmpty() && moveFile(current, BackupFiles::joinPath(folder, older));
}

} // namespace AdminFiles
