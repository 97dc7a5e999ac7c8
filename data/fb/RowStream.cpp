/*
 * Reads a query row by row through one Statement, in the caller's transaction or in a private
 * snapshot. The constructor opens the cursor, next() moves it and the accessors read the row it
 * stands on. Cancel checks and progress callbacks run inside next(), between batches, on the
 * caller's thread. The end of data, an error, a cancel, close() and the destructor all lead to
 * Impl::finish().
 */
#include "data/fb/RowStream.h"

#include "data/fb/DbError.h"
#include "data/fb/Transaction.h"

#include <optional>

namespace fb {

// `transaction` points to the caller's object or into ownTransaction, so an Impl must stay where
// it was built. Members are destroyed in reverse order: keep `statement` after ownTransaction, so
// that it goes while its transaction still exists.
struct RowStream::Impl {
    Attachment &db;
    std::optional<Transaction> ownTransaction;
    Transaction *transaction = nullptr;
    std::unique_ptr<Statement> statement;
    QString sql;
    int batchSize = 500;
    CancelCheck cancelCheck;
    std::function<void(qint64)> batchDone;
    qint64 rowsRead = 0;
    int rowsInBatch = 0;
    bool open = false;
    bool started = false;

    explicit Impl(Attachment &database) : db(database) {}

    // May run more than once, and swallows errors so that the one being reported survives. The
    // cursor closes before the rollback. A caller's transaction is left alone, and the Statement
    // object stays, so column information can still be asked for after the end.
    void finish() noexcept
    {
        open = false;
        try {
            if (statement)
                statement->closeCursor();
        } catch (...) {
        }
        if (ownTransaction) {
            try {
                ownTransaction->rollback(); // read-only: nothing to keep
            } catch (...) {
            }
        }
    }

    bool cancelled() const { return cancelCheck && cancelCheck(); }

    [[noreturn]] void stopCancelled()
    {
        finish();
        throw DbError(DbError::LayerKind::Cancelled, QStringLiteral("reading cancelled"), {}, sql);
    }
};

RowStream::RowStream(Attachment &db, const QString &sql, const QVariantList &params, Transaction *transaction)
    : d(std::make_unique<Impl>(db))
{
    d->sql = sql;
    if (transaction) {
        // Only the pointer is kept, so the caller's transaction must outlive the stream.
        d->transaction = transaction;
        d->transaction->ensureStarted();
    } else {
        d->ownTransaction.emplace(db, TransactionOptions::snapshot(true));
        d->ownTransaction->start();
        d->transaction = &*d->ownTransaction;
    }
    try {
        d->statement = std::make_unique<Statement>(db, *d->transaction, sql);
        d->statement->execute(params);
        d->open = true;
    } catch (...) {
        // A constructor that throws gets no destructor call, so the cleanup of ~RowStream() has to
        // happen here.
        d->finish();
        throw;
    }
}

RowStream::~RowStream() { d->finish(); }

// Zero or a negative size becomes 1, which means a check before each row.
void RowStream::setBatchSize(int rows) { d->batchSize = rows > 0 ? rows : 1; }
int RowStream::batchSize() const { return d->batchSize; }
void RowStream::setCancelCheck(CancelCheck check) { d->cancelCheck = std::move(check); }
void RowStream::setBatchDone(std::function<void(qint64)> done) { d->batchDone = std::move(done); }

bool RowStream::next()
{
    if (!d->open)
        return false;
    if (!d->started) {
        d->started = true;
        if (d->cancelled())
            d->stopCancelled();
    } else if (d->rowsInBatch >= d->batchSize) {
        // A full batch is handled by the following call: with a size of 500, the callback reports
        // 500 and the cancel check runs just before row 501 is fetched.
        d->rowsInBatch = 0;
        if (d->batchDone)
            d->batchDone(d->rowsRead);
        if (d->cancelled())
            d->stopCancelled();
    }
    bool got = false;
    try {
        got = d->statement->fetch();
    } catch (...) {
        d->finish();
        throw;
    }
    if (!got) {
        d->finish();
        // Reports the last, partly filled batch. 1200 rows give 500, 1000 and 1200; exactly 1000
        // rows give 500 and 1000 with no repeat, as rowsInBatch is 0 by then. The stream is
        // already closed when this callback runs.
        if (d->batchDone && d->rowsInBatch > 0)
            d->batchDone(d->rowsRead);
        return false;
    }
    ++d->rowsRead;
    ++d->rowsInBatch;
    return true;
}

void RowStream::forEach(const std::function<void(const RowStream &)> &onRow)
{
    // The same object is passed each time, so onRow must copy what it wants to keep. If it throws,
    // the stream stays open until close() or destruction.
    while (next())
        onRow(*this);
}

void RowStream::close() { d->finish(); }
bool RowStream::isOpen() const { return d->open; }
qint64 RowStream::rowsRead() const { return d->rowsRead; }

int RowStream::columnCount() const { return d->statement->columnCount(); }
const ColumnInfo &RowStream::column(int i) const { return d->statement->column(i); }
int RowStream::columnIndex(const QString &name) const { return d->statement->columnIndex(name); }

int RowStream::requireColumn(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("no column %1").arg(name), d->sql);
    return i;
}

bool RowStream::isNull(int i) const { return d->statement->isNull(i); }
qint64 RowStream::intValue(int i) const { return d->statement->toInt64(i); }
Decimal RowStream::decimal(int i) const { return d->statement->toDecimal(i); }
// NULL gives a null QString; use isNull(i) to tell it from stored empty text.
QString RowStream::text(int i) const { return d->statement->isNull(i) ? QString() : d->statement->toString(i); }
QVariant RowStream::value(int i) const { return d->statement->value(i); }
const Statement &RowStream::statement() const { return *d->statement; }

} // namespace fb
