#pragma once
// The main window's record navigator over the rows of a tree as it is shown:
// first, prior, next and last walk the rows top to bottom, a folded branch's
// rows left out. The tree is only read, so the other record commands do nothing.
#include "shell/BrowseOnlyDataset.h"

#include <QPointer>

class QModelIndex;
class QTreeView;

class TreeRowNavigator : public BrowseOnlyDataset {
    Q_OBJECT
public:
    TreeRowNavigator(QTreeView *tree, QObject *parent);

    QTreeView *tree() const;

    bool isOpen() const override;
    bool atFirst() const override;
    bool atLast() const override;
    bool isEmpty() const override;

    void first() override;
    void prior() override;
    void next() override;
    void last() override;
    void deleteRecord() override {}

private:
    QModelIndex lastShown() const;
    void moveTo(const QModelIndex &row);
    QPointer<QTreeView> m_tree;
};
