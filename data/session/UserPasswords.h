#pragma once
#include <QString>

namespace fb {
class Attachment;
}

// The only ways to check or store a user password (USERS.P_WORD holds the
// salted hash of PasswordHash, never the password).
namespace UserPasswords {

// True when `typed` matches the stored value of user `userName` (a hash, a
// clear value of an older database, or none). On a match with a clear or
// empty stored value the row's P_WORD is replaced at once by a hash of the
// typed password, written directly (committed, without the users table's rules).
bool PasswordMatches(fb::Attachment &db, const QString &userName, const QString &storedValue,
                     const QString &typed);

// The value to put into P_WORD of a row being edited or inserted: a fresh
// salted hash of `password`.
QString StorePasswordHash(const QString &password);

// Writes a new password of `userName` directly (committed).
void WritePasswordHash(fb::Attachment &db, const QString &userName, const QString &password);

// Older databases declared P_WORD as CHAR(10): widen it so a hash fits.
// Returns true when the column was changed.
bool EnsurePasswordColumn(fb::Attachment &db);

} // namespace UserPasswords
