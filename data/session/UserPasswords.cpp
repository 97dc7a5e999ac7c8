/*
 * Checks and stores user passwords as salted hashes, and replaces an outdated stored value at the
 * moment a typed password matches it. That replacement goes through WritePasswordHash(), which
 * widens the column before it updates the row found by user name. The widening and the update run
 * in separate transactions.
 */
#include "data/session/UserPasswords.h"
#include "data/session/PasswordHash.h"

#include "data/fb/Attachment.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

namespace UserPasswords {

QString StorePasswordHash(const QString &password)
{
    return PasswordHash::make(password);
}

void WritePasswordHash(fb::Attachment &db, const QString &userName, const QString &password)
{
    const QString stored = StorePasswordHash(password);
    // Has to be finished before the update starts: Firebird puts a column change into effect at
    // commit, and only then does the longer text fit.
    EnsurePasswordColumn(db); // an older database's column is too narrow for a hash
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        fb::executeSql(db, tr, QStringLiteral("update USERS set P_WORD = ? where U_NAME = ?"), {stored, userName});
    });
}

bool PasswordMatches(fb::Attachment &db, const QString &userName, const QString &storedValue, const QString &typed)
{
    switch (PasswordHash::check(storedValue, typed)) {
    case PasswordHash::Check::NoMatch:
        return false;
    case PasswordHash::Check::Match:
        return true;
    // The new hash is made from the typed text, which has just been proved right; the stored value
    // could not serve as its source.
    case PasswordHash::Check::MatchNeedsRehash:
        WritePasswordHash(db, userName, typed);
        return true;
    }
    return false;
}

bool EnsurePasswordColumn(fb::Attachment &db)
{
    return fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        const QVariant len = fb::queryValue(
            db, tr,
            QStringLiteral("select f.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS r "
                           "join RDB$FIELDS f on f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE "
                           "where r.RDB$RELATION_NAME = 'USERS' and r.RDB$FIELD_NAME = 'P_WORD'"));
        // An invalid value means no such column or no length was found. Calling again does no
        // harm: a length of 10 is altered and returns true, and the next call reads 200 and
        // returns false.
        if (!len.isValid() || len.toInt() >= 200)
            return false;
        fb::executeSql(db, tr, QStringLiteral("alter table USERS alter column P_WORD type varchar(200)"));
        return true;
    });
}

} // namespace UserPasswords
