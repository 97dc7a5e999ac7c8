/*
 * Finds the source and build folders, preferring non-empty environment variables to the
 * compiled-in paths, and reads permission bits.
 */
#include "tests/common/TestSupport.h"

#include <QFile>
#include <sys/stat.h>

namespace testsupport {

static QString envOr(const char *name, const char *fallback)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? QString::fromUtf8(fallback) : v;
}

QString sourceDir() { return envOr("PEL_SOURCE_DIR", PEL_TEST_SOURCE_DIR); }
QString buildDir() { return envOr("PEL_BUILD_DIR", PEL_TEST_BUILD_DIR); }

int fileMode(const QString &path)
{
    struct stat st {};
    // The mask drops the file type: a regular file's 0100644 becomes 0644.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace testsupport
