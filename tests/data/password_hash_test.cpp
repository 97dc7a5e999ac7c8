/*
 * Checks password hashing from the raw PBKDF2 function up to the verdict on a stored value. The
 * known-answer test pins the derivation; the others go through check, with stored strings either
 * written out or produced by make. A hash string carries its scheme, iteration count, salt and
 * digest separated by dollar signs, so check needs nothing but that string and the typed password.
 * The cost for new hashes is shared static state, so the test of the default resets it first.
 */
#include "data/session/PasswordHash.h"
#include <gtest/gtest.h>

using PasswordHash::Check;

TEST(PasswordHash, Pbkdf2KnownAnswers)
{
    // RFC 7914 section 11 test vectors for PBKDF2-HMAC-SHA256.
    EXPECT_EQ(PasswordHash::pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
              QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
    // One 32-byte block, so this vector exercises the repeated rounds; the 64-byte one above needs
    // two blocks joined.
    EXPECT_EQ(PasswordHash::pbkdf2Sha256("password", "salt", 4096, 32).toHex(),
              QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"));
}

TEST(PasswordHash, HashesStoredByEarlierVersionsStillVerify)
{
    // Made by the program's earlier PBKDF2 code, as they stand in USERS.P_WORD.
    struct Stored { const char *password, *stored; };
    // The counts run from 1 to 120000, so check must take the cost from the string and not from
    // the current setting. The Persian password pins the text encoding used before hashing.
    const Stored stored[] = {
        {"1234", "pbkdf2-sha256$1000$qnB41gnyfmJvgfIwQ0yZdA==$tdiVmmYHH1xckrKV6+ApLFmvgiBFcSSMC/fukxPbXP0="},
        {"secret-10c", "pbkdf2-sha256$120000$fBcUBVu9ctIFfH3oK7oteA==$HWL3BY43rOfZB/QlT9M9TdzD2liusAmLQuDuMsfMFRY="},
        {"رمز عبور", "pbkdf2-sha256$2000$006IpYysVy0aMRnAh1/6Tw==$Z/Z0/rZvFfOf7BrGWX3TznOSK+uYYafctxODIJP+lyk="},
        {"a", "pbkdf2-sha256$1$qFbAKzH7iGn2B9z2CFxtMQ==$9r6ZK7h4eXBkVuRhN8G6fCKHg6xah3Kd9uLp5OxIG00="},
    };
    for (const Stored &s : stored) {
        EXPECT_EQ(PasswordHash::check(QString::fromUtf8(s.stored), QString::fromUtf8(s.password)), Check::Match)
            << s.password;
        EXPECT_EQ(PasswordHash::check(QString::fromUtf8(s.stored), QString::fromUtf8(s.password) + u'x'),
                  Check::NoMatch)
            << s.password;
    }
}

TEST(PasswordHash, SaltedVerifyAndWrong)
{
    const QString a = PasswordHash::make(QStringLiteral("رمز۱۲۳"), 1000);
    const QString b = PasswordHash::make(QStringLiteral("رمز۱۲۳"), 1000);
    EXPECT_NE(a, b) << "same password, same salt";
    // A hash must be longer than the legacy limit, or its length could not tell it from an old
    // clear-text value.
    EXPECT_GT(a.size(), PasswordHash::LegacyClearMaxLength);
    EXPECT_FALSE(a.contains(QStringLiteral("رمز۱۲۳")));
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    EXPECT_EQ(PasswordHash::check(a, QStringLiteral("رمز۱۲۳")), Check::Match);
    EXPECT_EQ(PasswordHash::check(b, QStringLiteral("رمز۱۲۳")), Check::Match);
    EXPECT_EQ(PasswordHash::check(a, QStringLiteral("رمز۱۲۴")), Check::NoMatch);
    EXPECT_EQ(PasswordHash::check(a, QString()), Check::NoMatch);
    // a CHAR column pads the value with blanks
    EXPECT_EQ(PasswordHash::check(a + QStringLiteral("   "), QStringLiteral("رمز۱۲۳")), Check::Match);
    // the default cost is used when none is given
    PasswordHash::setIterationsForNewHashes(0);
    // Zero selects the default, not zero rounds.
    EXPECT_EQ(PasswordHash::iterationsForNewHashes(), PasswordHash::DefaultIterations);
    EXPECT_TRUE(PasswordHash::make("x").contains(QStringLiteral("$%1$").arg(PasswordHash::DefaultIterations)));
}

TEST(PasswordHash, LegacyAndEmptyValues)
{
    struct Case { const char *stored; const char *typed; Check want; };
    // Trailing blanks do not count on either side of a clear-text comparison, so three stored
    // blanks equal an empty password. A clear-text match asks for a rehash. The last two rows have
    // the hash prefix but a zero count or a bad salt, and match nothing.
    const Case cases[] = {
        {"", "", Check::MatchNeedsRehash},
        {"", "x", Check::NoMatch},
        {"   ", "", Check::MatchNeedsRehash},
        {"abc", "abc", Check::MatchNeedsRehash},
        {"abc       ", "abc", Check::MatchNeedsRehash},
        {"abc", "abc  ", Check::MatchNeedsRehash},
        {"abc", "abd", Check::NoMatch},
        {"abc", "", Check::NoMatch},
        // longer than ten and not a hash: refused, never compared as text
        {"abcdefghijkl", "abcdefghijkl", Check::NoMatch},
        {"pbkdf2-sha256$0$AAAA$AAAA", "", Check::NoMatch},
        {"pbkdf2-sha256$10$!!!!$AAAA", "x", Check::NoMatch},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PasswordHash::check(QString::fromUtf8(c.stored), QString::fromUtf8(c.typed)), c.want)
            << c.stored << " / " << c.typed;
}
