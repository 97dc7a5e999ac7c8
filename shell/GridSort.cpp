/*
 * Sort state is one ordered list in which position is priority and a field name, compared without
 * case, occurs once. click() works out the next mark and leaves the change to set(), and marker()
 * reads the list back. The gridsort functions keep no state: they turn such a list into text or
 * put a field in front of it.
 */
#include "shell/GridSort.h"

void SortMarkers::click(const QString &field, bool add)
{
    // Read before the list is cleared, otherwise a plain click on an Up column would find no mark
    // and could not turn it Down.
    const SortMarker was = marker(field);
    const SortMarker next = was == SortMarker::Up ? SortMarker::Down : SortMarker::Up;
    if (!add)
        m_keys.clear();
    set(field, next);
}

void SortMarkers::set(const QString &field, SortMarker marker)
{
    for (int i = 0; i < m_keys.size(); ++i) {
        // A marked column changes in place and so keeps its priority: A Asc, B Asc becomes A Desc,
        // B Asc when A is flipped.
        if (m_keys[i].field.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        if (marker == SortMarker::None)
            m_keys.removeAt(i);
        else
            m_keys[i].descending = marker == SortMarker::Down;
        // Leaving here also keeps the loop from going on with indexes that removeAt() has shifted.
        return;
    }
    if (marker != SortMarker::None)
        m_keys.append({field, marker == SortMarker::Down});
}

SortMarker SortMarkers::marker(const QString &field) const
{
    for (const SortKey &k : m_keys)
        if (k.field.compare(field, Qt::CaseInsensitive) == 0)
            return k.descending ? SortMarker::Down : SortMarker::Up;
    return SortMarker::None;
}

namespace gridsort {

QString virtualTableText(const SortKeys &keys)
{
    QStringList items;
    for (const SortKey &k : keys)
        items << k.field + (k.descending ? QStringLiteral(" Desc") : QStringLiteral(" Asc"));
    return items.join(QStringLiteral(" ;"));
}

SortKeys withFixedFirst(const SortKeys &keys, const QString &fixedFirstField)
{
    if (fixedFirstField.isEmpty())
        return keys;
    SortKeys all{{fixedFirstField, false}};
    all += keys;
    return all;
}

QString indexFieldList(const SortKeys &keys)
{
    QStringList f;
    for (const SortKey &k : keys)
        f << k.field;
    return f.join(QStringLiteral("; "));
}

QString indexDescendingList(const SortKeys &keys)
{
    QStringList f;
    for (const SortKey &k : keys)
        if (k.descending)
            f << k.field;
    return f.join(QStringLiteral("; "));
}

} // namespace gridsort
