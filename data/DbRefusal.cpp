/*
 * Reduces a database error to one kind of refusal and, on request, looks up the columns and table
 * behind a constraint name. ClassifyDbError only reads the error. ConstraintColumnsOf takes the
 * constraint name found there and queries the system tables in a read-only transaction of its own,
 * so it needs an attached database.
 */
#include "data/DbRefusal.h"

#include "data/fb/Attachment.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

#include <ibase.h>

// The first matching test decides, so the order is part of the result. An error that is both a
// reference from others and a foreign-key violation counts as ReferencedByOthers, and one carrying
// the unique-key code is UniqueKey before the wider unique test can make it DuplicateValue. If
// nothing matches, the kind stays Other.
DbRefusal ClassifyDbError(const fb::DbError &e)
{
    DbRefusal r;
    // Table and constraint are filled for every kind; the other names are set only in the branch
    // of their kind.
    r.table = e.tableName();
    r.constraint = e.constraintName();
    if (e.isRecordNotFound())
        r.kind = RefusalKind::RecordGone;
    else if (e.isWriteRefused()) {
        r.kind = RefusalKind::WriteRefused;
        r.file = e.refusedFile();
    } else if (e.isDamagedFile())
        r.kind = RefusalKind::DamagedFile;
    else if (e.isConnectionLost())
        r.kind = RefusalKind::ConnectionLost;
    else if (e.isStringTruncation()) {
        r.kind = RefusalKind::TooLong;
        r.limit = e.truncationLimit();
    }
    else if (e.isEmptyDataset())
        r.kind = RefusalKind::EmptyDataset;
    else if (e.isRequiredField() || e.isValidationError()) {
        r.kind = RefusalKind::Required;
        r.column = e.columnName();
    } else if (e.isReferencedByOthers())
        r.kind = RefusalKind::ReferencedByOthers;
    else if (e.isForeignKeyViolation())
        r.kind = RefusalKind::ForeignKeyTarget;
    else if (e.hasCode(isc_unique_key_violation))
        r.kind = RefusalKind::UniqueKey;
    else if (e.isUniqueViolation()) {
        r.kind = RefusalKind::DuplicateValue;
        r.index = e.indexName();
    } else if (e.isCheckViolation())
        r.kind = RefusalKind::Check;
    else if (e.isException()) {
        r.kind = RefusalKind::Exception;
        r.exceptionName = e.exceptionName();
        r.exceptionMessage = e.exceptionMessage();
    } else if (e.isLockConflict())
        r.kind = RefusalKind::ChangedByOther;
    return r;
}

ConstraintColumns ConstraintColumnsOf(fb::Attachment &db, const QString &constraint)
{
    ConstraintColumns out;
    if (constraint.isEmpty() || !db.isAttached())
        return out;
    try {
        fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
            const auto rc = fb::queryRows(db, tr, QStringLiteral(
                "SELECT TRIM(RDB$CONSTRAINT_TYPE), TRIM(RDB$INDEX_NAME), TRIM(RDB$RELATION_NAME) "
                "FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = ?"), {constraint});
            if (rc.empty())
                return;
            const QString type = rc[0][0].toString();
            // A check has no index of its own, so its columns come from its triggers. The table
            // name keeps out columns that the check reads from other tables.
            if (type == QLatin1String("CHECK")) {
                // The columns a check reads are the dependencies of its triggers.
                for (const QVariantList &r : fb::queryRows(db, tr, QStringLiteral(
                         "SELECT DISTINCT TRIM(D.RDB$FIELD_NAME) FROM RDB$CHECK_CONSTRAINTS CC "
                         "JOIN RDB$DEPENDENCIES D ON D.RDB$DEPENDENT_NAME = CC.RDB$TRIGGER_NAME "
                         "WHERE CC.RDB$CONSTRAINT_NAME = ? AND D.RDB$DEPENDED_ON_NAME = ? "
                         "AND D.RDB$FIELD_NAME IS NOT NULL"), {constraint, rc[0][2]}))
                    out.columns << r[0].toString();
                return;
            }
            // Segment order makes the first name the leading column of the key, which the messages
            // use.
            for (const QVariantList &r : fb::queryRows(db, tr, QStringLiteral(
                     "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = ? "
                     "ORDER BY RDB$FIELD_POSITION"), {rc[0][1]}))
                out.columns << r[0].toString();
            // A foreign key is recorded with the name of the unique constraint it points to; that
            // constraint's table is the referenced one.
            if (type == QLatin1String("FOREIGN KEY"))
                out.refTable = fb::queryValue(db, tr, QStringLiteral(
                    "SELECT TRIM(U.RDB$RELATION_NAME) FROM RDB$REF_CONSTRAINTS R "
                    "JOIN RDB$RELATION_CONSTRAINTS U ON U.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ "
                    "WHERE R.RDB$CONSTRAINT_NAME = ?"), {constraint}).toString();
        });
    } catch (const fb::DbError &) {
        // Columns read before the failure are dropped, so the caller never gets half an answer.
        return {};
    }
    return out;
}
