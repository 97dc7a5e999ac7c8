/*
 * Mirrors the current row both ways between a grid, whose row order comes from a proxy, and a
 * dataset, whose rows are numbered as in the source model. A grid move goes through gridMoved to
 * the dataset; a dataset notice goes through showCurrent to the grid. Both directions set
 * m_syncing while they work, so the echo of one is ignored by the other.
 */
#include "data/DatasetGridLink.h"

#include "data/fb/Dataset.h"
#include "shell/PelGrid.h"

#include <QItemSelectionModel>

DatasetGridLink::DatasetGridLink(PelGrid *grid, fb::Dataset &ds, QObject *parent)
    : QObject(parent ? parent : grid), m_grid(grid), m_ds(ds)
{
    connect(grid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_syncing && current.isValid())
                    gridMoved(m_grid->proxy()->mapToSource(current).row());
            });
    m_observer = m_ds.addObserver([this](const fb::DatasetChange &c) {
        if (c.kind == fb::DatasetChange::CurrentChanged || c.kind == fb::DatasetChange::Reset)
            showCurrent();
    });
    showCurrent();
}

DatasetGridLink::~DatasetGridLink() { m_ds.removeObserver(m_observer); }

void DatasetGridLink::showCurrent()
{
    QAbstractItemModel *src = m_grid->sourceModel();
    if (!src || m_syncing)
        return;
    const int row = m_ds.isOpen() ? m_ds.recNo() : -1;
    if (row < 0 || row >= src->rowCount())
        return;
    m_syncing = true;
    QTableView *view = m_grid->view();
    const int column = qMax(0, view->currentIndex().column());
    const QModelIndex idx = m_grid->proxy()->mapFromSource(src->index(row, qMin(column, src->columnCount() - 1)));
    view->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(idx);
    m_syncing = false;
}

void DatasetGridLink::gridMoved(int sourceRow)
{
    if (sourceRow < 0 || sourceRow == m_ds.recNo())
        return;
    m_syncing = true;
    try {
        m_ds.moveTo(sourceRow);
    } catch (const std::exception &) {
        // The dataset stays where its rules kept it; the message was shown.
    }
    m_syncing = false;
    // Needed after success and refusal alike, since notices during moveTo were ignored. With the
    // dataset on row 2 and a click on row 5 refused, recNo is still 2 and the grid returns there.
    showCurrent();
}
