#pragma once
#include <QString>

namespace testsupport {

// Folder of the source tree (set by CTest; falls back to the compile-time path).
QString sourceDir();
// Folder of the build tree.
QString buildDir();
// The permission bits of a file or folder (07777 part of its mode); -1 when it is missing.
int fileMode(const QString &path);

} // namespace testsupport
