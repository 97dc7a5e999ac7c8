/*
 * Tells this program's company databases from any other by looking for five table names in
 * Firebird's system tables, then for the version column of COMPANY. Both queries run in one
 * read-only transaction, so the check itself changes nothing and can run before any repair or
 * upgrade.
 */
#include "data/session/CompanyDatabaseKind.h"

#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

#include <QStringList>

namespace {

// Tables every version of the company schema has had: the company row, the
// chart's general and subsidiary accounts and the vouchers.
const QStringList &identifyingTables()
{
    static const QStringList tables = {QStringLiteral("COMPANY"), QStringLiteral("KOLL"), QStringLiteral("MOIN"),
                                       QStringLiteral("SANAD_M"), QStringLiteral("SANAD_D")};
    return tables;
}

} // namespace

CompanyDatabaseKind RecogniseCompanyDatabase(fb::Attachment &db)
{
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        // The query has five placeholders, one per name in identifyingTables(), so another name
        // there needs another placeholder and argument here. Firebird pads system names with
        // blanks, hence the TRIM; views and system tables do not count.
        const int present =
            fb::queryValue(db, tr,
                           QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NULL "
                                          "AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                          "AND TRIM(RDB$RELATION_NAME) IN (?, ?, ?, ?, ?)"),
                           {identifyingTables()[0], identifyingTables()[1], identifyingTables()[2],
                            identifyingTables()[3], identifyingTables()[4]})
                .toInt();
        // Tested before the version column: a database with four of the five tables is Foreign
        // even if its COMPANY has DATABASEVERSION.
        if (present < identifyingTables().size())
            return CompanyDatabaseKind::Foreign;
        const bool versioned =
            fb::queryValue(db, tr,
                           QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                                          "'COMPANY' AND RDB$FIELD_NAME = 'DATABASEVERSION'"))
                .toInt()
            > 0;
        return versioned ? CompanyDatabaseKind::Current : CompanyDatabaseKind::Older;
    });
}

QString NotACompanyDatabaseMessage()
{
    return QStringLiteral("فايل انتخاب شده بانک اطلاعاتي اين برنامه نيست و تغييري در آن داده نمي شود");
}
