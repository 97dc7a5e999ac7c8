#pragma once
#include "accounts/LinkList.h"

#include <QString>
#include <QVariant>

namespace fb { class Dataset; }
class DataModule;

// Rules of the detail accounts (person), their kinds (Persontype) and
// addresses (address), bound to the data module's tables: defaults, the
// checks before a save, the proposal of new codes, the change of a detail
// account's code, the address rules, the widening of the address column and
// the security-level filter.

// The code of the detail account when its edit began; -1 while inserting.
extern qint64 PersonCodeBeforeEdit;

namespace detailrules {

// Assigning a detail account's main kind (ATTR), as the kind box and the
// typed-number setter do: while inserting, a kind with members proposes the
// code; a kind that carries a ledger account gives it to the detail account.
void SetPersonKind(DataModule &dm, const QVariant &kind);
// The part of that run after the value is in ATTR.
void personATTRValidate(DataModule &dm);

// The security-level filter of the detail accounts.
struct SecurityFilter {
    bool on = false;      // COMPANY.SCUR = "Y"
    bool orLower = false; // the user has the fifth right on the node
    int level = 0;        // the user's level
    bool accepts(const QVariant &scur) const;
    // "SCur <= ?" or "SCur = ?" with the level, for statements on PERSON;
    // empty when off.
    BoundCondition condition() const;
};
SecurityFilter securityFilter(DataModule &dm, int helpContext);
// Sets (or clears) the filter of a dataset with a SCUR column.
void applySecurityFilter(DataModule &dm, fb::Dataset &ds, int helpContext);

// Adds the wide ADDR column to an ADDRESS table made without ADDR2.
void personBeforeOpen(DataModule &dm);

void install(DataModule &dm);

} // namespace detailrules
