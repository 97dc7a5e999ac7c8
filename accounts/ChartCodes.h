#pragma once
// Codes the chart window proposes for a new row, and the texts its account
// tree shows about a node.
#include "accounts/AccountTree.h"

#include <QString>
#include <optional>

namespace fb {
class Attachment;
}

namespace chartcodes {

// Whether a new group, general or subsidiary account gets a proposal when its
// code field is entered: the parent code is above 0, and the code is still 0
// or the parent changed since its field was entered.
bool proposalApplies(qint64 parent, qint64 code, qint64 parentOnEntry);

// The largest code under the parent plus 1; nothing for the first child.
std::optional<qint64> nextGroupCode(fb::Attachment &db, int headGroup);
std::optional<qint64> nextGeneralCode(fb::Attachment &db, int group);
std::optional<qint64> nextSubsidiaryCode(fb::Attachment &db, int general);
// A sub-subsidiary: the largest plus 1, and 1 under a subsidiary without any.
qint64 nextSubSubsidiaryCode(fb::Attachment &db, int general, int subsidiary);

} // namespace chartcodes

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

} // namespace charttree
