#include "shell/RecordActions.h"
#include "shell/Rights.h"
#include <gtest/gtest.h>

namespace {

struct MaskCase {
    int node;
    Rights::Lookup lookup;
    bool result;
    RightsFlags flags; // expected (SearchAllFields untouched)
};

RightsFlags F(bool access, bool edit, bool insert, bool del, bool print, bool manage)
{
    RightsFlags f;
    f.CanAccess = access;
    f.CanEdit = edit;
    f.CanInsert = insert;
    f.CanDelete = del;
    f.CanPrint = print;
    f.CanRight6 = manage;
    return f;
}

} // namespace

TEST(Rights, MaskToFlagsTable)
{
    const MaskCase cases[] = {
        // every bit
        {131, {true, 63, false}, true, F(true, true, true, true, true, true)},
        // mask 0: nothing
        {131, {true, 0, false}, false, F(false, false, false, false, false, false)},
        // view only
        {131, {true, 1, false}, true, F(true, false, false, false, false, false)},
        // create (2) and delete (8) without view
        {131, {true, 10, false}, false, F(false, false, true, true, false, false)},
        // edit 4, print 16, manage 32 with view
        {131, {true, 53, false}, true, F(true, true, false, false, true, true)},
        // locked year: no insert, edit, delete whatever the mask
        {131, {true, 63, true}, true, F(true, false, false, false, true, true)},
        // the fiscal-years node is never write-locked
        {1133, {true, 47, true}, true, F(true, true, true, true, false, true)},
        // out of range masks have no bits
        {131, {true, -1, false}, false, F(false, false, false, false, false, false)},
        {131, {true, 257, false}, false, F(false, false, false, false, false, false)},
        // 256 is in range but holds none of the six bits
        {131, {true, 256, false}, false, F(false, false, false, false, false, false)},
    };
    for (const MaskCase &c : cases) {
        RightsFlags f;
        f.CanAccess = true; // must be overwritten
        const bool r = Rights::apply(f, c.node, c.lookup);
        EXPECT_EQ(r, c.result) << "mask " << c.lookup.mask;
        EXPECT_EQ(f, c.flags) << "mask " << c.lookup.mask << " node " << c.node;
    }
}

TEST(Rights, NoRowGrantsAllButKeepsAccess)
{
    for (bool before : {false, true}) {
        RightsFlags f = F(before, false, false, false, false, false);
        EXPECT_FALSE(Rights::apply(f, 131, {false, 0, true}));
        EXPECT_EQ(f, F(before, true, true, true, true, true));
    }
}

TEST(Rights, SavedCopyRestoresFlags)
{
    CanValues() = F(true, false, true, false, true, false);
    const RightsFlags before = CanValues();
    {
        SavedCanValues keep;
        Rights::apply(CanValues(), 1132, {true, 7, false});
        EXPECT_NE(CanValues(), before);
    }
    EXPECT_EQ(CanValues(), before);
    SaveCanValues();
    CanValues() = RightsFlags();
    LoadCanValues();
    EXPECT_EQ(CanValues(), before);
}

TEST(RecordActions, EnabledFollowsRightsAndState)
{
    BoundDataset ds;
    ds.bound = ds.open = true;
    RightsFlags all = F(true, true, true, true, true, true);
    RightsFlags none = F(true, false, false, false, false, false);
    EXPECT_TRUE(RecordActions::enabled(RecordAction::Insert, ds, all));
    EXPECT_FALSE(RecordActions::enabled(RecordAction::Insert, ds, none));
    EXPECT_FALSE(RecordActions::enabled(RecordAction::Edit, ds, none));
    EXPECT_FALSE(RecordActions::enabled(RecordAction::Delete, ds, none));
    EXPECT_FALSE(RecordActions::enabled(RecordAction::Post, ds, all));   // browsing
    EXPECT_FALSE(RecordActions::enabled(RecordAction::Cancel, ds, all)); // browsing
    ds.atFirst = true;
    EXPECT_FALSE(RecordActions::enabled(RecordAction::Prior, ds, all));
    EXPECT_TRUE(RecordActions::enabled(RecordAction::Next, ds, all));
    ds.state = BoundDataset::State::Edit;
    EXPECT_TRUE(RecordActions::enabled(RecordAction::Post, ds, all));
    EXPECT_FALSE(RecordActions::enabled(RecordAction::Post, ds, none));
    EXPECT_TRUE(RecordActions::enabled(RecordAction::Cancel, ds, none));
    EXPECT_FALSE(RecordActions::enabled(RecordAction::Next, ds, all));
    ds.state = BoundDataset::State::Browse;
    ds.isTable = false;
    EXPECT_FALSE(RecordActions::enabled(RecordAction::Refresh, ds, all));
    ds.bound = false;
    for (int a = 0; a <= int(RecordAction::Export); ++a)
        EXPECT_FALSE(RecordActions::enabled(RecordAction(a), ds, all));
}

TEST(RecordActions, RefusalTexts)
{
    BoundDataset ds;
    ds.bound = ds.open = true;
    RightsFlags none = F(true, false, false, false, false, false);
    RightsFlags all = F(true, true, true, true, true, true);
    EXPECT_EQ(RecordActions::refusal(RecordAction::Insert, ds, none, "N", "1403"),
              QStringLiteral("مجوز ايجاد ركورد جديد توسط مدير سيستم داده نشده است"));
    EXPECT_EQ(RecordActions::refusal(RecordAction::Edit, ds, none, "N", "1403"),
              QStringLiteral("مجوز ويرايش توسط مدير سيستم داده نشده است"));
    EXPECT_EQ(RecordActions::refusal(RecordAction::Delete, ds, none, "N", "1403"),
              QStringLiteral("مجوز حذف توسط مدير سيستم داده نشده است"));
    EXPECT_EQ(RecordActions::refusal(RecordAction::Edit, ds, none, "Y", "1403"),
              QStringLiteral("سال 1403 توسط مدير سيستم قفل شده است "));
    EXPECT_TRUE(RecordActions::refusal(RecordAction::Edit, ds, all, "N", "1403").isEmpty());
    ds.empty = true;
    EXPECT_EQ(RecordActions::refusal(RecordAction::Delete, ds, all, "N", "1403"),
              QStringLiteral("اطلاعاتي براي حذف وجود ندارد"));
}
