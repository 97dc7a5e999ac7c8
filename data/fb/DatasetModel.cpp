/*
 * Adapts a Dataset to Qt's table model interface without keeping a copy of any row: cell text,
 * counts and headers are read from the dataset on request. Model columns go through
 * visibleFields() and fieldOfColumn() to become field indexes, while model rows are passed on as
 * the dataset's own row numbers. Edits travel the other way through setData(), which positions the
 * dataset, opens an edit and sets the value. Changes come back through an observer registered for
 * the model's lifetime, and onChange() turns them into Qt signals.
 */
#include "data/fb/DatasetModel.h"

#include "data/fb/Dataset.h"
#include "shell/ColumnText.h"
#include "shell/PelGridCellDelegate.h"

namespace fb {

QString displayText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    // Decimal is not a built-in Qt type with a constant id, so it is tested here and not as a case
    // of the switch below.
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toString();
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QByteArray:
        return QStringLiteral("(%1 bytes)").arg(value.toByteArray().size());
    default:
        return value.toString();
    }
}

DatasetModel::DatasetModel(Dataset &dataset, QObject *parent) : QAbstractTableModel(parent), ds_(dataset)
{
    observer_ = ds_.addObserver([this](const DatasetChange &c) { onChange(int(c.kind), c.row); });
}

DatasetModel::~DatasetModel()
{
    // The observer captures this model, so it must go before the model does. The call also means
    // that the dataset has to outlive the model.
    ds_.removeObserver(observer_);
}

void DatasetModel::setColumns(const QStringList &fields)
{
    beginResetModel();
    columns_ = fields;
    endResetModel();
}

QList<int> DatasetModel::visibleFields() const
{
    QList<int> out;
    if (columns_.isEmpty()) {
        for (int i = 0; i < ds_.fieldCount(); ++i)
            out << i;
        return out;
    }
    // Names the dataset does not know are skipped and later columns move up: with A, X, B chosen
    // and X unknown, model column 1 is B.
    for (const QString &c : columns_)
        if (const int i = ds_.fieldIndex(c); i >= 0)
            out << i;
    return out;
}

int DatasetModel::fieldOfColumn(int column) const
{
    const QList<int> f = visibleFields();
    return column >= 0 && column < f.size() ? f[column] : -1;
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() || !ds_.isOpen() ? 0 : ds_.recordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !ds_.isOpen() ? 0 : int(visibleFields().size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    const int f = fieldOfColumn(index.column());
    if (!index.isValid() || f < 0)
        return {};
    const QVariant v = ds_.valueAt(index.row(), f);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(v);
    case Qt::EditRole:
        return v;
    case PelGridCellDelegate::MaxLengthRole:
        return ds_.fieldDef(f).maxLength > 0 ? QVariant(ds_.fieldDef(f).maxLength) : QVariant();
    case Qt::TextAlignmentRole: {
        const ColumnType t = ds_.fieldDef(f).type;
        const bool number = t == ColumnType::SmallInt || t == ColumnType::Integer || t == ColumnType::BigInt
            || t == ColumnType::Numeric || t == ColumnType::Float || t == ColumnType::Double;
        return QVariant::fromValue(Qt::Alignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeading | Qt::AlignVCenter));
    }
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole && !(role == Qt::UserRole && orientation == Qt::Horizontal))
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const int f = fieldOfColumn(section);
    if (f < 0)
        return {};
    // The grid names its columns by the user role: the field's own name.
    return role == Qt::UserRole ? QVariant(ds_.fieldDef(f).name) : QVariant(ds_.fieldDef(f).label);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    const int f = fieldOfColumn(index.column());
    if (f >= 0 && !ds_.fieldDef(f).readOnly)
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int f = fieldOfColumn(index.column());
    if (role != Qt::EditRole || f < 0 || ds_.fieldDef(f).readOnly)
        return false;
    // Exceptions must not cross Qt's event handling: report and refuse.
    try {
        // The move is skipped on the current row so that a second cell of the same record joins
        // the edit already open; Dataset::Impl::moveCurrent() calls checkBrowseMode() before it
        // compares rows.
        if (ds_.recNo() != index.row())
            ds_.moveTo(index.row());
        // In any other state, such as Insert for a new row, the value joins the change in
        // progress.
        if (ds_.state() == DatasetState::Browse)
            ds_.edit();
        // Text pasted into a cell is cut to the column's length, as a typed one is.
        const int limit = ds_.fieldDef(f).maxLength;
        // A limit of 0 means no cut, and values that are not strings pass through whole.
        if (limit > 0 && value.typeId() == QMetaType::QString && ColumnText::length(value.toString()) > limit)
            ds_.setValue(f, ColumnText::left(value.toString(), limit));
        else
            ds_.setValue(f, value);
        return true;
    } catch (const Abort &) {
        // An abort carries no message, so listeners get an empty reason; other exceptions pass on
        // their text.
        emit editFailed(QString());
    } catch (const std::exception &e) {
        emit editFailed(QString::fromUtf8(e.what()));
    }
    return false;
}

void DatasetModel::onChange(int kind, int row)
{
    switch (DatasetChange::Kind(kind)) {
    case DatasetChange::RowChanged:
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        else if (row < 0 && rowCount() > 0) // a row whose number is not known yet
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        break;
    case DatasetChange::Reset:
        beginResetModel();
        endResetModel();
        break;
    // A move of the current row alters no cell, so CurrentChanged emits nothing here.
    default:
        break;
    }
}

} // namespace fb
