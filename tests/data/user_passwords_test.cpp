/*
 * Follows a USERS table with a ten-character password column through its change to hashed
 * passwords. The column is widened first, since a hash has to fit before one can be stored. After
 * that, each login check gets the stored text the caller has read, and a match against a clear or
 * missing password writes a hash in its place. Each step is confirmed by reading the column again.
 */
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/session/PasswordHash.h"
#include "data/session/UserPasswords.h"
#include "tests/data/FbTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each call has its own transaction, so the new table is committed before the inserts use it, as
// Firebird needs.
void exec(fb::Attachment &db, const QString &sql, const QVariantList &p = {})
{
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) { fb::executeSql(db, tr, sql, p); });
}

// Reads in a new transaction, so it sees what the last check committed. A null password comes back
// as an empty string.
QString stored(fb::Attachment &db, const QString &user)
{
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        return fb::queryValue(db, tr, "select P_WORD from USERS where U_NAME = ?", {user}).toString();
    });
}

} // namespace

// A database of the older layout: P_WORD CHAR(10) holding clear passwords.
TEST(UserPasswords, OlderDatabaseIsWidenedAndClearValuesBecomeHashes)
{
    PasswordHash::setIterationsForNewHashes(1000);
    testsupport::TempDatabase t("oldusers");
    fb::Attachment &db = t.db();
    exec(db, "create table USERS (U_NAME char(20) not null primary key, P_WORD char(10), U_CODE integer)");
    exec(db, "insert into USERS values (?, ?, 1)", {QStringLiteral("علي"), "secret"});
    exec(db, "insert into USERS values (?, null, 2)", {QStringLiteral("مدير سيستم")});

    EXPECT_TRUE(UserPasswords::EnsurePasswordColumn(db));
    EXPECT_FALSE(UserPasswords::EnsurePasswordColumn(db)) << "already wide";
    // A CHAR column pads with blanks, hence the trimming before the comparison.
    EXPECT_EQ(stored(db, QStringLiteral("علي")).trimmed(), "secret") << "widening keeps the value";

    // wrong password: nothing changes
    EXPECT_FALSE(UserPasswords::PasswordMatches(db, QStringLiteral("علي"), stored(db, QStringLiteral("علي")), "secreT"));
    EXPECT_EQ(stored(db, QStringLiteral("علي")).trimmed(), "secret");
    // right password: accepted once and replaced by a hash
    EXPECT_TRUE(UserPasswords::PasswordMatches(db, QStringLiteral("علي"), stored(db, QStringLiteral("علي")), "secret"));
    const QString hash = stored(db, QStringLiteral("علي"));
    EXPECT_TRUE(PasswordHash::isHash(hash));
    EXPECT_FALSE(hash.contains("secret"));
    EXPECT_TRUE(UserPasswords::PasswordMatches(db, QStringLiteral("علي"), hash, "secret"));
    // Once hashed, the typed text counts to the last character, so a trailing blank makes it a
    // different password.
    EXPECT_FALSE(UserPasswords::PasswordMatches(db, QStringLiteral("علي"), hash, "secret "));
    EXPECT_EQ(stored(db, QStringLiteral("علي")), hash) << "a hash match writes nothing";

    // no password: only the empty one, then it holds the hash of the empty password
    const QString none = stored(db, QStringLiteral("مدير سيستم"));
    EXPECT_FALSE(UserPasswords::PasswordMatches(db, QStringLiteral("مدير سيستم"), none, "x"));
    EXPECT_TRUE(UserPasswords::PasswordMatches(db, QStringLiteral("مدير سيستم"), none, ""));
    EXPECT_TRUE(PasswordHash::isHash(stored(db, QStringLiteral("مدير سيستم"))));
    EXPECT_FALSE(UserPasswords::PasswordMatches(db, QStringLiteral("مدير سيستم"), stored(db, QStringLiteral("مدير سيستم")), "x"));
}
