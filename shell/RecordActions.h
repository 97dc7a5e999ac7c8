#pragma once
#include <QString>

class NavigableDataset;
struct RightsFlags;

// Enabled state of the record actions and the rules of their refusals; kept out
// of the window so that tests call them directly.
enum class RecordAction { First, Prior, Next, Last, Insert, Edit, Post, Cancel, Delete, Refresh };

// Whether an action is enabled for the bound dataset (nullptr = none bound).
bool RecordActionEnabled(RecordAction action, const NavigableDataset *ds, const RightsFlags &rights);

// The refusal text of insert, edit or delete without the right; empty when allowed.
// With a locked fiscal year: "سال " + year + " توسط مدير سيستم قفل شده است ".
QString RecordActionRefusal(RecordAction action, const RightsFlags &rights, bool yearLocked,
                            const QString &year);

// Runs one record action on the dataset: refusals and "nothing to delete" are
// shown through the message dialog (kind 0) and end in SilentAbort.
void RunRecordAction(RecordAction action, NavigableDataset *ds);

// Name of the action in the main window ("DataSetFirst1"...).
QString RecordActionName(RecordAction action);
