#pragma once
#include <QString>

// The program's files hold the whole company (backups with password hashes,
// settings, saved voucher rows): they are kept from other users of the machine.
// Folders the program makes are 0700 and its files 0600; inside a folder shared
// with its group on purpose (set-group-id, as a Firebird server's working
// folder is) files are 0660 and folders follow the user's mask, so the group
// keeps its access.
namespace PrivateFiles {

// True when `dir` is set-group-id: shared with its group on purpose.
bool isGroupShared(const QString &dir);

// Gives a file the program wrote its private mode (by its folder, as above).
// A file of another owner (a server's) is left as it is; false when it could not be set.
bool restrict(const QString &file);

// Makes `dir` and its missing parents; each folder made gets the private mode.
bool makeFolder(const QString &dir);

// Gives an existing folder of this user the private mode 0700 (a folder made
// by someone else, an installation for example, may be open to others). A
// folder shared with its group on purpose, or another user's, is left as it
// is; false when the mode could not be set.
bool restrictFolder(const QString &dir);


} // namespace PrivateFiles
