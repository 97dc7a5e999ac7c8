/*
 * Turns passwords into self-describing PBKDF2 texts and checks typed passwords against them. make
 * draws a salt, derives a key and joins scheme, cost, salt and key with dollar signs; check splits
 * such a text with parse, derives again with the stored salt and cost, and compares the bytes.
 * Empty and short stored values take a separate path whose result asks the caller to store a hash.
 * The one shared state is the cost for new hashes, which existing texts do not depend on.
 */
#include "data/session/PasswordHash.h"

#include <QRandomGenerator>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace PasswordHash {

static const QLatin1String kScheme("pbkdf2-sha256");

QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations,
                        int keyBytes)
{
    // OpenSSL's PBKDF2: the same keys as any PBKDF2-HMAC-SHA256, a few times faster than Qt's.
    if (iterations < 1 || keyBytes < 1)
        return QByteArray();
    QByteArray key(keyBytes, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                                     reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                                     iterations, EVP_sha256(), keyBytes, reinterpret_cast<unsigned char *>(key.data()));
    // A failed derivation gives an empty array, which sameBytes refuses, so it can't count as a
    // match in check.
    return ok == 1 ? key : QByteArray();
}

static QByteArray randomSalt()
{
    QByteArray salt(SaltBytes, '\0');
    QRandomGenerator *rng = QRandomGenerator::system();
    for (int i = 0; i < SaltBytes; ++i)
        salt[i] = char(rng->bounded(256));
    return salt;
}

static int g_iterations = DefaultIterations;
int iterationsForNewHashes() { return g_iterations; }
void setIterationsForNewHashes(int iterations) { g_iterations = iterations > 0 ? iterations : DefaultIterations; }

QString make(const QString &password, int iterations)
{
    if (iterations < 1)
        iterations = g_iterations;
    const QByteArray salt = randomSalt();
    const QByteArray key = pbkdf2Sha256(password.toUtf8(), salt, iterations);
    // At the default cost the text has 13 + 1 + 6 + 1 + 24 + 1 + 44 = 90 characters, because 16
    // and 32 bytes become 24 and 44 in base64.
    return kScheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$')
           + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$')
           + QString::fromLatin1(key.toBase64());
}

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

static bool parse(const QString &stored, Parsed &p)
{
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    p.iterations = parts[1].toInt(&ok);
    // The cost is read from stored text, so the upper bound limits how long one check can run.
    if (!ok || p.iterations < 1 || p.iterations > 100000000)
        return false;
    auto b64 = [](const QString &s, QByteArray &out) {
        auto r = QByteArray::fromBase64Encoding(s.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        out = r.decoded;
        return bool(r) && !out.isEmpty();
    };
    return b64(parts[2], p.salt) && b64(parts[3], p.key);
}

bool isHash(const QString &stored)
{
    Parsed p;
    return parse(stored, p);
}

// Compares without an early exit, so the time does not tell how much matched.
static bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.isEmpty() || a.size() != b.size())
        return false;
    return CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

static QString trimRight(const QString &s)
{
    int n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

Check check(const QString &stored, const QString &typed)
{
    // CHAR columns come back padded with blanks.
    const QString value = trimRight(stored);
    if (value.isEmpty())
        return typed.isEmpty() ? Check::MatchNeedsRehash : Check::NoMatch;
    // With trailing blanks gone, 1 to 10 characters are compared as clear text, and 11 or more
    // must parse as a hash.
    if (value.size() <= LegacyClearMaxLength)
        return trimRight(typed) == value ? Check::MatchNeedsRehash : Check::NoMatch;
    Parsed p;
    if (!parse(value, p))
        return Check::NoMatch; // unknown layout: never let it through
    // The typed text is hashed untrimmed, as make does, and the key length follows the stored key
    // rather than KeyBytes.
    const QByteArray key = pbkdf2Sha256(typed.toUtf8(), p.salt, p.iterations, int(p.key.size()));
    return sameBytes(key, p.key) ? Check::Match : Check::NoMatch;
}

} // namespace PasswordHash
