/*
 * Covers the tree of user rights: its fixed nodes, the granting of rights in bulk and the rules
 * for ticking single items. The node list is static and shared, while a RightsTree object holds
 * one granted mask per node, addressed by the index that indexOfCode returns. Item n of a node is
 * bit 1 << n of its mask.
 */
#include "data/session/RightsTree.h"
#include <gtest/gtest.h>

TEST(RightsTree, ShapeOfTheTree)
{
    const auto &n = RightsTree::nodes();
    ASSERT_EQ(n.size(), 39);
    EXPECT_EQ(n[0].code, 1);
    EXPECT_EQ(n[RightsTree::indexOfCode(1131)].depth, 3);
    EXPECT_EQ(n[n[RightsTree::indexOfCode(133)].parent].code, 0);
    EXPECT_EQ(n[RightsTree::indexOfCode(0)].applicable, -1);
    // Item 4 has a caption that depends on the node.
    EXPECT_EQ(RightsTree::itemCaption(RightsTree::indexOfCode(121), 4), QStringLiteral("سطوح پائين"));
    EXPECT_EQ(RightsTree::itemCaption(RightsTree::indexOfCode(131), 4), QStringLiteral("چاپ"));
}

TEST(RightsTree, GrantAllForUserAndSupervisor)
{
    RightsTree t;
    t.grantAll(false);
    const int users = RightsTree::indexOfCode(1131);
    EXPECT_EQ(t.granted(users), 1);
    EXPECT_FALSE(t.isManager());
    EXPECT_EQ(t.granted(RightsTree::indexOfCode(0)), -1);
    // As a signed integer -1 has every bit set, so a bare bit test would show this node as ticked.
    EXPECT_FALSE(t.itemTicked(RightsTree::indexOfCode(0), 0)); // -1 has no bits
    // 53 is 1 + 4 + 16 + 32: items 0, 2, 4 and 5.
    EXPECT_EQ(t.granted(RightsTree::indexOfCode(135)), 53);
    t.grantAll(true);
    // 33 is view plus manage (1 + 32); manage on this node makes the user a manager.
    EXPECT_EQ(t.granted(users), 33);
    EXPECT_TRUE(t.isManager());
    t.revokeAll();
    EXPECT_EQ(t.granted(users), 0);
}

TEST(RightsTree, CheckListRules)
{
    RightsTree t;
    const int docs = RightsTree::indexOfCode(13);
    const int voucher = RightsTree::indexOfCode(131);
    const int confirm = RightsTree::indexOfCode(137); // offers view and manage only
    // a right without view ticks view, and both go down to the children that offer them
    t.clickItem(docs, 2, true); // edit
    EXPECT_EQ(t.granted(docs), 1 | 4);
    EXPECT_EQ(t.granted(voucher), 1 | 4);
    // Confirm does not offer edit, so of 1 | 4 just the view bit arrives.
    EXPECT_EQ(t.granted(confirm), 1);
    // manage ticks every offered item of the node
    t.clickItem(docs, 5, true);
    EXPECT_EQ(t.granted(docs), 63);
    EXPECT_EQ(t.granted(voucher), 63);
    EXPECT_EQ(t.granted(confirm), 33);
    EXPECT_EQ(t.granted(RightsTree::indexOfCode(11)), 0); // not a descendant
    // view off clears the node and its descendants
    t.clickItem(docs, 0, false);
    EXPECT_EQ(t.granted(docs), 0);
    EXPECT_EQ(t.granted(voucher), 0);
    EXPECT_EQ(t.granted(confirm), 0);
}

TEST(RightsTree, UsersPermissionAndSavedMask)
{
    RightsTree t;
    t.setUsersPermission(true);
    EXPECT_EQ(t.granted(RightsTree::indexOfCode(1131)), 33);
    EXPECT_TRUE(t.isManager());
    t.setUsersPermission(false);
    // Taking the permission back removes manage but leaves view.
    EXPECT_EQ(t.granted(RightsTree::indexOfCode(1131)), 1);
    const int i = RightsTree::indexOfCode(1132);
    EXPECT_EQ(t.maskToSave(i, false), 0);
    // Items 0 to 2, although nothing was ticked on this node.
    EXPECT_EQ(t.maskToSave(i, true), 7);
}
