#pragma once
#include "data/fb/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

namespace fb {

class Attachment;
class Transaction;

// The largest value a SMALLINT column holds.
constexpr qint64 LargestSmallInt = 32767;

enum class ColumnType {
    Null,      // untyped parameter
    SmallInt,  // 16-bit integer, scale 0
    Integer,   // 32-bit integer, scale 0
    BigInt,    // 64-bit integer, scale 0
    Numeric,   // NUMERIC/DECIMAL with a scale: read as Decimal
    Float,
    Double,
    Char,      // fixed CHAR(n): trailing blanks are trimmed when read
    VarChar,
    Date,
    Time,
    Timestamp,
    Blob,      // binary blob: QByteArray
    TextBlob,  // text blob (sub_type 1): QString
    Boolean,
    Unknown,
};

struct ColumnInfo {
    QString name;     // alias (or the field name when there is none), as the row is read by
    QString field;    // underlying column name, empty for expressions
    QString table;    // underlying table/view, empty for expressions
    ColumnType type = ColumnType::Unknown;
    int scale = 0;    // digits after the point for Numeric
    int byteLength = 0;
    int charLength = 0; // characters a CHAR/VARCHAR holds (0 for other types and OCTETS)
    bool nullable = true;
    bool octets = false; // CHAR/VARCHAR CHARACTER SET OCTETS: read as bytes
};

// A prepared DSQL statement. Parameters are bound by position (0-based) and
// converted by the server to the parameter's declared type. Rows are read one
// at a time by fetch(); values come back typed:
//   SmallInt/Integer -> int, BigInt -> qlonglong, Numeric -> fb::Decimal,
//   Float/Double -> double, Char/VarChar/TextBlob -> QString (UTF-8),
//   Blob and OCTETS text -> QByteArray, Date -> QDate, Time -> QTime,
//   Timestamp -> QDateTime, Boolean -> bool, NULL -> invalid QVariant.
// All errors are DbError.
class Statement {
public:
    enum class Kind { Select, SelectForUpdate, Insert, Update, Delete, Ddl, ExecProcedure, Other };

    Statement(Attachment &db, Transaction &tr);
    Statement(Attachment &db, Transaction &tr, const QString &sql); // prepares
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void prepare(const QString &sql);
    QString sql() const;
    Kind kind() const;
    // Runs later executions in another transaction of the same attachment.
    void setTransaction(Transaction &tr);

    int paramCount() const;
    const ColumnInfo &paramInfo(int i) const;
    void clearParams();
    Statement &bindNull(int i);
    Statement &bindInt(int i, qint64 v);
    Statement &bindDecimal(int i, const Decimal &v);
    Statement &bindDouble(int i, double v);
    Statement &bindText(int i, const QString &v);
    Statement &bindBytes(int i, const QByteArray &v); // blob or OCTETS parameter
    Statement &bindDate(int i, const QDate &v);
    Statement &bindTime(int i, const QTime &v);
    Statement &bindTimestamp(int i, const QDateTime &v);
    Statement &bindBool(int i, bool v);
    // Dispatches on the variant's type (Decimal included); invalid/null -> NULL.
    Statement &bind(int i, const QVariant &v);
    Statement &bindAll(const QVariantList &values);

    // Runs the statement. A select opens its cursor; EXECUTE PROCEDURE and
    // INSERT ... RETURNING make their single output row available to fetch().
    void execute();
    void execute(const QVariantList &params) { bindAll(params); execute(); }
    // Next row; false at the end (the cursor is then closed).
    bool fetch();
    // Reads all remaining rows.
    std::vector<QVariantList> fetchAll();
    void closeCursor();
    // Rows inserted, updated or deleted by the last execution.
    qint64 rowsAffected() const;

    int columnCount() const;
    const ColumnInfo &column(int i) const;
    int columnIndex(const QString &name) const; // by alias, case-insensitive; -1 when absent

    bool isNull(int i) const;
    QVariant value(int i) const;
    QVariant value(const QString &name) const;
    QVariantList row() const;
    qint64 toInt64(int i) const;    // integers and Numeric with scale 0; NULL -> 0
    Decimal toDecimal(int i) const; // any exact number; NULL -> 0
    double toDouble(int i) const;
    QString toString(int i) const;
    QByteArray toBytes(int i) const;
    // An integer or NUMERIC column read straight from the row buffer (NULL
    // gives 0 at the column's scale); nullopt for other column types.
    std::optional<Decimal> exactNumber(int i) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Converts a typed value read from the database (or bound to it) to Decimal;
// std::nullopt for non-numeric values. Doubles are converted by their shortest
// decimal text, so 0.1 becomes exactly 0.1.
std::optional<Decimal> toDecimal(const QVariant &v);

} // namespace fb
