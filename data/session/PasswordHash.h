#pragma once
#include <QByteArray>
#include <QString>

// The stored form of a user password: never the password itself.
//
// Layout of the text kept in USERS.P_WORD:
//   pbkdf2-sha256$<iterations>$<salt, base64>$<derived key, base64>
// The salt is 16 random bytes drawn for each stored password; the derived key
// is 32 bytes of PBKDF2-HMAC-SHA256. The text is always far longer than the
// 10 characters a typed password may have, which is how a hash is told apart
// from a clear value left by an older database.
namespace PasswordHash {

enum class Check {
    NoMatch,
    Match,              // matched a stored hash
    MatchNeedsRehash    // matched an empty or clear legacy value: store a hash now
};

// Iterations used for new hashes (the cost is in the stored text, so it can
// be raised later without breaking stored values).
constexpr int DefaultIterations = 120000;
constexpr int SaltBytes = 16;
constexpr int KeyBytes = 32;
// A stored value longer than this is a hash; 1..10 characters is a clear
// legacy password.
constexpr int LegacyClearMaxLength = 10;

// Derives the key; exposed for the known-answer tests.
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations,
                        int keyBytes = KeyBytes);

// The cost of new hashes (DefaultIterations unless changed; database tests
// lower it to keep the suite fast).
int iterationsForNewHashes();
void setIterationsForNewHashes(int iterations);

// A fresh stored value for `password` with a new random salt
// (iterations 0: iterationsForNewHashes()).
QString make(const QString &password, int iterations = 0);

// Compares a typed password with a stored value (hash, clear legacy value,
// or empty meaning "no password").
Check check(const QString &stored, const QString &typed);

// True when `stored` has the layout above (whatever its parameters).
bool isHash(const QString &stored);

} // namespace PasswordHash
