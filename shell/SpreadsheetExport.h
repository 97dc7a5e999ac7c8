#pragma once
// The main window's spreadsheet items: the active window's grid, every row,
// to an .xlsx workbook with a right-to-left sheet and numbers as number cells.
#include "shell/TableExport.h"

class PelGrid;
class QTreeView;
class QWidget;

namespace spreadsheetexport {

// The grid of a window that is exported: the grid holding the focus, else
// the window's first visible grid; nullptr when it has none.
PelGrid *gridOf(QWidget *window);
// Every row of the grid in its visible columns, then the hidden columns of
// the fields its window holds (the grid's property "heldFields", a list of
// field names). Exact numbers the data layer keeps in its own type (amounts)
// go out as numbers too.
ExportTable tableOfGrid(const PelGrid *grid);
// Every node of a tree, each parent before its children, folded branches
// too; the first column's texts indented by their depth.
ExportTable tableOfTree(const QTreeView *tree);
// The caption of the window a grid or tree is on (its child window's, not the main window's).
QString headerOf(const QWidget *view);
// The sheet: the window's caption in row 1, the column titles in row 2, the
// rows from row 3 and the sums of the amount columns under them.
bool exportGrid(const PelGrid *grid, const QString &path, QString *error = nullptr);

// Where the main window's items send the grid: a new workbook opened in the
// desktop's spreadsheet program, a new workbook written where the user says,
// or a new sheet of the workbook this session exported last.
enum class ExportTarget { NewApplication, NewWorkbook, NewWorksheet };

// The workbook this session exported last, with its sheets, so that a new
// sheet can be added: the file is written again whole, its earlier sheets first.
class ExportedWorkbook {
public:
    static ExportedWorkbook &session();
    // A new workbook of one sheet at `path`; it becomes the session's last.
    bool writeNew(const QString &path, const QString &sheetName, const ExportTable &table, QString *error = nullptr);
    // Adds a sheet to the last workbook; false with `error` empty when there is none.
    bool addSheet(const QString &sheetName, const ExportTable &table, QString *error = nullptr);
    // The last workbook's file; empty when none was written or it is gone.
    QString path() const;
    QStringList sheetNames() const;
    void forget();

private:
    QString m_path;
    QList<XlsxSheet> m_sheets;
};

// A new file for the spreadsheet program: the working folder's Excel/ folder,
// named by the time.
QString newApplicationFile();
// Opens the file with the desktop's default program (xdg-open); false when the
// desktop has none for a workbook.
bool openWithDesktop(const QString &path);

} // namespace spreadsheetexport
