#pragma once
#include <QList>
#include <QString>
#include <QVariant>

// The filter row of a grid. The text typed into a column's filter cell is
// parsed into one condition on that column; the conditions are evaluated on
// the rows the grid holds. Typed text never becomes query text: the text form
// below is only what the grid shows as its filter.

enum class FilterOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Contains, NotContains };

// What the user typed into one column's filter cell.
struct FilterCell {
    QString field;     // the column's field name
    QString typed;     // the text as typed
    bool isString = false;
};

// The typed text split into its first operator and value (a bare value is
// an equality); value is empty when nothing but blanks or an operator was typed.
struct ParsedFilterText {
    FilterOp op = FilterOp::Equal;
    QString value;
};

struct FilterCondition {
    enum Kind { IsNull, Compare, TextMatch };
    Kind kind = Compare;
    QString field;
    FilterOp op = FilterOp::Equal; // for Compare
    QString value;                  // Compare: the value; TextMatch: the value for equality
    QString pattern;                // TextMatch: the value with every "%" removed (contained text)
    QString text;                   // the condition as shown, e.g. "BEDH>1000"
};

struct GridFilter {
    QList<FilterCondition> conditions;
    QString error;                  // non-empty when a cell cannot be used (Persian message)
    QString errorField;
    bool isEmpty() const { return conditions.isEmpty(); }
    // The conditions joined with " And " (empty for none).
    QString text() const;
};

namespace gridfilter {

ParsedFilterText parseTyped(const QString &typed);

// One condition per column with something typed, in column order:
//  - "null" in any letter case: the field is null;
//  - a string column: the field contains the value (percent signs removed) or equals it;
//  - another column: the field compared with the value by the typed operator.
// A non-string column whose value is not a number (dates may be typed
// yyyy/mm/dd, amounts with thousands separators) gives an error.
GridFilter build(const QList<FilterCell> &cells);

// Whether a cell value passes one condition.
bool matches(const FilterCondition &c, const QVariant &cell);

// Exact comparison of two decimal numbers written as text ("-12,500.50");
// returns -1, 0 or 1, or std::nullopt-like 2 when one of them is not a number.
int compareDecimalText(const QString &a, const QString &b);
// The canonical decimal text of a cell value (integers as they are, doubles
// at 15 significant digits so that binary noise does not count).
QString decimalTextOf(const QVariant &v);

} // namespace gridfilter
