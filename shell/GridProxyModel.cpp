/*
 * Sorts and filters a grid's rows without touching the model beneath. Setting sort keys resolves
 * field names to columns, reduces the key cells to comparable values in a cache, and then sorts;
 * the comparison reads that cache while it fits the rows and the cells themselves otherwise.
 * Setting a filter likewise resolves its fields once, and each row is then tested against the
 * conditions. Headers show the sort keys as arrows.
 */
#include "shell/GridProxyModel.h"

#include <cstdlib>

GridProxyModel::GridProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent), m_collator(QLocale(QLocale::Persian, QLocale::Iran))
{
    // With dynamic sorting off, editing a cell does not make its row jump away or vanish; order
    // and filter are applied again through setSortKeys and setGridFilter.
    setDynamicSortFilter(false);
    // Cached sort keys describe the rows as they were when sorted.
    const auto drop = [this] { m_cache.clear(); };
    // Dropping the cache is harmless to the order: lessThan then reads the cells directly, only
    // slower.
    connect(this, &QSortFilterProxyModel::sourceModelChanged, this, drop);
    connect(this, &QAbstractItemModel::modelReset, this, drop);
    connect(this, &QAbstractItemModel::rowsInserted, this, drop);
    connect(this, &QAbstractItemModel::rowsRemoved, this, drop);
    connect(this, &QAbstractItemModel::dataChanged, this, drop);
}

QString GridProxyModel::fieldOfSourceColumn(int column) const
{
    QAbstractItemModel *m = sourceModel();
    if (!m)
        return {};
    const QString f = m->headerData(column, Qt::Horizontal, Qt::UserRole).toString();
    return f.isEmpty() ? m->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : f;
}

// Letter case is ignored, and the first of several columns with the same field name wins.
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
    // The full list is kept for the header arrows, while m_resolved holds only the keys whose
    // field has a column.
    m_keys = keys;
    m_resolved.clear();
    for (const SortKey &k : keys) {
        const int c = sourceColumnOfField(k.field);
        if (c >= 0)
            m_resolved.append({c, k.descending});
    }
    if (m_resolved.isEmpty()) {
        m_cache.clear();
        sort(-1); // the model's own order
    } else {
        // The cache must be ready before sort, which calls lessThan. Column 0 and the ascending
        // order merely switch sorting on: lessThan picks the columns and directions itself, and a
        // descending sort here would reverse every key.
        buildCache();
        sort(0, Qt::AscendingOrder);
    }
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
    // The number is the key's place in the whole list. KCOD ascending and then NAME descending
    // show "▲1" and "▼2"; a lone key shows just its arrow.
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

// One column is stored per condition, -1 included, so both lists share an index. The columns stay
// as resolved here until the next call.
void GridProxyModel::setGridFilter(const GridFilter &filter)
{
    m_filter = filter;
    m_filterColumns.clear();
    for (const FilterCondition &c : m_filter.conditions)
        m_filterColumns << sourceColumnOfField(c.field);
    invalidateFilter();
}

// The type of the value decides, not its look: a text "10" stays text and sorts before "9", while
// the integers 9 and 10 sort as numbers. Null and invalid values keep type 0.
GridProxyModel::CellKey GridProxyModel::keyOf(const QVariant &v) const
{
    CellKey k;
    if (!v.isValid() || v.isNull())
        return k;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        k.type = 1;
        k.number = static_cast<long double>(v.toLongLong());
        return k;
    case QMetaType::QString:
        k.type = 2;
        k.text = m_collator.sortKey(v.toString());
        return k;
    default:
        break;
    }
    // Doubles and exact decimals: their decimal text, read at long-double precision.
    const QByteArray text = gridfilter::decimalTextOf(v).toLatin1();
    // The comparison with "0" serves only as a test: 2 means the text is not a number, and the
    // value is then ordered as text.
    if (gridfilter::compareDecimalText(QString::fromLatin1(text), QStringLiteral("0")) != 2) {
        k.type = 1;
        k.number = std::strtold(text.constData(), nullptr);
        return k;
    }
    k.type = 2;
    k.text = m_collator.sortKey(v.toString());
    return k;
}

// Types are compared first, so the text keys are dereferenced only when both cells are texts, for
// which keyOf has filled them.
int GridProxyModel::compareKeys(const CellKey &a, const CellKey &b)
{
    if (a.type != b.type)
        return a.type < b.type ? -1 : 1; // nulls first, numbers before texts
    if (a.type == 1)
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    if (a.type == 2) {
        const int c = a.text->compare(*b.text);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return 0;
}

// Covers all source rows, even those filtered out, because lessThan gets source indexes and looks
// rows up by them. Building a collation key is costly, so it is done once per cell rather than at
// each comparison.
void GridProxyModel::buildCache()
{
    m_cache.clear();
    QAbstractItemModel *m = sourceModel();
    if (!m)
        return;
    const int rows = m->rowCount();
    for (const ResolvedKey &k : m_resolved) {
        std::vector<CellKey> keys;
        keys.reserve(size_t(rows));
        for (int r = 0; r < rows; ++r)
            keys.push_back(keyOf(m->index(r, k.column).data(Qt::EditRole)));
        m_cache.push_back(std::move(keys));
    }
}

bool GridProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    QAbstractItemModel *m = sourceModel();
    // The cache counts only if it has a column for each resolved key and an entry for each source
    // row; otherwise the lookups below could go out of range.
    const bool cached = m_cache.size() == size_t(m_resolved.size()) && !m_cache.empty()
                        && m_cache.front().size() == size_t(m->rowCount());
    for (int i = 0; i < m_resolved.size(); ++i) {
        const ResolvedKey &k = m_resolved[i];
        const int c = cached ? compareKeys(m_cache[size_t(i)][size_t(left.row())], m_cache[size_t(i)][size_t(right.row())])
                             : compareKeys(keyOf(m->index(left.row(), k.column).data(Qt::EditRole)),
                                           keyOf(m->index(right.row(), k.column).data(Qt::EditRole)));
        // The first key that differs decides. With city ascending and amount descending, two rows
        // of one city with 500 and 200 give c = 1 on the amount, so 500 comes first.
        if (c != 0)
            return k.descending ? c > 0 : c < 0;
    }
    return left.row() < right.row(); // equal keys keep the model's order
}

// A row must pass all conditions. A condition whose field has no column is skipped, so it hides
// nothing.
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
