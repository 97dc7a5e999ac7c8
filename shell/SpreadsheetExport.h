#pragma once
// The main window's spreadsheet items: the active window's grid, every row,
// to an .xlsx workbook with a right-to-left sheet and numbers as number cells.
#include "shell/TableExport.h"

class PelGrid;
class QWidget;

namespace spreadsheetexport {

// The grid of a window that is exported: the grid holding the focus, else
// the window's first visible grid; nullptr when it has none.
PelGrid *gridOf(QWidget *window);
// Every row of the grid in its visible columns. Exact numbers the data layer
// keeps in its own type (amounts) go out as numbers too.
ExportTable tableOfGrid(const PelGrid *grid);
// The caption of the window the grid is on (its child window's, not the main window's).
QString headerOf(const PelGrid *grid);
// The sheet: the window's caption in row 1, the column titles in row 2, the
// rows from row 3 and the sums of the amount columns under them.
bool exportGrid(const PelGrid *grid, const QString &path, QString *error = nullptr);

} // namespace spreadsheetexport
