#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace fb {

// One error code of a Firebird status vector with its arguments
// (strings as given, numbers as decimal text), in order.
struct StatusEntry {
    qint64 code = 0;
    QStringList args;
};

// A database error. Callers decide by the status codes and the names carried
// in the status arguments (constraint, table, index, exception, column); the
// English text is for diagnostics only.
class DbError : public std::runtime_error {
public:
    // Copies everything out of a failed call's status vector (ISC_STATUS*).
    DbError(const intptr_t *status, const QString &context);
    // Errors raised by this layer itself rather than by the server.
    enum class LayerKind {
        None,           // a server error (or a plain usage error of the layer)
        RecordNotFound, // an update or delete found no row: another user deleted it or changed its key
        RequiredField,  // a post left a required field empty; columnName() names the field
        EmptyDataset,   // delete or edit asked of a dataset without rows
        Cancelled,      // the user stopped a long read (RowStream) or the engine stopped a statement on request
        SettingsRefused, // the installation settings cannot be used as written; text() is the Persian message
    };
    // An error of this layer itself (no server status; code 0).
    explicit DbError(const QString &message, const QString &context = {});
    DbError(LayerKind kind, const QString &message, const QString &column, const QString &context);
    LayerKind layerKind() const { return layerKind_; }
    bool isRecordNotFound() const { return layerKind_ == LayerKind::RecordNotFound; }
    bool isRequiredField() const { return layerKind_ == LayerKind::RequiredField; }
    bool isEmptyDataset() const { return layerKind_ == LayerKind::EmptyDataset; }
    bool isCancelled() const { return layerKind_ == LayerKind::Cancelled; }
    bool isSettingsRefusal() const { return layerKind_ == LayerKind::SettingsRefused; }

    const std::vector<StatusEntry> &entries() const { return entries_; }
    std::vector<qint64> codes() const;
    bool hasCode(qint64 gdsCode) const;
    qint64 primaryCode() const { return entries_.empty() ? 0 : entries_.front().code; }
    int sqlCode() const { return sqlCode_; }
    QString sqlState() const { return sqlState_; }
    // English text of all entries, one per line; diagnostics only.
    QString text() const { return text_; }
    // What was running: the statement text or the operation name.
    QString context() const { return context_; }

    // Another transaction holds the row (update conflict, deadlock, lock timeout).
    bool isLockConflict() const;
    // A computed value (a sum, a product) past its type's range.
    bool isArithmeticOverflow() const;
    // PRIMARY KEY / UNIQUE constraint or unique index violation.
    bool isUniqueViolation() const;
    bool isForeignKeyViolation() const;
    // Foreign key refused because other rows still refer to the row (delete/update of a master).
    bool isReferencedByOthers() const;
    bool isCheckViolation() const;
    // A user exception raised by PSQL (EXCEPTION name).
    bool isException() const;
    // NOT NULL or domain validation failed for a column (isc_not_valid).
    bool isValidationError() const;
    // Connection to the server or the database file is lost or unreachable.
    bool isConnectionLost() const;
    // A text longer than its column (string right truncation).
    bool isStringTruncation() const;
    // The column's length a truncated text was written to; 0 when not told.
    int truncationLimit() const;
    // The engine cannot read the database file: not a database, a damaged
    // or unreadable page, a structure of another version.
    bool isDamagedFile() const;
    // The engine may not write the database file (no read-write access to
    // it), or may not make it (its folder refuses a new file);
    // refusedFile() names the file.
    bool isWriteRefused() const;
    QString refusedFile() const;

    QString constraintName() const; // unique, FK and check violations
    QString tableName() const;      // the table named by the violated constraint or column
    QString indexName() const;      // unique index without a named constraint (isc_no_dup)
    QString exceptionName() const;  // user exception name
    QString exceptionMessage() const; // text the exception was raised with
    QString columnName() const;     // column of a validation or required-field error (without the table)

private:
    const StatusEntry *find(qint64 code) const;
    QString arg(qint64 code, int index) const;

    std::vector<StatusEntry> entries_;
    LayerKind layerKind_ = LayerKind::None;
    QString layerColumn_;
    int sqlCode_ = 0;
    QString sqlState_;
    QString text_;
    QString context_;
};

} // namespace fb
