#pragma once
// Rows the main window's navigator only moves through (a report's result, a
// tree): browsing while open; the commands that would change a row do nothing.
#include "shell/NavigableDataset.h"

class BrowseOnlyDataset : public NavigableDataset {
    Q_OBJECT
public:
    using NavigableDataset::NavigableDataset;

    State state() const override { return isOpen() ? State::Browse : State::Inactive; }
    bool isClientDataset() const override { return true; }
    void append() override {}
    void edit() override {}
    void post() override {}
    void cancel() override {}
    void refresh() override {}
};
