#pragma once
#include "data/fb/DbError.h"
#include "data/fb/Decimal.h"
#include "data/fb/Statement.h"
#include "shell/SilentAbort.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace fb {

class Attachment;
class Transaction;

// The silent abort: an event handler or a rule throws it to stop the
// operation after it has told the user why; callers catch it and show nothing.
// It is the shell's SilentAbort, so the main window's handlers stay quiet.
class Abort : public SilentAbort {
public:
    const char *what() const noexcept override { return "operation aborted"; }
};

enum class DatasetState { Inactive, Browse, Edit, Insert };
// Pending state of a row in cached-update mode (direct mode rows are always Unchanged).
enum class RowStatus { Unchanged, Inserted, Modified };
// What a post or delete error handler wants: pass the error on, stop silently, or try again.
enum class ErrorAction { Fail, Abort, Retry };

struct FieldDef {
    QString name;  // as selected (alias), the name fields are reached by
    QString column; // column of the dataset's table it is written to; empty: not written
    ColumnType type = ColumnType::Unknown;
    int scale = 0;
    int byteLength = 0;
    int maxLength = 0;     // characters a text field takes (its column's length); 0: no limit
    bool notNull = false;  // the column is declared NOT NULL
    bool required = false; // checked on post, after BeforePost (default off: the
                           // server's NOT NULL check reports the column instead)
    bool readOnly = false;
    QString label;         // caption for messages and grid headers (default: name)
};

class Dataset;

// Read access to one row for client-side filters and sort keys.
class RecordView {
public:
    RecordView(const Dataset &ds, const QVariantList &values) : ds_(ds), values_(values) {}
    QVariant value(const QString &field) const;
    QVariant value(int index) const { return values_.value(index); }

private:
    const Dataset &ds_;
    const QVariantList &values_;
};

// What changed, for views over a dataset (the table model adapter).
struct DatasetChange {
    enum Kind { Reset, RowChanged, CurrentChanged, StateChanged };
    Kind kind = Reset;
    int row = -1; // as recNo(); -1 also while the rows before a tail read are not counted yet
};

// An in-memory row set over a SELECT, with a current row and the
// browse/edit/insert states of a data-entry table.
//
// Reading: open() and refresh() fetch all rows in a short read-only
// transaction. Writing: the table name and key fields come from the
// program's fixed lists; INSERT/UPDATE/DELETE statements are generated from
// them with every value bound as a parameter.
//  - Direct mode: post() and remove() write at once, in a new transaction
//    committed at once, or inside setWriteTransaction()'s transaction
//    (started when needed, never committed here).
//  - Cached-update mode: changes stay pending in the dataset;
//    applyUpdates(tr) writes them inside the caller's transaction (deletes,
//    then updates, then inserts, each group in the order made) and they stay
//    pending until commitUpdates() is called after the caller's commit, so
//    a rollback leaves them to be applied again. cancelUpdates() discards them.
//
// Events run in the order of a data-entry table: BeforeInsert, (new row,
// key generator), OnNewRecord, AfterInsert, AfterScroll; BeforeEdit,
// AfterEdit; BeforePost, (required-field check, write), AfterPost;
// BeforeCancel, AfterCancel; BeforeDelete, (delete), AfterDelete.
// Any handler may throw Abort (or anything else) to stop the operation;
// the dataset is then left as it was before the operation.
// Database errors of a post or delete go to onPostError / onDeleteError,
// whose result decides: Fail rethrows the DbError, Abort throws Abort,
// Retry tries again.
class Dataset {
public:
    using Event = std::function<void(Dataset &)>;
    using ErrorEvent = std::function<ErrorAction(Dataset &, const DbError &)>;
    using RowPredicate = std::function<bool(const RecordView &)>;
    using Observer = std::function<void(const DatasetChange &)>;

    explicit Dataset(Attachment &db, const QString &name = {});
    ~Dataset();
    Dataset(const Dataset &) = delete;
    Dataset &operator=(const Dataset &) = delete;

    // ---- configuration (while closed) ----
    QString name() const;
    // Table written to and its key fields (upper-cased; plain identifiers only).
    void setTable(const QString &table, const QStringList &keyFields);
    QString table() const;
    QStringList keyFields() const;
    // Columns to select (default: all). Plain identifiers only.
    void setFieldList(const QStringList &fields);
    // Full SELECT text instead of the generated one (views, joins, probes).
    // Fields whose source column is not of table() are not written.
    void setSelectSql(const QString &sql);
    // Server-side order (ORDER BY of the generated select).
    void setOrderBy(const QStringList &fields);
    // Server-side condition: program text with '?' marks and bound values.
    // Takes effect at the next open() or refresh().
    void setServerFilter(const QString &condition, const QVariantList &params = {});
    QString serverFilter() const;
    QVariantList serverFilterParams() const;
    void setCachedUpdates(bool on);
    bool cachedUpdates() const;
    void setReadOnly(bool on);
    // Direct mode writes go into this transaction instead of their own one.
    void setWriteTransaction(Transaction *tr);
    // Reads (open, refresh, detail re-reads) run in this transaction while it
    // is active, which they never end; otherwise each in a short read-only one.
    void setReadTransaction(Transaction *tr);
    // When a new row is inserted, `field` takes GEN_ID(generator, 1).
    void setKeyGenerator(const QString &field, const QString &generator);
    // Re-read a row from the table after it is written (values set by triggers).
    void setRefreshAfterWrite(bool on);
    // open() and refresh() read only the last `rows` rows of the order given
    // by setOrderBy() (0, the default: all rows). recordCount() and recNo()
    // count the earlier rows with one COUNT per read; the rows themselves are
    // read when something needs one of them: first(), prior() on the first
    // row read, moveTo(), valueAt() and rowStatus() of an earlier row (a grid
    // scrolled up to them), a locate() that is not by the whole key or finds
    // nothing among the rows read, and client-side filters and sorting.
    // bof() is false while earlier rows are unread.
    void setFetchTail(int rows);
    bool isPartial() const; // earlier rows are not read yet
    // Updates and deletes that find no row fail as RecordNotFound (default on).
    void setStrictUpdate(bool on);
    // This dataset shows the rows whose `detailField` equals the master's
    // current `masterField`; new rows take that value.
    void setMaster(Dataset *master, const QString &masterField, const QString &detailField);
    Dataset *master() const;

