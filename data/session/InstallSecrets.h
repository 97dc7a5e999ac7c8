#pragma once
#include <QString>

// Passwords among the installation settings (Pelmaraan.ini: group "Database",
// AdminPassword and Password). They are kept in the desktop keyring when one
// runs (through the login's secret store); without one they may stay in the
// settings file, but only while that file is private to its owner (mode
// 0600): a password in a file others can read is refused, with a message
// that says how to mend the mode.
namespace InstallSecrets {

struct Secret {
    QString value;
    QString refusal; // the Persian message when the file's password is refused
    bool refused() const { return !refusal.isEmpty(); }
};

// The secret `key` ("Database/AdminPassword") of the settings file `file`:
// from the keyring when it holds it; else from the file. A value found in a
// private file moves into the keyring when the keyring takes it; the file
// then holds, instead of it, the mark `key` + "InKeyring" = true.
Secret read(const QString &file, const QString &key);

// Group or others may read the file.
bool readableByOthers(const QString &file);

// "... chmod 600 <file> ..."
QString refusalText(const QString &file);

// The keyring's name of a setting of one settings file.
QString keyringKey(const QString &file, const QString &key);

} // namespace InstallSecrets
