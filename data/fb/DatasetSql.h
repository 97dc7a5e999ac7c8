#pragma once
// Statement texts a dataset generates. Table and key names come from the
// program's fixed lists, column names from the database's own description of
// the select; all of them are written as quoted identifiers, and every value
// is a bound parameter.
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace fb {

struct SqlWithParams {
    QString sql;
    QVariantList params;
};

QString quotedIdentifier(const QString &name);

// SELECT <fields or *> FROM table [WHERE (condition)] [ORDER BY ...]
QString buildSelect(const QString &table, const QStringList &fields, const QString &condition,
                    const QStringList &orderBy);
// Adds "AND (extra)" or "WHERE (extra)" by wrapping a caller's select text.
QString wrapSelect(const QString &select, const QString &condition);
SqlWithParams buildInsert(const QString &table, const QStringList &columns, const QVariantList &values);
SqlWithParams buildUpdate(const QString &table, const QStringList &columns, const QVariantList &values,
                          const QStringList &keyColumns, const QVariantList &keyValues);
SqlWithParams buildDelete(const QString &table, const QStringList &keyColumns, const QVariantList &keyValues);
// SELECT columns FROM table WHERE keys = ?
SqlWithParams buildRowSelect(const QString &table, const QStringList &columns, const QStringList &keyColumns,
                             const QVariantList &keyValues);

} // namespace fb