    // ---- opening ----
    void open();
    void close();
    bool isOpen() const;
    // Re-reads the rows, keeping pending cached changes and, when it still
    // exists, the current row (by key).
    void refresh();
    // Nothing typed could be lost by a re-read: open and browsing, with no
    // pending cached change, and every open detail the same.
    bool isIdle() const;
    // Re-reads (as refresh()) only when idle, so rows other workstations
    // saved appear without touching a row being typed; whether it re-read.
    bool refreshIfIdle();

    // ---- fields ----
    int fieldCount() const;
    const FieldDef &fieldDef(int i) const;
    int fieldIndex(const QString &name) const; // case-insensitive; -1 when absent
    void setFieldLabel(const QString &name, const QString &label);
    void setFieldRequired(const QString &name, bool required);
    void setFieldReadOnly(const QString &name, bool readOnly);

    // ---- current row ----
    DatasetState state() const;
    // Rows passing the client filter. After a tail read the rows left out
    // are counted by the server, not read.
    int recordCount() const;
    int recNo() const;          // 0-based position of the current row, -1 when empty
    RowStatus currentRowStatus() const; // Unchanged when there is no current row
    bool isEmpty() const;
    bool bof() const;           // at the first row (or empty)
    bool eof() const;           // at the last row (or empty)
    bool isModified() const;    // the edit buffer has changes
    // Navigation posts a modified edit (or cancels an untouched one) first.
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);
    // Moves to the first row whose fields equal the values; false (and no move) when none.
    bool locate(const QStringList &fields, const QVariantList &values);
    bool locate(const QString &field, const QVariant &value);

    QVariant value(const QString &field) const;
    QVariant value(int index) const;
    // The value as read from the database (before any pending change).
    QVariant oldValue(const QString &field) const;
    bool isNull(const QString &field) const;
    qint64 asInt(const QString &field) const;     // NULL -> 0
    Decimal asDecimal(const QString &field) const; // NULL -> 0
    double asDouble(const QString &field) const;
    QString asString(const QString &field) const; // Decimals as exact text, NULL -> ""
    // Only while editing or inserting. The value is converted to the field's
    // type (numbers to Decimal at the field's scale, rounding half away
    // from zero); a value that does not convert throws DbError.
    void setValue(const QString &field, const QVariant &value);
    void setValue(int index, const QVariant &value);
    void setValue(const QString &field, const Decimal &value) { setValue(field, QVariant::fromValue(value)); }
    void setNull(const QString &field);

    // ---- editing ----
    void insert(); // new row before the current one
    void append(); // new row at the end
    void edit();
    void post();
    void cancel();
    void remove(); // delete the current row
    // Posts a modified edit, cancels an untouched one.
    void checkBrowseMode();

    // ---- cached updates ----
    bool hasPendingUpdates() const;
    int pendingUpdateCount() const;
    RowStatus rowStatus(int row) const;
    void applyUpdates(Transaction &tr);
    void commitUpdates();
    void cancelUpdates();

    // ---- client-side filter and order ----
    void setFilter(RowPredicate predicate);
    void clearFilter();
    bool isFiltered() const;
    // Orders the rows by these fields (stable; NULL first); empty: fetch order.
    void setSort(const QStringList &fields, bool descending = false);

    // ---- rows for views ----
    QVariant valueAt(int row, int field) const;

    // ---- events ----
    Event beforeOpen, afterOpen, afterRefresh, afterScroll;
    Event beforeInsert, onNewRecord, afterInsert;
    Event beforeEdit, afterEdit;
    Event beforePost, afterPost;
    Event beforeCancel, afterCancel;
    Event beforeDelete, afterDelete;
    ErrorEvent onPostError, onDeleteError;

    int addObserver(Observer observer);
    void removeObserver(int id);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend class RecordView;
};

// locate(), with a second look after an idle re-read when nothing is found:
// a code another workstation added since the table was read is found too.
bool locateOrReread(Dataset &ds, const QStringList &fields, const QVariantList &values);

// Compares two field values: NULL first, numbers (Decimal included) by
// value, text by code points, dates by date. Returns <0, 0 or >0.
int compareValues(const QVariant &a, const QVariant &b);

} // namespace fb
