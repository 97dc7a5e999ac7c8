#pragma once
#include "data/session/LockWait.h"

#include <QStringList>

namespace fb {
class Attachment;
class Dataset;
class Transaction;
} // namespace fb

// Logical locks: one row of LOCKTABLES per table name and fiscal year. Taking
// the lock updates that row inside the caller's update transaction, which
// holds the row until the caller commits or rolls back; another workstation
// that wants the same row waits behind the cancellable wait message.
//
//   DM.Upd_Transaction.start();
//   if (!SetLock(...)) { message "کاربر دیگری ..."; rollback; stop; }
//   ... apply the changes ...; commit (the lock ends with it)
namespace Locks {

// What the lock needs of the session.
struct Context {
    fb::Attachment &db;
    fb::Transaction &upd;  // the update transaction (read committed, no wait)
    bool noAutoLock = false; // COMPANY.NOAUTOLOCK = "Y"
    int sessionYear = 0;     // Label_Year as a number (0 when not a number)
};

// The refusal callers show (kind 0, no title) when SetLock gives false.
QString busyMessage();

// Makes sure the lock row exists, committed at once so every workstation sees it.
void ensureRow(fb::Attachment &db, const QString &table, int year);

// True when the locks of `tables` for `year` (0: the session year) are held,
// or when locks are switched off. False without an active update transaction,
// with no table or year, or when the user cancelled the wait. Only a busy row
// is waited for: any other database error reaches the caller.
bool SetLock(const Context &ctx, const QStringList &tables, int year,
             const LockWait::Ui &ui = LockWait::progressWindowUi(), int retryMs = LockWait::RetryMs);

// With the locks switched off (NOAUTOLOCK) a save still takes its year's
// numbering row, through the voucher triggers. This takes it first inside
// the update transaction, waiting for another saver's commit in the engine
// without any message, so that saver's save and this one both go through.
// Gives up (the save then reports the busy row as before) only after
// `patienceSeconds` of waiting.
void waitForNumberingRow(const Context &ctx, int year, int patienceSeconds = 60);

// The same on the data module: its connection and Upd_Transaction, the
// tables of the given components (in practice DM->sanad_m), COMPANY.NOAUTOLOCK
// and the session year.
bool SetLock(const QList<fb::Dataset *> &tables, int year = 0);

} // namespace Locks
