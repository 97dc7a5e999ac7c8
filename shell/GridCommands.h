#pragma once
#include <QString>

#include <functional>

class QMenu;
class QObject;
class PelGrid;

// The grid commands the windows call with their grid (the sender), as the
// main window offers them: ordering by the sort markers, applying the filter
// row and the grid popup's clipboard and export items. Each does nothing
// when the sender is not one of the program's grids.
namespace gridcommands {

// Refuse a grid without a dataset with "جدول غير فعال است." and the silent abort.
void SortClientDataset(QObject *sender, const QString &fixedFirstField = {});
void sortByMarkers(QObject *sender, const QString &fixedFirstField = {});
void SortVirtualTable(QObject *sender);
// A cell that cannot be used is reported and the grid keeps its filter.
void applyFilterRow(QObject *sender);

void cutSelectedCells(QObject *sender);
void copySelectedCells(QObject *sender);
void pasteCells(QObject *sender);
void deleteSelectedCells(QObject *sender);
void selectAllCells(QObject *sender);
// Save dialog ("file1", the five kinds), then the export.
void saveSelectedCells(QObject *sender);
// The export after the dialog: the chosen name completed with the kind's
// extension; returns the file written (empty on failure, after a message).
QString saveSelectionAs(PelGrid *grid, const QString &chosenName, int kindIndex);

// The grid popup's «ويرايش» submenu, as every grid offers it: cut, copy,
// paste, delete, select all, a separator and "Save selection as ...", named
// ppmCut1 … ppmSaveSelection1. Choosing one calls `run` with its command.
enum class EditCommand { Cut, Copy, Paste, Delete, SelectAll, SaveSelection };
QMenu *addEditSubmenu(QMenu *popup, const QString &objectName, std::function<void(EditCommand)> run);

} // namespace gridcommands
