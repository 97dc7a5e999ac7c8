#pragma once
// The statement of the generic search window: up to three conditions on
// chosen fields of a working window's table plus a text searched in every
// column. Every value the user typed is a bound parameter; column names come
// only from the dataset's own fields. Texts match literally ("%", "_" and
// quotes are ordinary characters) with either form of yeh and kaf.
#include "accounts/LinkList.h"
#include "data/fb/Decimal.h"
#include "data/fb/Statement.h"

#include <QList>
#include <QPair>
#include <functional>
#include <optional>
#include <QString>
#include <QStringList>

namespace fb {
class Attachment;
class Dataset;
class Transaction;
}

// A field whose value is shown from a look-up table: the row of `table`
// whose key columns equal the searched table's columns, and of it `column`.
struct SearchLookup {
    QString table;
    QString column;
    QList<QPair<QString, QString>> keys; // (look-up table's key, searched table's column)
    bool operator==(const SearchLookup &) const = default;
};

struct SearchField {
    QString name;
    QString label;
    fb::ColumnType type = fb::ColumnType::Unknown;
    std::optional<SearchLookup> lookup;
    int scale = 0; // digits after the point of a number // a look-up field (not searched by the all-columns text)
};

// "=", "<>", ">", "<", "تهي" (empty), in the order the operator button cycles.
enum class SearchOperator { Equal, NotEqual, Greater, Less, Empty };
QString searchOperatorText(SearchOperator op);
SearchOperator nextSearchOperator(SearchOperator op);

struct SearchCondition {
    QString field;                 // empty: not used
    SearchOperator op = SearchOperator::Equal;
    QString value;
    bool orWithPrevious = false;   // connector before it: "يا" instead of "و"
};

struct RecordSearchRequest {
    QString table;
    QList<SearchField> fields;     // the offered fields, in field order
    QList<SearchCondition> conditions;
    QString allColumnsText;
    int fiscalYear = 0;            // used when the table has FYEAR
    BoundCondition windowFilter;   // the window's own filter, kept inside the search
};

struct RecordSearchStatement {
    QString sql;
    QVariantList params;
    QString error;                 // a value that cannot be compared (shown to the user)
};

namespace recordsearch {

// The offered fields of a dataset: those written to its table, each
// followed by the look-up fields that show a name for it.
QList<SearchField> fieldsOf(const fb::Dataset &ds);
// The offered fields of a table or view as the database describes it
// (labels from `labelsFrom` when it has the field).
QList<SearchField> fieldsOfTable(fb::Attachment &db, fb::Transaction &tr, const QString &table,
                                 const fb::Dataset *labelsFrom = nullptr);
// The program's look-up fields of a table (they name codes of other tables).
QList<SearchField> lookupFieldsOf(const QString &table);
// Result column name of a field ("X_" + name).
inline QString resultColumn(const QString &field) { return QStringLiteral("X_") + field; }
RecordSearchStatement build(const RecordSearchRequest &request);
// A column of the calendar's yyyymmdd dates; a column of numbers.
bool isDateField(const SearchField &field);
bool isNumberField(const SearchField &field);
// How a result column shows its values: dates (the calendar's integers) as
// yyyy/mm/dd, amounts with separators; an empty function for plain text.
std::function<QString(const QVariant &)> displayOf(const SearchField &field);
// A typed number (Persian or Arabic digits, separators) exactly; nullopt when it is none.
std::optional<fb::Decimal> typedNumber(const QString &text);
// The refusal of a condition whose value is not a number.
QString notANumberText(const SearchField &field);

} // namespace recordsearch
