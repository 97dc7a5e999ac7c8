// The search window over rows a working window holds in memory (a report's
// result grid): bound to the grid, searched where the rows are, and the
// found row made the grid's current one.
#include "accounts/LocalRecordSearch.h"
#include "accounts/RecordSearchWindow.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/NavigableDataset.h"
#include "shell/PelGrid.h"
#include "shell/SpreadsheetExport.h"

#include <QLineEdit>
#include <QTableView>

using namespace Qt::StringLiterals;

bool RecordSearchWindow::bindToGrid(const SearchStart &start)
{
    // A report's result: the rows of the window's grid, searched where they are.
    auto *rows = qobject_cast<NavigableDataset *>(start.navigatorSource);
    if (!rows || !rows->isClientDataset() || !rows->isOpen() || !start.window)
        return false;
    PelGrid *grid = start.window->findChild<PelGrid *>(u"DBGrid1"_s);
    if (!grid)
        grid = spreadsheetexport::gridOf(start.window);
    if (!grid || !grid->sourceModel())
        return false;
    m_fields = recordsearch::fieldsOfGrid(*grid);
    if (m_fields.isEmpty())
        return false;
    m_grid = grid;
    m_matching->setSourceModel(grid->sourceModel());
    m_matching->setRows({});
    resultGrid->setModel(m_matching);
    setProperty("searchSource", QVariant::fromValue<QObject *>(rows));
    fillFieldLists(start.focusedField);
    for (QLineEdit *e : {valueEdit1, valueEdit2, valueEdit3, EditAll})
        e->clear();
    fitValueBox(0);
    showResult(false);
    valueEdit1->setFocus();
    return true;
}

void RecordSearchWindow::searchGrid()
{
    showResult(false);
    const LocalSearchOutcome found = recordsearch::matchRows(request(), *m_grid);
    if (!found.error.isEmpty()) {
        MainWindow::showMessage(found.error, MsgErrorIn, windowTitle());
        return;
    }
    m_matching->setRows(found.rows);
    if (found.rows.isEmpty()) {
        MainWindow::showMessage(u"مشخصات مذكور پيدا نشد"_s, MsgNotice);
        return;
    }
    resultGrid->view()->setCurrentIndex(resultGrid->proxy()->index(0, 0));
    if (found.rows.size() == 1) {
        jumpInGrid(true);
        return;
    }
    for (const SearchField &f : m_fields)
        resultGrid->setColumnTitle(f.name, f.label);
    conditionColumnsFirst();
    fitColumns();
    showResult(true);
    resultGrid->view()->setFocus();
}

void RecordSearchWindow::jumpInGrid(bool closeAfter)
{
    const QModelIndex i = resultGrid->view()->currentIndex();
    if (!m_grid || !i.isValid())
        return;
    const int row = m_matching->mapToSource(resultGrid->proxy()->mapToSource(i)).row();
    QAbstractItemModel *rows = m_grid->sourceModel();
    // The first column the working grid shows, on the found row.
    QModelIndex target;
    for (int c = 0; c < rows->columnCount() && !target.isValid(); ++c) {
        const QModelIndex shown = m_grid->proxy()->mapFromSource(rows->index(row, c));
        if (shown.isValid() && !m_grid->view()->isColumnHidden(shown.column()))
            target = shown;
    }
    if (!target.isValid()) { // the working grid's own filter hides it
        MainWindow::showMessage(u"مشخصات مذكور پيدا نشد"_s, MsgNotice);
        return;
    }
    m_grid->view()->setCurrentIndex(target);
    m_grid->view()->scrollTo(target);
    if (closeAfter)
        close();
}
