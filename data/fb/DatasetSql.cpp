/*
 * Turns table, column and key names into the text of one statement, with the values to bind kept
 * beside it. The functions that address a row by its key share one helper, which writes the WHERE
 * condition and appends the key values to the same parameter list. Marks are bound by position, so
 * each builder must fill that list in the order its question marks appear. Conditions passed in as
 * text go into the statement unchanged.
 */
#include "data/fb/DatasetSql.h"

#include "data/fb/DbError.h"

namespace fb {

namespace {

// Appends to params rather than replacing it, so whatever the caller put there stays in front of
// the key values.
QString keyCondition(const QStringList &keyColumns, const QVariantList &keyValues, QVariantList &params)
{
    if (keyColumns.isEmpty())
        throw DbError(QStringLiteral("no key fields to find the row by"));
    QStringList parts;
    for (int i = 0; i < keyColumns.size(); ++i) {
        // value(i) gives an invalid QVariant past the end, so a key value list that is too short
        // is refused here too and the index below stays in range. NULL is refused because "= NULL"
        // matches no row in SQL.
        if (keyValues.value(i).isNull())
            throw DbError(QStringLiteral("key field %1 is empty").arg(keyColumns[i]));
        parts << quotedIdentifier(keyColumns[i]) + QStringLiteral(" = ?");
        params << keyValues[i];
    }
    return parts.join(QStringLiteral(" AND "));
}

QString quotedList(const QStringList &names)
{
    QStringList q;
    for (const QString &n : names)
        q << quotedIdentifier(n);
    return q.join(QStringLiteral(", "));
}

} // namespace

QString quotedIdentifier(const QString &name)
{
    QString n = name;
    // A quote inside the name is doubled so it cannot end the identifier: a"b becomes "a""b".
    // Quoting also makes the name case-sensitive for the engine.
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

QString buildSelect(const QString &table, const QStringList &fields, const QString &condition,
                    const QStringList &orderBy)
{
    QString sql = QStringLiteral("SELECT ") + (fields.isEmpty() ? QStringLiteral("*") : quotedList(fields))
        + QStringLiteral(" FROM ") + quotedIdentifier(table);
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    // Each entry is quoted whole, so it must be a bare column name; "NAME DESC" would be looked up
    // as one column.
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + quotedList(orderBy);
    return sql;
}

QString wrapSelect(const QString &select, const QString &condition)
{
    if (condition.isEmpty())
        return select;
    // The select becomes a derived table, so the condition can only use the column names it
    // outputs.
    return QStringLiteral("SELECT * FROM (") + select + QStringLiteral(") WHERE ") + condition;
}

SqlWithParams buildInsert(const QString &table, const QStringList &columns, const QVariantList &values)
{
    SqlWithParams r;
    // An empty column list with VALUES () is not valid SQL, so this form is used and no parameters
    // are returned.
    if (columns.isEmpty()) {
        r.sql = QStringLiteral("INSERT INTO ") + quotedIdentifier(table) + QStringLiteral(" DEFAULT VALUES");
        return r;
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    r.sql = QStringLiteral("INSERT INTO ") + quotedIdentifier(table) + QStringLiteral(" (") + quotedList(columns)
        + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')';
    r.params = values;
    return r;
}

SqlWithParams buildUpdate(const QString &table, const QStringList &columns, const QVariantList &values,
                          const QStringList &keyColumns, const QVariantList &keyValues)
{
    SqlWithParams r;
    QStringList sets;
    for (const QString &c : columns)
        sets << quotedIdentifier(c) + QStringLiteral(" = ?");
    // Must come before keyCondition. Setting A and B to 1 and 2 where ID is 7 gives the parameters
    // 1, 2, 7, matching SET "A" = ?, "B" = ? WHERE "ID" = ?.
    r.params = values;
    const QString where = keyCondition(keyColumns, keyValues, r.params);
    r.sql = QStringLiteral("UPDATE ") + quotedIdentifier(table) + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
        + QStringLiteral(" WHERE ") + where;
    return r;
}

SqlWithParams buildDelete(const QString &table, const QStringList &keyColumns, const QVariantList &keyValues)
{
    SqlWithParams r;
    const QString where = keyCondition(keyColumns, keyValues, r.params);
    r.sql = QStringLiteral("DELETE FROM ") + quotedIdentifier(table) + QStringLiteral(" WHERE ") + where;
    return r;
}

SqlWithParams buildRowSelect(const QString &table, const QStringList &columns, const QStringList &keyColumns,
                             const QVariantList &keyValues)
{
    SqlWithParams r;
    const QString where = keyCondition(keyColumns, keyValues, r.params);
    r.sql = QStringLiteral("SELECT ") + quotedList(columns) + QStringLiteral(" FROM ") + quotedIdentifier(table)
        + QStringLiteral(" WHERE ") + where;
    return r;
}

} // namespace fb
