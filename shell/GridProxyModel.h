#pragma once
#include "shell/GridFilter.h"
#include "shell/GridSort.h"

#include <QCollator>
#include <QHash>
#include <QSortFilterProxyModel>
#include <optional>
#include <vector>

// The proxy between a grid and its dataset model: orders the rows by a list
// of keys (several columns, each up or down) and keeps the rows that pass the
// filter row's conditions. Nothing here reaches the database: the order and
// the filter act on the rows the model holds.
class GridProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GridProxyModel(QObject *parent = nullptr);

    // Field name of a source column: the header's Qt::UserRole text when the
    // model gives one, else its display text.
    QString fieldOfSourceColumn(int column) const;
    int sourceColumnOfField(const QString &field) const;

    // Empty keys restore the model's own order. Keys naming no column are skipped.
    void setSortKeys(const SortKeys &keys);
    const SortKeys &sortKeys() const { return m_keys; }

    // Title shown for a source column in place of the model's own.
    void setColumnTitle(int column, const QString &title);
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    void setGridFilter(const GridFilter &filter);
    const GridFilter &gridFilter() const { return m_filter; }
    bool isFiltered() const { return !m_filter.isEmpty(); }

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    struct ResolvedKey { int column; bool descending; };
    // A cell reduced once per sort to what orders it: nothing (null), a
    // number (exact for integers and decimals, doubles at 15 significant
    // digits) or a collation key.
    struct CellKey {
        int type = 0; // 0 null, 1 number, 2 text
        long double number = 0;
        std::optional<QCollatorSortKey> text;
    };
    CellKey keyOf(const QVariant &v) const;
    static int compareKeys(const CellKey &a, const CellKey &b);
    void buildCache();
    std::vector<std::vector<CellKey>> m_cache; // per sort key, per source row
    QCollator m_collator;
    QList<ResolvedKey> m_resolved;
    SortKeys m_keys;
    GridFilter m_filter;
    QList<int> m_filterColumns;
    QHash<int, QString> m_titles;
};
