#pragma once
#include "data/session/RightsTree.h"

#include <QHash>
#include <optional>

namespace fb {
class Attachment;
}

// Reading and writing a user's rights rows (USERDEF: U_CODE, IMAGEINDEX =
// rights node, SELECTEDINDEX = mask).
namespace UserRights {

// Every row of the user: node -> mask.
QHash<int, int> read(fb::Attachment &db, int userCode);
// The mask of one node; nullopt when the user does not exist or has no row for it.
std::optional<int> mask(fb::Attachment &db, int userCode, int node);

// Loads the granted masks of the tree (0 where the user has no row).
void load(RightsTree &tree, fb::Attachment &db, int userCode);

// Writes a row for every node of the tree (its granted mask, or its
// applicable mask when `saveApplicable`), all in one committed transaction.
// Returns ISMANAGER: whether the users node got the manage right.
bool save(const RightsTree &tree, fb::Attachment &db, int userCode, bool saveApplicable);

} // namespace UserRights
