#pragma once
#include <QString>

// An installation settings file (Pelmaraan.ini) that exists but cannot be
// used: read silently as empty, it would make the program work embedded
// where the administrator set up a server.
namespace SettingsFileCheck {

// The Persian message naming `file` when it exists but cannot be read (its
// owner or mode keep this user out) or holds no settings text (random bytes,
// a damaged file); empty when it is missing or fine.
QString problem(const QString &file);

} // namespace SettingsFileCheck
