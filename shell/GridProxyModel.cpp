#include "shell/GridProxyModel.h"

#include <QCollator>

GridProxyModel::GridProxyModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(false);
}

QString GridProxyModel::fieldOfSourceColumn(int column) const
{
    QAbstractItemModel *m = sourceModel();
    if (!m)
        return {};
    const QString f = m->headerData(column, Qt::Horizontal, Qt::UserRole).toString();
    return f.isEmpty() ? m->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : f;
}

int GridProxyModel::sourceColumnOfField(const QString &field) const
{
    QAbstractItemModel *m = sourceModel();
    if (!m)
        return -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (fieldOfSourceColumn(c).compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void GridProxyModel::setSortKeys(const SortKeys &keys)
{
    m_keys = keys;
    m_resolved.clear();
    for (const SortKey &k : keys) {
        const int c = sourceColumnOfField(k.field);
        if (c >= 0)
            m_resolved.append({c, k.descending});
    }
    if (m_resolved.isEmpty())
        sort(-1); // the model's own order
    else
        sort(0, Qt::AscendingOrder);
    invalidate();
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void GridProxyModel::setColumnTitle(int column, const QString &title)
{
    m_titles[column] = title;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant GridProxyModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || !sourceModel())
        return QSortFilterProxyModel::headerData(section, o, role);
    const int src = section; // this proxy keeps every column in place
    if (role == Qt::UserRole)
        return fieldOfSourceColumn(src);
    if (role != Qt::DisplayRole)
        return QSortFilterProxyModel::headerData(section, o, role);
    QString title = m_titles.value(src);
    if (title.isEmpty())
        title = QSortFilterProxyModel::headerData(section, o, role).toString();
    // Sort markers: an arrow per marked column, numbered when several are marked.
    const QString field = fieldOfSourceColumn(src);
    for (int i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i].field.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        title += m_keys[i].descending ? QStringLiteral(" ▼") : QStringLiteral(" ▲");
        if (m_keys.size() > 1)
            title += QString::number(i + 1);
        break;
    }
    return title;
}

void GridProxyModel::setGridFilter(const GridFilter &filter)
{
    m_filter = filter;
    m_filterColumns.clear();
    for (const FilterCondition &c : m_filter.conditions)
        m_filterColumns << sourceColumnOfField(c.field);
    invalidateFilter();
}

static int compareCells(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
        static const QCollator collator{QLocale(QLocale::Persian, QLocale::Iran)};
        const int c = collator.compare(a.toString(), b.toString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const int c = gridfilter::compareDecimalText(gridfilter::decimalTextOf(a), gridfilter::decimalTextOf(b));
    if (c != 2)
        return c;
    const auto o = QVariant::compare(a, b);
    return o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
}

bool GridProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    QAbstractItemModel *m = sourceModel();
    for (const ResolvedKey &k : m_resolved) {
        const QVariant a = m->index(left.row(), k.column, left.parent()).data(Qt::EditRole);
        const QVariant b = m->index(right.row(), k.column, right.parent()).data(Qt::EditRole);
        const int c = compareCells(a, b);
        if (c != 0)
            return k.descending ? c > 0 : c < 0;
    }
    return left.row() < right.row(); // equal keys keep the model's order
}

bool GridProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    QAbstractItemModel *m = sourceModel();
    for (int i = 0; i < m_filter.conditions.size(); ++i) {
        const int col = m_filterColumns.value(i, -1);
        if (col < 0)
            continue;
        if (!gridfilter::matches(m_filter.conditions[i], m->index(sourceRow, col, sourceParent).data(Qt::EditRole)))
            return false;
    }
    return true;
}
