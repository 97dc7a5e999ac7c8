#pragma once
#include <QAbstractTableModel>
#include <QStringList>

namespace fb {

class Dataset;

// Puts any dataset under a QTableView: one row per visible record, one
// column per field (or per chosen field). Display text: Decimals exactly
// with their scale, NULL blank; the edit role gives the typed value.
// Editing a cell starts an edit of that record (moving to it first) and
// sets the value; the dataset posts it when it moves to another record or
// when its owner posts. Headers are the fields' labels.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset &dataset, QObject *parent = nullptr);
    ~DatasetModel() override;

    // Shows only these fields, in this order (empty: all).
    void setColumns(const QStringList &fields);
    Dataset &dataset() const { return ds_; }
    // Field index of a model column, -1 when out of range.
    int fieldOfColumn(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // setData() was refused (a value that does not fit the field, or an
    // event that aborted the edit); the dataset is unchanged.
    void editFailed(const QString &reason);

private:
    void onChange(int kind, int row);
    QList<int> visibleFields() const;

    Dataset &ds_;
    QStringList columns_;
    int observer_ = 0;
};

// Text of a field value for display: exact decimals, ISO dates, blank NULL.
QString displayText(const QVariant &value);

} // namespace fb
