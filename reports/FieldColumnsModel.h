#pragma once
// A grid model whose columns are named fields of a result table: the field
// name is the header's Qt::UserRole (how grids, layouts and filters know a
// column) and the caption its title, which the windows may change.
#include <QAbstractTableModel>
#include <QStringList>

class FieldColumnsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    FieldColumnsModel(const QStringList &fields, const QStringList &captions, QObject *parent);

    void setCaption(int field, const QString &caption);
    QString caption(int field) const { return m_captions.value(field); }

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    QStringList m_fields;
    QStringList m_captions;
};
