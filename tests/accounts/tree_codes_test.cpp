// The account tree read from a company database, and the chart's code proposals.
#include "accounts/AccountTree.h"
#include "accounts/ChartCodes.h"
#include "tests/accounts/RulesFixture.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Loads a small chart of accounts as tree nodes and asks for the next free code at each level.
// SetUp builds groups 11 and 12, general account 1101 under 11, its subsidiaries 1 and 2, and one
// sub-subsidiary under each. The tests add the rows that create a clash or an empty level, then
// read again.
class TreeAndCodes : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        exec(u"Insert Into Grup (Code, Name, FType) Values (11, 'g11', 1)"_s);
        exec(u"Insert Into Grup (Code, Name, FType) Values (12, 'g12', 1)"_s);
        exec(u"Insert Into Koll (KCod, GCod, Name, FType) Values (1101, 11, 'k', 'دائم')"_s);
        exec(u"Insert Into Moin (KCod, MCod, Name) Values (1101, 1, 'm1')"_s);
        exec(u"Insert Into Moin (KCod, MCod, Name) Values (1101, 2, 'm2')"_s);
        exec(u"Insert Into Tfsl (KCod, MCod, TCod, TName) Values (1101, 1, 5, 't15')"_s);
        exec(u"Insert Into Tfsl (KCod, MCod, TCod, TName) Values (1101, 2, 7, 't27')"_s);
    }
};

} // namespace

TEST_F(TreeAndCodes, IdsMatchTheTreeViewWhereUnique)
{
    const QList<AccountNode> nodes = accounttree::load(dm->DB);
    // Eight nodes beyond SetUp's rows, then 2 groups, 1 general account, 2 subsidiaries and 2
    // sub-subsidiaries: 15.
    ASSERT_EQ(nodes.size(), 8 + 2 + 1 + 2 + 2);
    QHash<qint64, qint64> viewParent;
    const auto rows = fb::inTransaction(dm->DB, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        return fb::queryRows(dm->DB, tr, u"Select ID, ID_Parent From V_Hesab"_s);
    });
    for (const QVariantList &r : rows)
        viewParent.insert(r[0].toLongLong(), r[1].toLongLong());
    for (const AccountNode &n : nodes) {
        EXPECT_FALSE(n.mended);
        // Must stop here: value() returns 0 for a missing id, which could pass for a real parent.
        ASSERT_TRUE(viewParent.contains(n.id)) << n.name.toStdString();
        EXPECT_EQ(viewParent.value(n.id), n.parentId);
    }
    EXPECT_EQ(nodes.first().name, u"دارائي"_s); // ordered like the view: head group 1 first
    EXPECT_EQ(nodes[1].gcod, 11);
}

TEST_F(TreeAndCodes, SharedAndLargeSubSubsidiaryCodesAreMended)
{
    // Code 5 now stands under subsidiaries 1 and 2. Both nodes are mended, including t15, which
    // was there before.
    exec(u"Insert Into Tfsl (KCod, MCod, TCod, TName) Values (1101, 2, 5, 't25')"_s);
    exec(u"Insert Into Tfsl (KCod, MCod, TCod, TName) Values (1101, 2, 9999999999, 'big')"_s);
    const QList<AccountNode> nodes = accounttree::load(dm->DB);
    QSet<qint64> ids;
    QHash<QString, AccountNode> byName;
    for (const AccountNode &n : nodes) {
        ids.insert(n.id);
        byName.insert(n.name, n);
    }
    EXPECT_EQ(ids.size(), nodes.size());
    EXPECT_TRUE(byName["t15"].mended);
    EXPECT_TRUE(byName["t25"].mended);
    EXPECT_TRUE(byName["big"].mended);
    EXPECT_FALSE(byName["t27"].mended);
    // An unshared code keeps its plain id: 500000000 + 7.
    EXPECT_EQ(byName["t27"].id, 500000007);
    EXPECT_EQ(byName["t15"].parentId, byName["m1"].id);
    EXPECT_EQ(byName["t25"].parentId, byName["m2"].id);
    EXPECT_EQ(byName["big"].parentId, byName["m2"].id);
    // Mending changes the node's id; the account's own code is kept whole, even beyond 32 bits.
    EXPECT_EQ(byName["big"].tcod, 9999999999LL);
}

TEST_F(TreeAndCodes, CodeProposals)
{
    using namespace chartcodes;
    // Groups 11 and 12 exist, so the highest plus one is 13.
    EXPECT_EQ(proposeGroupCode(dm->DB, 1), std::optional<qint64>(13));
    EXPECT_EQ(proposeGroupCode(dm->DB, 3), std::nullopt); // no groups under head group 3
    EXPECT_EQ(proposeGroupCode(dm->DB, 0), std::nullopt);
    EXPECT_EQ(proposeGeneralCode(dm->DB, 11), std::optional<qint64>(1102));
    // Group 12 has no general account to count on from, so nothing is proposed.
    EXPECT_EQ(proposeGeneralCode(dm->DB, 12), std::nullopt);
    EXPECT_EQ(proposeSubsidiaryCode(dm->DB, 1101), std::optional<qint64>(3));
    EXPECT_EQ(proposeSubSubsidiaryCode(dm->DB, 1101, 1), std::optional<qint64>(6));
    exec(u"Insert Into Moin (KCod, MCod, Name) Values (1101, 3, 'm3')"_s);
    // An existing subsidiary without children starts at 1, unlike an empty group; subsidiary code
    // 0 below gets no proposal.
    EXPECT_EQ(proposeSubSubsidiaryCode(dm->DB, 1101, 3), std::optional<qint64>(1));
    EXPECT_EQ(proposeSubSubsidiaryCode(dm->DB, 1101, 0), std::nullopt);
}
