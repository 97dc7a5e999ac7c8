/*
 * Short helpers that prepare, run and read one statement in a single call. The overloads taking a
 * Transaction do the work; those without one wrap the same call in inTransaction(), so both forms
 * behave alike. Values travel as bound parameters, while names, which SQL cannot bind, pass
 * through checkedIdentifier() before they are put into the text.
 */
#include "data/fb/Queries.h"

#include "data/fb/DbError.h"
#include "data/fb/Transaction.h"

#include <QRegularExpression>

namespace fb {

bool isPlainIdentifier(const QString &name)
{
    // One leading letter and up to 62 further characters make the limit of 63. Accented letters
    // are outside both classes.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return re.match(name).hasMatch();
}

QString checkedIdentifier(const QString &name)
{
    if (!isPlainIdentifier(name))
        throw DbError(QStringLiteral("not a plain identifier: %1").arg(name.left(80)));
    // Firebird folds unquoted names to upper case, so this is the spelling its system tables hold
    // for them.
    return name.toUpper();
}

qint64 executeSql(Attachment &db, Transaction &tr, const QString &sql, const QVariantList &params)
{
    Statement s(db, tr, sql);
    s.execute(params);
    return s.rowsAffected();
}

QVariant queryValue(Attachment &db, Transaction &tr, const QString &sql, const QVariantList &params)
{
    Statement s(db, tr, sql);
    s.execute(params);
    if (!s.fetch() || s.columnCount() == 0)
        return {};
    // The value is taken before the cursor closes; rows after the first are not read.
    QVariant v = s.value(0);
    s.closeCursor();
    return v;
}

std::vector<QVariantList> queryRows(Attachment &db, Transaction &tr, const QString &sql, const QVariantList &params)
{
    Statement s(db, tr, sql);
    s.execute(params);
    return s.fetchAll();
}

qint64 executeSql(Attachment &db, const QString &sql, const QVariantList &params)
{
    return inTransaction(db, TransactionOptions::readWrite(),
                         [&](Transaction &tr) { return executeSql(db, tr, sql, params); });
}

QVariant queryValue(Attachment &db, const QString &sql, const QVariantList &params)
{
    return inTransaction(db, TransactionOptions::readOnlyCommitted(),
                         [&](Transaction &tr) { return queryValue(db, tr, sql, params); });
}

std::vector<QVariantList> queryRows(Attachment &db, const QString &sql, const QVariantList &params)
{
    return inTransaction(db, TransactionOptions::readOnlyCommitted(),
                         [&](Transaction &tr) { return queryRows(db, tr, sql, params); });
}

// RDB$DATABASE holds a single row, so GEN_ID runs once per call. Generators stand outside
// transaction control: a rollback of `tr` does not give the number back, which leaves gaps. A step
// of 0 reads the current value without moving it.
qint64 nextGeneratorValue(Attachment &db, Transaction &tr, const QString &generator, qint64 step)
{
    const QString sql = QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE")
                            .arg(checkedIdentifier(generator))
                            .arg(step);
    return queryValue(db, tr, sql).toLongLong();
}

QVariantList executeProcedure(Attachment &db, Transaction &tr, const QString &procedure, const QVariantList &inputs)
{
    QStringList marks;
    for (int i = 0; i < inputs.size(); ++i)
        marks << QStringLiteral("?");
    QString sql = QStringLiteral("EXECUTE PROCEDURE ") + checkedIdentifier(procedure);
    // Three inputs give "(?,?,?)"; with none the parentheses are left out too.
    if (!marks.isEmpty())
        sql += u'(' + marks.join(u',') + u')';
    Statement s(db, tr, sql);
    s.execute(inputs);
    // The column count is tested first so that a procedure without outputs is never fetched from.
    if (s.columnCount() > 0 && s.fetch())
        return s.row();
    return {};
}

} // namespace fb
