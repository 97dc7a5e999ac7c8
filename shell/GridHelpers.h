#pragma once
#include "shell/PelGrid.h"
#include "shell/TableExport.h"

#include <QStyledItemDelegate>

class QTableView;

// Shared operations that windows run on their grids: ordering by the sort
// markers, turning the filter row into the grid's filter, the current-row
// colours of plain grids, the clipboard commands and the export of the
// selection. None keeps state between calls.
namespace gridhelpers {

// "جدول غير فعال است.": a grid with no dataset cannot be ordered.
QString inactiveTableMessage();

// Orders the grid by its markers after an optional fixed first field,
// ascending. False (and nothing changes) when the grid has no dataset.
// The three forms differ only in the order text they give back:
bool sortClientDataset(PelGrid *grid, const QString &fixedFirstField,
                       QString *indexFields = nullptr, QString *descendingFields = nullptr);
bool sortByMarkers(PelGrid *grid, const QString &fixedFirstField, QString *orderText = nullptr);
// Never refuses; returns the order text ("KCOD Asc ;NAME Desc").
QString sortVirtualTable(PelGrid *grid);

// Builds the filter from the grid's filter row and applies it (an empty
// filter switches filtering off). Returns what was applied; when a cell
// cannot be used the filter stays as it was and `error` is set.
GridFilter applyFilter(PelGrid *grid);

// Cells of the current row, and fixed or selected cells, are painted in the
// highlight colours; the focused cell pale cyan with black text.
class CurrentRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    static QColor focusedCellColour() { return QColor(0xAA, 0xFF, 0xFF); }
};
void installCurrentRowColours(QTableView *view);

// Clipboard commands of a grid's popup menu. Each runs only when the grid
// offers it (edit actions) and it is possible now.
bool canCopy(const PelGrid *grid);
bool canCut(const PelGrid *grid);
bool canPaste(const PelGrid *grid);
bool canDelete(const PelGrid *grid);
bool canSelectAll(const PelGrid *grid);
void copySelection(PelGrid *grid);   // tab-separated text of the selected rows
void cutSelection(PelGrid *grid);
int pasteClipboard(PelGrid *grid);   // cells written
int deleteSelection(PelGrid *grid);  // rows deleted
void selectAll(PelGrid *grid);

// Visible columns (in grid order) of the given proxy rows.
ExportTable tableOf(const PelGrid *grid, const QList<int> &rows);
// The given source columns, in that order, of the given proxy rows.
ExportTable tableOf(const PelGrid *grid, const QList<int> &rows, const QList<int> &columns);
// The selected rows (all rows when none is selected) to a file.
bool exportSelection(const PelGrid *grid, const QString &path, ExportKind kind, QString *error = nullptr);

} // namespace gridhelpers
