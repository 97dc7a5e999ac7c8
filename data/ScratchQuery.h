#pragma once
// Scratch queries and stored-procedure calls of the data module. The caller
// replaces the statement text (values always as bound parameters), then
// opens it (a select: its rows are kept in memory) or executes it.
#include "data/fb/Statement.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <vector>

namespace fb {
class Attachment;
class Transaction;
}

class ScratchQuery {
public:
    // Without a bound transaction each open or execution runs in a transaction
    // of its own that is committed at once; with one, it runs inside that
    // transaction when it is active (never committed here); while it is idle,
    // in a transaction of its own with the same parameters, committed at once.
    // `read`, when given and active, is where an unbound query opens its selects.
    ScratchQuery(fb::Attachment &db, const QString &name, fb::Transaction *bound = nullptr,
           fb::Transaction *read = nullptr);
    ScratchQuery(const ScratchQuery &) = delete;
    ScratchQuery &operator=(const ScratchQuery &) = delete;

    QString name() const { return name_; }
    void setSQL(const QString &sql, const QVariantList &params = {});
    QString SQL() const { return sql_; }
    QVariantList params() const { return params_; }

    void Open();
    void Open(const QString &sql, const QVariantList &params = {});
    void Close();
    bool Active() const { return active_; }
    // Runs a statement that returns no rows; returns the rows it changed.
    qint64 ExecSQL();
    qint64 ExecSQL(const QString &sql, const QVariantList &params = {});

    // Rows of the last Open.
    int RecordCount() const { return int(rows_.size()); }
    bool IsEmpty() const { return rows_.empty(); }
    bool Eof() const { return cur_ >= int(rows_.size()); }
    void First() { cur_ = 0; }
    void Next() { if (cur_ < int(rows_.size())) ++cur_; }
    int fieldIndex(const QString &name) const; // case-insensitive, -1 when absent
    QStringList fieldNames() const { return columns_; }
    // Value of the current row; invalid when there is no row.
    QVariant FieldByName(const QString &name) const;
    QVariant value(int column) const;
    qint64 asInt(const QString &name) const;     // NULL -> 0
    QString asString(const QString &name) const; // NULL -> ""

private:
    template <typename F> auto run(F &&work);

    fb::Attachment &db_;
    QString name_;
    fb::Transaction *bound_;
    fb::Transaction *read_;
    QString sql_;
    QVariantList params_;
    bool active_ = false;
    QStringList columns_;
    std::vector<QVariantList> rows_;
    int cur_ = 0;
};

// A stored procedure with input and output parameters, run inside its bound
// transaction (the update transaction) when that is active, otherwise in a
// transaction of its own committed at once.
class StoredProcedure {
public:
    StoredProcedure(fb::Attachment &db, fb::Transaction &tr, const QString &procedureName);
    QString StoredProcName() const { return name_; }
    // Runs EXECUTE PROCEDURE with the inputs bound in order; the outputs are
    // then read by name.
    void ExecProc(const QVariantList &inputs = {});
    QVariant ParamByName(const QString &output) const;

private:
    void run(fb::Transaction &tr, const QVariantList &inputs);

    fb::Attachment &db_;
    fb::Transaction &tr_;
    QString name_;
    QStringList outNames_;
    QVariantList outValues_;
};
