#pragma once
// The main window's record navigator over the rows of a result grid: moving
// between rows, and deleting the current row of the in-memory result when the
// window allows it. Result tables are never written back, so the other
// record commands do nothing.
#include "shell/NavigableDataset.h"

#include <QPointer>
#include <functional>

class QTableView;

class GridRowNavigator : public NavigableDataset {
    Q_OBJECT
public:
    GridRowNavigator(QTableView *view, QObject *parent);

    // Removes the grid row; the window supplies it (none: deleting does nothing).
    std::function<void(int row)> removeRow;

    bool isOpen() const override;
    State state() const override { return isOpen() ? State::Browse : State::Inactive; }
    bool atFirst() const override;
    bool atLast() const override;
    bool isEmpty() const override;
    bool isClientDataset() const override { return true; }

    void first() override { moveTo(0); }
    void prior() override { moveTo(currentRow() - 1); }
    void next() override { moveTo(currentRow() + 1); }
    void last() override { moveTo(rowCount() - 1); }
    void append() override {}
    void edit() override {}
    void post() override {}
    void cancel() override {}
    void deleteRecord() override;
    void refresh() override {}

private:
    int rowCount() const;
    int currentRow() const;
    void moveTo(int row);
    QPointer<QTableView> m_view;
};
