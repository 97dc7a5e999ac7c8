#pragma once
#include <QObject>

class PelGrid;
namespace fb {
class Dataset;
}

// Keeps a grid over a dataset model and the dataset's current row together:
// clicking or moving in the grid moves the dataset, and a move of the
// dataset (navigator, locate) moves the grid's current row. A move the
// dataset refuses (a pending edit its rules stop) puts the grid back.
class DatasetGridLink : public QObject {
    Q_OBJECT
public:
    DatasetGridLink(PelGrid *grid, fb::Dataset &ds, QObject *parent = nullptr);
    ~DatasetGridLink() override;

    // Shows the dataset's current row in the grid.
    void showCurrent();

private:
    void gridMoved(int sourceRow);

    PelGrid *m_grid;
    fb::Dataset &m_ds;
    int m_observer = 0;
    bool m_syncing = false;
};
