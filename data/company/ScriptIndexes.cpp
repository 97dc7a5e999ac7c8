/*
 * Brings a database's indexes up to a schema script: the script's CREATE INDEX statements are
 * picked out by pattern, compared with the catalogue's index and table names, and the missing ones
 * are run. The comparison works because fromScript upper-cases the names, as the engine stores
 * unquoted ones. The catalogue is read once, before the first index is made.
 */
#include "data/company/ScriptIndexes.h"

#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/ScriptParser.h"
#include "data/fb/Transaction.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace ScriptIndexes {

std::vector<IndexStatement> fromScript(const QString &scriptPath)
{
    std::vector<IndexStatement> out;
    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    // Anchored at the statement's start and limited to unquoted names; "create unique index ix_a
    // on t1 (x)" yields IX_A and T1.
    static const QRegularExpression createIndex(
        QStringLiteral("^CREATE\\s+(?:UNIQUE\\s+)?(?:(?:ASC|ASCENDING|DESC|DESCENDING)\\s+)?INDEX\\s+"
                       "([A-Za-z][A-Za-z0-9_$]*)\\s+ON\\s+([A-Za-z][A-Za-z0-9_$]*)"),
        QRegularExpression::CaseInsensitiveOption);
    try {
        for (const fb::ScriptStatement &s : fb::parseScript(QString::fromUtf8(file.readAll()))) {
            if (s.kind != fb::ScriptStatement::Kind::Sql)
                continue;
            const QRegularExpressionMatch m = createIndex.match(s.text);
            if (m.hasMatch())
                out.push_back({m.captured(1).toUpper(), m.captured(2).toUpper(), s.text});
        }
    } catch (const fb::DbError &) {
        // A script that does not parse counts as one without indexes, so createMissing returns
        // before it queries the database.
        out.clear();
    }
    return out;
}

QStringList createMissing(fb::Attachment &db, const QString &scriptPath)
{
    const std::vector<IndexStatement> wanted = fromScript(scriptPath);
    if (wanted.empty())
        return {};
    QSet<QString> indexes;
    QSet<QString> tables;
    fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        // No filter on activity: a deactivated index counts as present and is not made again.
        for (const QVariantList &r : fb::queryRows(db, tr, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES")))
            indexes.insert(r.value(0).toString());
        for (const QVariantList &r :
             fb::queryRows(db, tr, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                  "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
            tables.insert(r.value(0).toString());
    });
    QStringList created;
    for (const IndexStatement &index : wanted) {
        if (indexes.contains(index.name) || !tables.contains(index.table))
            continue;
        try {
            fb::inTransaction(db, fb::TransactionOptions::readWrite(),
                              [&](fb::Transaction &tr) { fb::executeSql(db, tr, index.sql); });
            // Reached only when inTransaction did not throw, so a failed statement's name stays
            // out of the result.
            created << index.name;
        } catch (const fb::DbError &) {
        }
    }
    return created;
}

} // namespace ScriptIndexes
