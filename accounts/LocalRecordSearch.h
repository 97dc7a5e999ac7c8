#pragma once
// The search window over rows a working window holds in memory (a report's
// result grid): the same conditions and all-columns text as the database
// search, evaluated on the grid's rows, which stay where they are. Texts
// match literally with either form of yeh and kaf, as in the database.
#include "accounts/RecordSearch.h"

#include <QList>
#include <QSet>
#include <QSortFilterProxyModel>

class PelGrid;
class QAbstractItemModel;

struct LocalSearchOutcome {
    QList<int> rows; // source rows of the model that match, in order
    QString error;   // a value that cannot be compared (shown to the user)
};

namespace recordsearch {

// The fields of a grid's rows: one per column the grid shows, its type
// from its first value (text, or a number: amounts, codes, dates).
QList<SearchField> fieldsOfGrid(const PelGrid &grid);
// The rows of the grid's model the request holds for (its table, fiscal
// year and window filter do not apply to rows in memory).
LocalSearchOutcome matchRows(const RecordSearchRequest &request, const PelGrid &grid);

} // namespace recordsearch

// The found rows of a model, shown without copying them.
class MatchingRowsModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setRows(const QList<int> &rows);

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override;

private:
    QSet<int> m_rows;
};
