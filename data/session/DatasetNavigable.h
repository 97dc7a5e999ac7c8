/*
 * Declares the adapter that lets the shell's navigator drive a data-layer dataset it does not own.
 */
#pragma once
#include "shell/NavigableDataset.h"

namespace fb {
class Dataset;
}

// A data-layer dataset seen through the navigator interface of the shell.
class DatasetNavigable : public NavigableDataset {
    Q_OBJECT
public:
    DatasetNavigable(fb::Dataset &ds, QObject *parent = nullptr);
    ~DatasetNavigable() override;

    fb::Dataset &dataset() const { return m_ds; }

    bool isOpen() const override;
    State state() const override;
    bool atFirst() const override;
    bool atLast() const override;
    bool isEmpty() const override;
    bool isDatabaseTable() const override;

    void first() override;
    void prior() override;
    void next() override;
    void last() override;
    void append() override;
    void edit() override;
    void post() override;
    void cancel() override;
    void deleteRecord() override;
    void refresh() override;

private:
    // Borrowed, so it must stay alive until the destructor has run.
    fb::Dataset &m_ds;
    // Number given by addObserver(), which the destructor hands back; -1 stands only until the
    // constructor body runs.
    int m_observer = -1;
};
