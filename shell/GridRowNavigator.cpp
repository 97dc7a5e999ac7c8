/*
 * Turns record commands into moves of a table view's current cell and reports them through the
 * changed signal. The view's own row changes, resets and removals raise the same signal, so
 * listeners need only that one.
 */
#include "shell/GridRowNavigator.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTableView>

GridRowNavigator::GridRowNavigator(QTableView *view, QObject *parent) : BrowseOnlyDataset(parent), m_view(view)
{
    setObjectName(QStringLiteral("DS_Q"));
    const auto watch = [this] {
        if (!m_view || !m_view->model())
            return;
        connect(m_view->model(), &QAbstractItemModel::modelReset, this, &NavigableDataset::changed,
                Qt::UniqueConnection);
        connect(m_view->model(), &QAbstractItemModel::rowsRemoved, this, &NavigableDataset::changed,
                Qt::UniqueConnection);
        if (m_view->selectionModel())
            connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                    &NavigableDataset::changed, Qt::UniqueConnection);
    };
    // Runs once, so the view should already have its model; one set later is not watched.
    watch();
}

// The guarded pointer turns null when the view is destroyed, which then counts as closed.
bool GridRowNavigator::isOpen() const { return m_view && m_view->model(); }

int GridRowNavigator::rowCount() const { return isOpen() ? m_view->model()->rowCount() : 0; }

int GridRowNavigator::currentRow() const { return isOpen() ? m_view->currentIndex().row() : -1; }

bool GridRowNavigator::atFirst() const { return currentRow() <= 0; }

// Without rows both sides are -1, so atFirst and atLast both hold.
bool GridRowNavigator::atLast() const { return currentRow() >= rowCount() - 1; }

bool GridRowNavigator::isEmpty() const { return rowCount() == 0; }

void GridRowNavigator::moveTo(int row)
{
    if (!isOpen() || rowCount() == 0)
        return;
    // With 10 rows, next on row 9 asks for 10 and stays on 9; with no current row it goes from -1
    // to 0.
    row = std::clamp(row, 0, rowCount() - 1);
    const int column = std::max(0, m_view->currentIndex().column());
    m_view->setCurrentIndex(m_view->model()->index(row, column));
    emit changed();
}

void GridRowNavigator::deleteRecord()
{
    const int row = currentRow();
    if (row >= 0 && removeRow)
        removeRow(row);
    emit changed();
}
