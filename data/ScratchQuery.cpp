/*
 * Runs SQL text and stored procedures, choosing the transaction for each call, and keeps the
 * results in memory. ScratchQuery loads every row on Open and then walks them with a cursor;
 * StoredProcedure keeps one row of outputs. Because results are copied into members before a
 * transaction of its own ends, they stay readable after the commit.
 */
#include "data/ScratchQuery.h"

#include "data/fb/Attachment.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

ScratchQuery::ScratchQuery(fb::Attachment &db, const QString &name, fb::Transaction *bound, fb::Transaction *read)
    : db_(db), name_(name), bound_(bound), read_(read)
{
}

void ScratchQuery::setSQL(const QString &sql, const QVariantList &params)
{
    Close();
    sql_ = sql;
    params_ = params;
}

// Hands the work the bound transaction when that is active, otherwise a temporary one with the
// same options. The return type is deduced, so this definition must stay above Open and ExecSQL,
// which use it.
template <typename F> auto ScratchQuery::run(F &&work)
{
    if (bound_ && bound_->isActive())
        return work(*bound_);
    // Never leave the bound transaction started behind its owner's back: with
    // it idle, the statement runs and commits in one of its own.
    return fb::inTransaction(db_, bound_ ? bound_->options() : fb::TransactionOptions::readWrite(), work);
}

void ScratchQuery::Open()
{
    Close();
    const auto read = [&](fb::Transaction &tr) {
        fb::Statement s(db_, tr, sql_);
        s.execute(params_);
        for (int i = 0; i < s.columnCount(); ++i)
            columns_ << s.column(i).name;
        rows_ = s.fetchAll();
    };
    // Only an unbound query uses the read transaction, and only for selects; ExecSQL goes through
    // run in every case.
    if (!bound_ && read_ && read_->isActive())
        read(*read_);
    else
        run(read);
    cur_ = 0;
    // Set last, so an exception while reading leaves the query inactive.
    active_ = true;
}

void ScratchQuery::Open(const QString &sql, const QVariantList &params)
{
    setSQL(sql, params);
    Open();
}

void ScratchQuery::Close()
{
    active_ = false;
    columns_.clear();
    rows_.clear();
    cur_ = 0;
}

qint64 ScratchQuery::ExecSQL()
{
    Close();
    return run([&](fb::Transaction &tr) { return fb::executeSql(db_, tr, sql_, params_); });
}

qint64 ScratchQuery::ExecSQL(const QString &sql, const QVariantList &params)
{
    setSQL(sql, params);
    return ExecSQL();
}

int ScratchQuery::fieldIndex(const QString &name) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Gives an invalid value for an empty result, a cursor past the end or a column out of range.
QVariant ScratchQuery::value(int column) const
{
    if (Eof() || column < 0)
        return {};
    return rows_[size_t(cur_)].value(column);
}

// An unknown name throws, while a known name without a current row gives an invalid value. After
// Close no names are left, so any name throws.
QVariant ScratchQuery::FieldByName(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw fb::DbError(QStringLiteral("%1: no field %2").arg(name_, name));
    return value(i);
}

qint64 ScratchQuery::asInt(const QString &name) const
{
    const QVariant v = FieldByName(name);
    if (!v.isValid() || v.isNull())
        return 0;
    if (const auto d = fb::toDecimal(v))
        return d->rescaled(0).value;
    return v.toLongLong();
}

QString ScratchQuery::asString(const QString &name) const
{
    const QVariant v = FieldByName(name);
    // The type test limits this branch to values stored as Decimal. Text such as "007" goes to the
    // line below and stays "007".
    if (const auto d = fb::toDecimal(v); d && v.userType() == qMetaTypeId<fb::Decimal>())
        return d->toString();
    return v.isValid() ? v.toString() : QString();
}

StoredProcedure::StoredProcedure(fb::Attachment &db, fb::Transaction &tr, const QString &procedureName)
    : db_(db), tr_(tr), name_(fb::checkedIdentifier(procedureName))
{
}

void StoredProcedure::ExecProc(const QVariantList &inputs)
{
    if (!tr_.isActive()) {
        fb::Transaction own(db_, tr_.options());
        own.start();
        run(own, inputs);
        own.commit();
        return;
    }
    run(tr_, inputs);
}

// Builds one marker for each input: two inputs give "(?,?)", none gives no parentheses.
void StoredProcedure::run(fb::Transaction &tr, const QVariantList &inputs)
{
    QStringList marks;
    for (int i = 0; i < inputs.size(); ++i)
        marks << QStringLiteral("?");
    QString sql = QStringLiteral("EXECUTE PROCEDURE ") + name_;
    if (!marks.isEmpty())
        sql += u'(' + marks.join(u',') + u')';
    fb::Statement s(db_, tr, sql);
    s.execute(inputs);
    outNames_.clear();
    outValues_.clear();
    for (int i = 0; i < s.columnCount(); ++i)
        outNames_ << s.column(i).name;
    // The fetch is skipped for a procedure without outputs. If no row arrives, ParamByName returns
    // an invalid value for a known output.
    if (s.columnCount() > 0 && s.fetch())
        outValues_ = s.row();
}

QVariant StoredProcedure::ParamByName(const QString &output) const
{
    for (int i = 0; i < outNames_.size(); ++i)
        if (outNames_[i].compare(output, Qt::CaseInsensitive) == 0)
            return outValues_.value(i);
    throw fb::DbError(QStringLiteral("%1: no output %2").arg(name_, output));
}
