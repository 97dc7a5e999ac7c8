#pragma once
// Forward reading of a large query without holding its result: the rows come
// one at a time from the server's cursor (the client library fetches them in
// network batches), each row is read through typed accessors without a
// QVariant per cell, and only the current row is held.
#include "data/fb/Decimal.h"
#include "data/fb/Statement.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

namespace fb {

class Attachment;
class Transaction;

class RowStream {
public:
    // Asked between batches of rows; true stops the stream (see next()).
    using CancelCheck = std::function<bool()>;

    // Prepares and opens the query with its parameters. Without a transaction
    // the stream reads in its own read-only one (one consistent view of the
    // data), ended with the stream; with one, it reads in that one and leaves
    // it to its owner. Errors are DbError.
    RowStream(Attachment &db, const QString &sql, const QVariantList &params = {},
              Transaction *transaction = nullptr);
    ~RowStream();
    RowStream(const RowStream &) = delete;
    RowStream &operator=(const RowStream &) = delete;

    // Rows read between two cancel checks (and two batch callbacks); 500 by default.
    void setBatchSize(int rows);
    int batchSize() const;
    // Asked before the first row and after every batch.
    void setCancelCheck(CancelCheck check);
    // Runs after every batch of rows (progress, pumping window messages).
    void setBatchDone(std::function<void(qint64 rowsRead)> done);

    // The next row; false at the end (the cursor and its own transaction are
    // then closed). A cancel (the check says so) closes the stream and throws
    // DbError of kind Cancelled; a lost connection throws the server's
    // DbError (isConnectionLost()). After an error the stream is closed.
    bool next();
    // Reads every remaining row into `onRow`.
    void forEach(const std::function<void(const RowStream &)> &onRow);
    // Ends the reading early; next() then returns false.
    void close();
    bool isOpen() const;
    qint64 rowsRead() const;

    int columnCount() const;
    const ColumnInfo &column(int i) const;
    int columnIndex(const QString &name) const; // -1 when absent
    // As columnIndex, throwing DbError when absent.
    int requireColumn(const QString &name) const;

    // Values of the current row; NULL gives 0 or empty text.
    bool isNull(int i) const;
    qint64 intValue(int i) const;     // integers (scale 0); a date column kept as yyyymmdd
    Decimal decimal(int i) const;     // any exact number (NUMERIC keeps its scale)
    QString text(int i) const;
    QVariant value(int i) const;      // typed as Statement::value
    const Statement &statement() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace fb
