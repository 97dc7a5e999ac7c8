#pragma once
#include "data/fb/Statement.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace fb {

class Attachment;
class Transaction;

// True for a plain SQL identifier (letters, digits, '_' and '$', starting
// with a letter, at most 63 characters). Names that reach SQL text come from
// the program's fixed lists; this check keeps anything else out.
bool isPlainIdentifier(const QString &name);
// Returns the name upper-cased, or throws DbError when it is not plain.
QString checkedIdentifier(const QString &name);

// Runs a statement with bound values; returns the rows it changed.
qint64 executeSql(Attachment &db, Transaction &tr, const QString &sql, const QVariantList &params = {});
// First column of the first row; invalid QVariant when there is no row.
QVariant queryValue(Attachment &db, Transaction &tr, const QString &sql, const QVariantList &params = {});
// All rows.
std::vector<QVariantList> queryRows(Attachment &db, Transaction &tr, const QString &sql, const QVariantList &params = {});

// The same, each in its own transaction committed at once (the connection's
// "auto-commit" default transaction: read-write for executeSql, read-only
// read committed for the queries).
qint64 executeSql(Attachment &db, const QString &sql, const QVariantList &params = {});
QVariant queryValue(Attachment &db, const QString &sql, const QVariantList &params = {});
std::vector<QVariantList> queryRows(Attachment &db, const QString &sql, const QVariantList &params = {});

// GEN_ID(generator, step): the generator's next value.
qint64 nextGeneratorValue(Attachment &db, Transaction &tr, const QString &generator, qint64 step = 1);
// EXECUTE PROCEDURE name(?, ...): returns the output values (empty when it has none).
QVariantList executeProcedure(Attachment &db, Transaction &tr, const QString &procedure, const QVariantList &inputs = {});

} // namespace fb
