#pragma once
// What the chart window shows and decides about a node of the account tree,
// and when a new row's code field gets a proposal.
#include "accounts/AccountTree.h"

#include <QString>

namespace charttree {

// Status-bar panels of the tree: " سطح : معين", " نام حساب : " + name,
// " كد حساب : 101 - 2" (an account's codes, a group's own code).
QString levelText(const AccountNode &n);
QString nameText(const AccountNode &n);
QString codeText(const AccountNode &n);

// The create item: "ايجاد كد " + level word + " جديد براي " + name; empty
// (the item disabled) on a sub-subsidiary.
QString createCaption(const AccountNode &n);

// The ledger type of an account: 4 sub-subsidiary, 3 subsidiary, 2 general.
int ledgerType(AccountNode::Level level);

// Whether a new group, general or subsidiary account gets a proposal when its
// code field is entered: the parent code is above 0, and the code is still 0
// or the parent changed since its field was entered.
bool proposalApplies(qint64 parent, qint64 code, qint64 parentOnEntry);

} // namespace charttree
