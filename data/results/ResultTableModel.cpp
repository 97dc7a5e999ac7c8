/*
 * Presents a result table to Qt views as a flat, read-only grid. A cell request goes through
 * tableRow() and tableColumn(), which turn grid positions into table positions or -1, and then
 * reads the table in place. The row count is held in rows_ and taken again when columns are chosen
 * or the table announces a change. Between the table's two change notices the model reports no
 * rows.
 */
#include "data/results/ResultTableModel.h"

#include "shell/Money.h"
#include "shell/PersianDate.h"

namespace results {

QString resultCellText(const ResultTable &table, int row, int column)
{
    if (table.isNull(row, column))
        return {};
    const ResultColumn &info = table.column(column);
    switch (info.kind) {
    case ColumnKind::Text: return table.text(row, column);
    case ColumnKind::Date: return FormatDateInt(table.date(row, column));
    case ColumnKind::Integer: return QString::number(table.intValue(row, column));
    case ColumnKind::Amount: {
        const qint64 units = table.amountUnits(row, column);
        if (info.scale == ResultTable::AmountScale)
            return Money::fromCents(units).toText();
        // The part after the semicolon formats negatives. Scale 3 builds "#,##0.###;(#,##0.###)"
        // and scale 0 builds "#,##0;(#,##0)".
        QString pattern = QStringLiteral("#,##0");
        if (info.scale > 0)
            pattern += QLatin1Char('.') + QString(info.scale, QLatin1Char('#'));
        return FormatScaledNumber(units, info.scale, pattern + QLatin1Char(';') + QLatin1Char('(') + pattern
                                                         + QLatin1Char(')'));
    }
    }
    return {};
}

// The table is held by reference and must outlive the model, whose destructor still calls it.
ResultTableModel::ResultTableModel(ResultTable &table, QObject *parent)
    : QAbstractTableModel(parent), table_(table), rows_(table.viewRowCount())
{
    table_.addListener(this);
}

ResultTableModel::~ResultTableModel() { table_.removeListener(this); }

void ResultTableModel::setColumns(const QList<int> &columns)
{
    beginResetModel();
    columns_ = columns;
    rows_ = table_.viewRowCount();
    endResetModel();
}

int ResultTableModel::tableColumn(int modelColumn) const
{
    if (modelColumn < 0 || modelColumn >= columnCount())
        return -1;
    return columns_.isEmpty() ? modelColumn : columns_[modelColumn];
}

int ResultTableModel::tableRow(int modelRow) const
{
    // Appends and sets can change the table before it announces them, so both counts are checked:
    // with rows_ at 10 and a view now of 8, model row 9 gives -1.
    if (resetting_ || modelRow < 0 || modelRow >= rows_ || modelRow >= table_.viewRowCount())
        return -1;
    return table_.viewRow(modelRow);
}

int ResultTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || resetting_ ? 0 : rows_;
}

int ResultTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return columns_.isEmpty() ? table_.columnCount() : int(columns_.size());
}

QVariant ResultTableModel::data(const QModelIndex &index, int role) const
{
    const int row = tableRow(index.row());
    const int column = tableColumn(index.column());
    // setColumns() stores its list unchecked, so a chosen column may lie outside the table.
    if (row < 0 || column < 0 || column >= table_.columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: return resultCellText(table_, row, column);
    case Qt::EditRole:
    case TypedValueRole: return table_.value(row, column);
    case ExactAmountRole:
        if (table_.column(column).kind != ColumnKind::Amount)
            return {};
        return QVariant::fromValue(table_.amount(row, column));
    case TableRowRole: return row;
    default: return {};
    }
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const int column = tableColumn(section);
    if (column < 0 || column >= table_.columnCount())
        return {};
    const ResultColumn &info = table_.column(column);
    return info.caption.isEmpty() ? info.name : info.caption;
}

void ResultTableModel::resultTableAboutToChange()
{
    if (resetting_)
        return;
    // The reset begins before the flag is set, so slots run by it still see the old row count.
    beginResetModel();
    resetting_ = true;
}

void ResultTableModel::resultTableChanged()
{
    if (!resetting_)
        return;
    // The flag and the count must be current before endResetModel(), because views ask for rows
    // again while it runs.
    resetting_ = false;
    rows_ = table_.viewRowCount();
    endResetModel();
}

} // namespace results
