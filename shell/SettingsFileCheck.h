#pragma once
#include <QString>

// An installation settings file (Pelmaraan.ini) that exists but cannot be
// used: read silently as empty, or with its server keys where the program
// does not look for them, it would make the program work embedded where the
// administrator set up a server.
namespace SettingsFileCheck {

// The Persian message naming `file` when it exists but cannot be read (its
// owner or mode keep this user out), holds no settings text (random bytes,
// a damaged file), or holds a line the program would not read as written: a
// key outside any section, a section or key the program does not know (a
// misspelt one), a port or keyboard group that is not a number; such a
// message names the line. Empty when the file is missing or fine.
QString problem(const QString &file);

} // namespace SettingsFileCheck
