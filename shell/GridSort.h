#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Sort markers of a grid's column titles and the orders built from them.
// A grid keeps its marked columns in the order in which they were marked;
// the helpers below turn that list into the three order texts the program
// uses and into the key list the grid's proxy model sorts by.

enum class SortMarker { None, Up, Down };

struct SortKey {
    QString field;
    bool descending = false;
    bool operator==(const SortKey &o) const { return field == o.field && descending == o.descending; }
};
using SortKeys = QList<SortKey>;

// The marked columns of a grid, in marking order.
class SortMarkers {
public:
    // Click on a title: without `add` the column becomes the only marked one
    // (none/down -> up, up -> down); with `add` (Ctrl held) it is added at the
    // end of the list, or flipped when already marked.
    void click(const QString &field, bool add);
    void set(const QString &field, SortMarker marker);
    void clear() { m_keys.clear(); }
    SortMarker marker(const QString &field) const;
    const SortKeys &keys() const { return m_keys; }
    bool isEmpty() const { return m_keys.isEmpty(); }

private:
    SortKeys m_keys;
};

namespace gridsort {

// "KCOD Asc ;NAME Desc": every marked column with " Asc" or " Desc",
// separated by " ;". Empty for no markers (the natural order).
QString virtualTableText(const SortKeys &keys);

// The keys preceded by an optional fixed first field, ascending (the trial
// balance keeps its "NoPrint" rows apart this way).
SortKeys withFixedFirst(const SortKeys &keys, const QString &fixedFirstField);

// Index field list of an in-memory index: the fields joined by "; ".
QString indexFieldList(const SortKeys &keys);
// Its descending fields, joined by "; ".
QString indexDescendingList(const SortKeys &keys);

} // namespace gridsort
