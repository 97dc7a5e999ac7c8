/*
 * Applies private or group-shared modes through POSIX calls, with a folder's set-group-id bit as
 * the switch. restrict reads that bit from the file's folder, makeFolder from the parent of each
 * folder it makes, and restrictFolder from the folder itself.
 */
#include "shell/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFiles {

namespace {

bool statOf(const QString &path, struct stat *st)
{
    return ::stat(QFile::encodeName(path).constData(), st) == 0;
}

} // namespace

bool isGroupShared(const QString &dir)
{
    struct stat st {};
    return statOf(dir, &st) && S_ISDIR(st.st_mode) && (st.st_mode & S_ISGID);
}

bool restrict(const QString &file)
{
    const QByteArray name = QFile::encodeName(file);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (st.st_uid != ::geteuid())
        return true; // a server's file: its owner decides
    const mode_t want = isGroupShared(QFileInfo(file).absolutePath()) ? 0660 : 0600;
    // The mask includes the set-id and sticky bits, so a file carrying one of them is reset as
    // well.
    if ((st.st_mode & 07777) == want)
        return true;
    return ::chmod(name.constData(), want) == 0;
}

bool makeFolder(const QString &dir)
{
    const QString clean = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).absolutePath();
    // Parents come first: for /a/b/c with only /a present, /a/b is made before c. The recursion
    // ends at an existing folder or at the root, which is its own parent.
    if (parent != clean && !makeFolder(parent))
        return false;
    // In a group-shared folder the user's mask decides (the set-group-id bit is inherited).
    const mode_t mode = isGroupShared(parent) ? 0777 : 0700;
    // mkdir takes the umask off the mode: 0777 under 027 gives 0750.
    if (::mkdir(QFile::encodeName(clean).constData(), mode) != 0)
        return QFileInfo(clean).isDir(); // made by someone else meanwhile
    return true;
}

bool restrictFolder(const QString &dir)
{
    const QByteArray name = QFile::encodeName(dir);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (st.st_uid != ::geteuid() || (st.st_mode & S_ISGID))
        return true;
    if ((st.st_mode & 0077) == 0)
        return true;
    // Clears only the bits of group and others: 0755 becomes 0700 and 0555 becomes 0500.
    return ::chmod(name.constData(), (st.st_mode & 07700)) == 0;
}

} // namespace PrivateFiles
