#pragma once
// The in-memory result table of a report: what a report build fills from its
// aggregate queries and what the report grid and the print engine read. It is
// rebuilt from nothing by every build and never written back.
//
// Values are kept by column in their own type, not as a QVariant per cell:
//   Integer  qint64
//   Amount   qint64 units at the column's scale (2: hundredths), read as
//            fb::Decimal; never a double
//   Text     QString
//   Date     the calendar's yyyymmdd integer
// Every cell may also be NULL (a new row is all NULL).
//
// Rows keep the order they were appended in; a key index finds a row by the
// values of chosen key columns, and a view (a filter and a sort order) lists
// the rows a grid shows without moving or copying them.
#include "data/fb/Decimal.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace results {

enum class ColumnKind { Integer, Amount, Text, Date };

struct ResultColumn {
    QString name;     // how code finds the column (case-insensitive)
    ColumnKind kind = ColumnKind::Integer;
    int scale = 0;    // digits after the point (Amount only)
    QString caption;  // grid header; the name when empty
};

// One part of a sort order.
struct SortKey {
    int column = 0;
    bool descending = false;
};

// Told when the rows or the view of a table change (see ResultTableModel).
class ResultTableListener {
public:
    virtual ~ResultTableListener() = default;
    virtual void resultTableAboutToChange() = 0;
    virtual void resultTableChanged() = 0;
};

class ResultTable {
public:
    static constexpr int AmountScale = 2; // NUMERIC(18,2)

    ResultTable();
    ~ResultTable();
    ResultTable(const ResultTable &) = delete;
    ResultTable &operator=(const ResultTable &) = delete;

    // ---- Columns ---------------------------------------------------------
    // Adds a column (only while the table has no rows); returns its index.
    // Throws std::logic_error for a repeated name or when rows exist.
    int addColumn(const QString &name, ColumnKind kind, const QString &caption = {});
    int addAmountColumn(const QString &name, const QString &caption = {}, int scale = AmountScale);
    int columnCount() const;
    const ResultColumn &column(int column) const;
    int columnIndex(const QString &name) const; // -1 when absent
    // As columnIndex, throwing std::out_of_range when absent.
    int requireColumn(const QString &name) const;
    void setCaption(int column, const QString &caption);

    // ---- Rows ------------------------------------------------------------
    int rowCount() const;
    // A new row, every cell NULL; returns its index.
    int appendRow();
    // Reserves room for this many rows (a build that knows its size).
    void reserve(int rows);
    void removeRow(int row);
    // Drops every row (the columns stay), the key index and the view with it.
    void clear();

    bool isNull(int row, int column) const;
    void setNull(int row, int column);
    void setInt(int row, int column, qint64 value);          // Integer
    void setDate(int row, int column, qint64 yyyymmdd);      // Date
    void setText(int row, int column, const QString &value); // Text
    // Amount: rescaled exactly to the column's scale; throws
    // std::overflow_error when a value has more decimals than the column keeps
    // or does not fit.
    void setAmount(int row, int column, const fb::Decimal &value);
    void setAmountUnits(int row, int column, qint64 units); // already at the column's scale
    // Adds to an amount (NULL counts as 0); throws std::overflow_error on overflow.
    void addAmount(int row, int column, const fb::Decimal &value);
    // Sets any kind of column from a typed value (int/qlonglong, fb::Decimal,
    // QString, a yyyymmdd integer); an invalid variant sets NULL. Throws
    // std::invalid_argument for a value that does not fit the column.
    void setValue(int row, int column, const QVariant &value);

    qint64 intValue(int row, int column) const;  // Integer, Date, Amount units; NULL gives 0
    qint64 date(int row, int column) const;      // Date; NULL gives 0
    fb::Decimal amount(int row, int column) const; // Amount; NULL gives 0 at the column's scale
    qint64 amountUnits(int row, int column) const;
    QString text(int row, int column) const;     // Text; NULL gives empty text
    // The typed value: qlonglong (Integer, Date), fb::Decimal (Amount),
    // QString (Text); an invalid variant for NULL.
    QVariant value(int row, int column) const;

    // ---- Key index -------------------------------------------------------
    // The columns that make a row's key. The index is kept up to date by
    // findRow(), findOrAppendRow() and the setters; the first row with a key
    // wins when several share it.
    void setKeyColumns(const std::vector<int> &columns);
    const std::vector<int> &keyColumns() const;
    // Row whose key columns hold these values (one per key column, typed as
    // for setValue; an invalid variant matches NULL); -1 when none.
    int findRow(const QVariantList &key) const;
    // As findRow, appending a row with these key values when there is none.
    int findOrAppendRow(const QVariantList &key, bool *appended = nullptr);

    // ---- View: filter and sort order --------------------------------------
    using RowFilter = std::function<bool(const ResultTable &table, int row)>;
    // Rows for which the filter is false are left out of the view (not
    // removed). An empty filter shows every row.
    void setFilter(RowFilter filter);
    bool hasFilter() const;
    // The order of the view; NULL sorts before any value; equal keys keep
    // the append order. Empty: append order.
    void setSortOrder(const std::vector<SortKey> &order);
    const std::vector<SortKey> &sortOrder() const;
    int viewRowCount() const;
    int viewRow(int position) const;     // table row at a view position
    int viewPosition(int row) const;     // view position of a table row, -1 when filtered out

    // ---- Change notices --------------------------------------------------
    // Bracket a build (many appends and sets) so that a grid is told once,
    // at the end. Brackets nest. Outside a bracket, clear(), removeRow(),
    // the filter and the sort order tell listeners at once; appends and sets
    // are told by the closing endUpdate() or by notifyChanged().
    void beginUpdate();
    void endUpdate();
    void notifyChanged();
    void addListener(ResultTableListener *listener);
    void removeListener(ResultTableListener *listener);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Runs beginUpdate() now and endUpdate() at the end of the scope, also when
// an exception leaves it.
class ResultTableUpdate {
public:
    explicit ResultTableUpdate(ResultTable &table) : table_(table) { table_.beginUpdate(); }
    ~ResultTableUpdate() { table_.endUpdate(); }
    ResultTableUpdate(const ResultTableUpdate &) = delete;
    ResultTableUpdate &operator=(const ResultTableUpdate &) = delete;

private:
    ResultTable &table_;
};

} // namespace results
