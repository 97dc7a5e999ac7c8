#pragma once
// The main window's record navigator over the rows of a result grid: moving
// between rows, and deleting the current row of the in-memory result when the
// window allows it. Result tables are never written back, so the other
// record commands do nothing.
#include "shell/BrowseOnlyDataset.h"

#include <QPointer>
#include <functional>

class QTableView;

class GridRowNavigator : public BrowseOnlyDataset {
    Q_OBJECT
public:
    GridRowNavigator(QTableView *view, QObject *parent);

    // Removes the grid row; the window supplies it (none: deleting does nothing).
    std::function<void(int row)> removeRow;

    bool isOpen() const override;
    bool atFirst() const override;
    bool atLast() const override;
    bool isEmpty() const override;

    void first() override { moveTo(0); }
    void prior() override { moveTo(currentRow() - 1); }
    void next() override { moveTo(currentRow() + 1); }
    void last() override { moveTo(rowCount() - 1); }
    void deleteRecord() override;

private:
    int rowCount() const;
    int currentRow() const;
    void moveTo(int row);
    QPointer<QTableView> m_view;
};
