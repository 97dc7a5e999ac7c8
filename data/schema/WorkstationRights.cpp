#include "data/schema/WorkstationRights.h"

#include "data/fb/Attachment.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

namespace schema {

namespace {

// The metadata rights of the maintenance (the chart view made again, the
// generators reset, a missing generator created) and of the login's repairs
// (a missing table or column, a widened column, index statistics).
const QStringList &metadataRights()
{
    static const QStringList rights{
        QStringLiteral("CREATE TABLE"),    QStringLiteral("ALTER ANY TABLE"),
        QStringLiteral("CREATE VIEW"),     QStringLiteral("ALTER ANY VIEW"),
        QStringLiteral("DROP ANY VIEW"),   QStringLiteral("CREATE SEQUENCE"),
        QStringLiteral("ALTER ANY SEQUENCE"),
    };
    return rights;
}

// Each kind of object the user is granted, by the catalogue that lists it.
struct ObjectKind {
    const char *catalogue;
    const char *nameColumn;
    const char *grant; // the statement before the object's name
};

const ObjectKind kObjectKinds[] = {
    {"RDB$RELATIONS", "RDB$RELATION_NAME", "GRANT ALL ON "}, // tables and views
    {"RDB$PROCEDURES", "RDB$PROCEDURE_NAME", "GRANT EXECUTE ON PROCEDURE "},
    {"RDB$GENERATORS", "RDB$GENERATOR_NAME", "GRANT USAGE ON SEQUENCE "},
    {"RDB$EXCEPTIONS", "RDB$EXCEPTION_NAME", "GRANT USAGE ON EXCEPTION "},
};

} // namespace

QStringList workstationGrants(fb::Attachment &db, const QString &user)
{
    const QString grantee = fb::checkedIdentifier(user);
    QStringList out;
    fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        for (const ObjectKind &kind : kObjectKinds) {
            // Objects the user owns (made by it at a login's repair) are its own already.
            const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                               "AND TRIM(RDB$OWNER_NAME) <> ? ORDER BY %1")
                                    .arg(QLatin1String(kind.nameColumn), QLatin1String(kind.catalogue));
            for (const QVariantList &row : fb::queryRows(db, tr, sql, {grantee}))
                out << QLatin1String(kind.grant) + fb::checkedIdentifier(row.value(0).toString().trimmed())
                           + QStringLiteral(" TO USER ") + grantee;
        }
    });
    for (const QString &right : metadataRights())
        out << QStringLiteral("GRANT ") + right + QStringLiteral(" TO USER ") + grantee;
    return out;
}

void grantWorkstationRights(fb::Attachment &db, const QString &user)
{
    const QStringList grants = workstationGrants(db, user);
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        for (const QString &sql : grants)
            fb::executeSql(db, tr, sql);
    });
}

} // namespace schema
