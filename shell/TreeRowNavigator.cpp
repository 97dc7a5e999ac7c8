/*
 * Moves through the rows a tree view currently shows, using the view's own current index as the
 * only position. Each move goes through moveTo, and atFirst and atLast ask the view for a
 * neighbouring row. Changes of the model, of folding and of the current row are passed on as
 * changed().
 */
#include "shell/TreeRowNavigator.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTreeView>

// The tree must already have its model, since the signals are connected here once; a model set
// later would not be followed.
TreeRowNavigator::TreeRowNavigator(QTreeView *tree, QObject *parent) : BrowseOnlyDataset(parent), m_tree(tree)
{
    setObjectName(QStringLiteral("DS_Tree"));
    QAbstractItemModel *m = tree->model();
    connect(m, &QAbstractItemModel::modelReset, this, &NavigableDataset::changed);
    connect(m, &QAbstractItemModel::rowsInserted, this, &NavigableDataset::changed);
    connect(m, &QAbstractItemModel::rowsRemoved, this, &NavigableDataset::changed);
    // Folding or unfolding a branch changes which row is the last one shown.
    connect(tree, &QTreeView::expanded, this, &NavigableDataset::changed);
    connect(tree, &QTreeView::collapsed, this, &NavigableDataset::changed);
    connect(tree->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &NavigableDataset::changed);
}

QTreeView *TreeRowNavigator::tree() const { return m_tree; }

bool TreeRowNavigator::isOpen() const { return m_tree && m_tree->model(); }

bool TreeRowNavigator::isEmpty() const { return !isOpen() || m_tree->model()->rowCount() == 0; }

bool TreeRowNavigator::atFirst() const
{
    // With no current row there is nothing above it, so this is true as well.
    return isEmpty() || !m_tree->indexAbove(m_tree->currentIndex()).isValid();
}

bool TreeRowNavigator::atLast() const
{
    return isEmpty() || !m_tree->currentIndex().isValid() || !m_tree->indexBelow(m_tree->currentIndex()).isValid();
}

// Goes from the last top-level row to its last child for as long as the row is unfolded. The model
// must not be empty.
QModelIndex TreeRowNavigator::lastShown() const
{
    const QAbstractItemModel *m = m_tree->model();
    QModelIndex i = m->index(m->rowCount() - 1, 0);
    while (m_tree->isExpanded(i) && m->rowCount(i) > 0)
        i = m->index(m->rowCount(i) - 1, 0, i);
    return i;
}

void TreeRowNavigator::moveTo(const QModelIndex &row)
{
    // An invalid row means no neighbour in that direction; the position stays.
    if (!row.isValid())
        return;
    m_tree->setCurrentIndex(row);
    m_tree->scrollTo(row);
    emit changed();
}

void TreeRowNavigator::first()
{
    if (!isEmpty())
        moveTo(m_tree->model()->index(0, 0));
}

void TreeRowNavigator::prior()
{
    if (!isEmpty())
        moveTo(m_tree->indexAbove(m_tree->currentIndex()));
}

void TreeRowNavigator::next()
{
    if (isEmpty())
        return;
    const QModelIndex cur = m_tree->currentIndex();
    // Without a current row, the walk starts at the top.
    moveTo(cur.isValid() ? m_tree->indexBelow(cur) : m_tree->model()->index(0, 0));
}

void TreeRowNavigator::last()
{
    if (!isEmpty())
        moveTo(lastShown());
}
