// Stored kind lists and the identifiers of the account tree.
#include "accounts/AccountTree.h"
#include "accounts/LinkList.h"

#include <QSet>
#include <gtest/gtest.h>

// Checks two pure pieces of logic without a database. LinkList turns a stored text of kind codes
// into numbers and back, and linkcond turns the same text into a condition with bound values.
// accounttree::assignIds gives each node an identifier built from its level and codes, replaces
// the ones that clash or do not fit in 32 bits, and links children to parents. The first half is
// table-driven; the second builds small node lists by hand and reads the nodes back after the
// call, which changes them in place.
struct LinkCase {
    const char *stored;
    QList<int> kinds;
    QStringList rejected;
};

class LinkListParse : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkListParse, ReadsKindsAndSetsAsideTheRest)
{
    const LinkCase c = GetParam();
    const LinkList l = LinkList::parse(QString::fromUtf8(c.stored));
    EXPECT_EQ(l.kinds, c.kinds);
    EXPECT_EQ(l.rejected, c.rejected);
}

// Blank pieces and repeats vanish silently, while pieces that are no plain code from 1 up are kept
// in rejected as written. Tests are named by index, c0 to c8, because the stored texts hold
// characters GoogleTest does not allow in a name.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkListParse,
    ::testing::Values(LinkCase{"01,04,12", {1, 4, 12}, {}}, LinkCase{"", {}, {}}, LinkCase{",,01,,04,", {1, 4}, {}},
                      LinkCase{" 01 , 4 ", {1, 4}, {}}, LinkCase{"01,0A,x", {1}, {"0A", "x"}},
                      LinkCase{"01);drop table Blnk;--", {}, {"01);drop table Blnk;--"}},
                      LinkCase{"01,01,02", {1, 2}, {}}, LinkCase{"00,-1,99999,+3", {}, {"00", "-1", "99999", "+3"}},
                      LinkCase{"۰۱", {}, {"۰۱"}}),
    [](const ::testing::TestParamInfo<LinkCase> &i) { return "c" + std::to_string(i.index); });

TEST(LinkListTest, FormatsTwoDigitCodes)
{
    EXPECT_EQ(LinkList::format({1, 4, 12}), "01,04,12");
    EXPECT_EQ(LinkList::format({}), "");
    EXPECT_EQ(LinkList::parse("1,4").toString(), "01,04");
}

TEST(LinkListTest, ConditionBindsTheKinds)
{
    BoundCondition c = linkcond::detailAccountsOfKinds("01,04,12");
    EXPECT_EQ(c.text, " Code In (Select Code From Blnk Where PTyp In (?,?,?))");
    EXPECT_EQ(c.params, (QVariantList{1, 4, 12}));
    c = linkcond::detailAccountsOfKinds(",x,");
    // With no usable kind the condition is false for every row; an empty "In ()" would be a syntax
    // error in the SQL.
    EXPECT_EQ(c.text, " Code In (Select Code From Blnk Where 1 = 0)");
    EXPECT_TRUE(c.params.isEmpty());
}

namespace {
AccountNode node(AccountNode::Level l, int d, int g, int k, int m, qint64 t)
{
    AccountNode n;
    n.level = l;
    n.dcod = d;
    n.gcod = g;
    n.kcod = k;
    n.mcod = m;
    n.tcod = t;
    return n;
}
} // namespace

TEST(AccountTreeTest, KeepsBandIdsWhereUniqueAndMendsShared)
{
    using N = AccountNode;
    QList<AccountNode> nodes{
        node(N::HeadGroup, 1, 0, 0, 0, 0),         node(N::Group, 1, 11, 0, 0, 0),
        node(N::General, 1, 11, 1101, 0, 0),       node(N::Subsidiary, 1, 11, 1101, 1, 0),
        node(N::Subsidiary, 1, 11, 1101, 2, 0),    node(N::SubSubsidiary, 1, 11, 1101, 1, 5),
        node(N::SubSubsidiary, 1, 11, 1101, 2, 5), node(N::SubSubsidiary, 1, 11, 1101, 2, 7),
        node(N::SubSubsidiary, 1, 11, 1101, 1, 9999999999LL),
        node(N::SubSubsidiary, 1, 11, 1101, 2, 1647483647LL),
    };
    // Three are mended: both nodes with TCOD 5 and the one with TCOD 9999999999.
    EXPECT_EQ(accounttree::assignIds(nodes), 3);
    EXPECT_EQ(nodes[0].id, 100000001);
    EXPECT_EQ(nodes[0].parentId, 0);
    EXPECT_EQ(nodes[1].id, 200000011);
    EXPECT_EQ(nodes[1].parentId, 100000001);
    EXPECT_EQ(nodes[2].parentId, 200000011);
    // 400000000 + 1101 * 10000 + 1.
    EXPECT_EQ(nodes[3].id, 411010001);
    EXPECT_EQ(nodes[3].parentId, 300001101);
    EXPECT_TRUE(nodes[5].mended && nodes[6].mended); // TCOD 5 under two subsidiaries
    // The band id stays readable after mending; only id is replaced.
    EXPECT_EQ(nodes[5].bandId, 500000005);
    EXPECT_EQ(nodes[5].parentId, nodes[3].id);
    EXPECT_EQ(nodes[6].parentId, nodes[4].id);
    EXPECT_EQ(nodes[7].id, 500000007); // unique: kept
    EXPECT_TRUE(nodes[8].mended);      // beyond 32 bits
    // 500000000 + 1647483647 is exactly the signed 32-bit maximum, so it is kept.
    EXPECT_EQ(nodes[9].id, 2147483647); // the largest that fits
    QSet<qint64> ids;
    for (const AccountNode &n : nodes)
        ids.insert(n.id);
    EXPECT_EQ(ids.size(), nodes.size());
}

TEST(AccountTreeTest, ParentMissingLeavesZeroAndCrossBandCollisionsAreMended)
{
    using N = AccountNode;
    // A subsidiary with a general code beyond four digits reaches the sub-subsidiary band.
    QList<AccountNode> nodes{node(N::Subsidiary, 1, 11, 10000, 1, 0),
                             node(N::SubSubsidiary, 1, 11, 1101, 1, 1)};
    nodes[1].kcod = 1101;
    // 400000000 + 10000 * 10000 + 1 equals 500000000 + 1, the id of the other node, so both are
    // mended.
    EXPECT_EQ(accounttree::bandId(nodes[0]), 500000001);
    EXPECT_EQ(accounttree::assignIds(nodes), 2);
    EXPECT_NE(nodes[0].id, nodes[1].id);
    EXPECT_EQ(nodes[0].parentId, 0);
}
