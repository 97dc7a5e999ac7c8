#pragma once
#include "shell/Rights.h"
#include <QString>

// The ten record actions of the main toolbar and the hidden Edit menu, and the
// spreadsheet button: when they are enabled and when they refuse. They work on
// the dataset that the active child window registered.
enum class RecordAction { First, Prior, Next, Last, Insert, Edit, Post, Cancel, Delete, Refresh, Export };

// What the rules need to know of the bound dataset.
struct BoundDataset {
    enum class State { Browse, Edit, Insert };
    bool bound = false;   // a child window registered a dataset
    bool open = false;
    State state = State::Browse;
    bool atFirst = false;
    bool atLast = false;
    bool isTable = true;  // a database table (not a query or an in-memory table)
    bool empty = false;
};

namespace RecordActions {

bool enabled(RecordAction action, const BoundDataset &ds, const RightsFlags &flags);

// The refusal shown before executing insert, edit or delete (kind 0, no title),
// or an empty text when the action may go on. `labelLock`/`labelYear` are the
// session's fiscal-year lock ("Y") and year.
QString refusal(RecordAction action, const BoundDataset &ds, const RightsFlags &flags,
                const QString &labelLock, const QString &labelYear);

} // namespace RecordActions
