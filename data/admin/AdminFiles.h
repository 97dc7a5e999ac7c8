#pragma once
#include <QString>

// File operations of backup and restore: checked copies and moves that never
// overwrite, and the rotation of older backup copies.
namespace AdminFiles {

// `folder` is an existing folder a new file can be created in.
bool canWriteIn(const QString &folder);
// Both name the same existing folder.
bool sameFolder(const QString &a, const QString &b);

bool existsAnyCase(const QString &folder, const QString &name);
bool removeAnyCase(const QString &folder, const QString &name);

// Copies `source` to `dest`, which must not exist; true when the copy is
// complete (same size). A partial copy is removed.
bool copyWhole(const QString &source, const QString &dest);
// Moves a file (renames it; across file systems copies and removes the source).
// Never overwrites `dest`.
bool moveFile(const QString &source, const QString &dest);

// When base + ".g01" is in `folder` (any letter case) it moves to the next
// free base + ".gNN" (02..99). False when it had to move and could not.
bool moveOlderCopyAside(const QString &folder, const QString &base);

} // namespace AdminFiles
