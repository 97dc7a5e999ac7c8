/*
 * Derives a new code as the column's current maximum plus one, so a largest code of 41 gives 42;
 * the number is not reserved, and gaps below the maximum are not reused.
 */
#include "data/NextCode.h"

#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

int nextFreeCode(fb::Attachment &db, fb::Transaction &tr, const QString &table, const QString &field)
{
    // SQL parameters cannot stand for identifiers, hence the check before both names are spliced
    // in.
    const QString sql = QStringLiteral("Select Max(%1) MaxCode from %2")
                            .arg(fb::checkedIdentifier(field), fb::checkedIdentifier(table));
    return int(fb::queryValue(db, tr, sql).toLongLong()) + 1; // null (no rows) reads as 0
}

int nextFreeCode(fb::Attachment &db, const QString &table, const QString &field)
{
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(),
                             [&](fb::Transaction &tr) { return nextFreeCode(db, tr, table, field); });
}
