#pragma once
#include <QString>

namespace testsupport {

// Folder of the source tree (set by CTest; falls back to the compile-time path).
QString sourceDir();
// Folder of the build tree.
QString buildDir();

} // namespace testsupport
