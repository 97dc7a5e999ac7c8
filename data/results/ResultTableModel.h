#pragma once
#include "data/results/ResultTable.h"

#include <QAbstractTableModel>
#include <QList>

namespace results {

// A grid's view of a result table: one row per view row of the table (its
// filter and sort order), one column per table column or per chosen column.
// Reads the table in place; nothing is copied. Read-only. The grid sees the
// rows the table had when it last announced a change (see ResultTable).
//
// Roles: display text (amounts with thousands separators and negatives in
// parentheses, dates yyyy/mm/dd, NULL blank); the edit role and
// TypedValueRole give the typed value; ExactAmountRole gives an Amount cell
// as fb::Decimal (a NULL amount as 0), nothing for other columns.
class ResultTableModel : public QAbstractTableModel, private ResultTableListener {
    Q_OBJECT
public:
    enum Role {
        ExactAmountRole = Qt::UserRole + 101,
        TypedValueRole,
        TableRowRole, // the table row behind a grid row
    };

    explicit ResultTableModel(ResultTable &table, QObject *parent = nullptr);
    ~ResultTableModel() override;

    ResultTable &table() const { return table_; }
    // Shows only these table columns, in this order (empty: all).
    void setColumns(const QList<int> &columns);
    // Table column of a model column, -1 when out of range.
    int tableColumn(int modelColumn) const;
    // Table row of a model row, -1 when out of range.
    int tableRow(int modelRow) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void resultTableAboutToChange() override;
    void resultTableChanged() override;

    ResultTable &table_;
    QList<int> columns_;
    int rows_ = 0; // the view's row count when the grid was last told
    bool resetting_ = false;
};

// Display text of one cell (see ResultTableModel).
QString resultCellText(const ResultTable &table, int row, int column);

} // namespace results
