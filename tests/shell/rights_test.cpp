/*
 * Checks how a rights mask and the year's lock become the six current flags, and which refusal
 * text a record action gets. Two tests feed AccessValues through replaced shell hooks and read the
 * result back with CurrentRights. Flags and hooks are shared program state, so each of these tests
 * sets its own starting flags, and Hooked puts the hooks back. The refusal test passes flags, lock
 * and year as arguments and needs no hooks.
 */
#include "shell/NavigableDataset.h"
#include "shell/RecordActions.h"
#include "shell/Rights.h"
#include "shell/ShellHooks.h"
#include <gtest/gtest.h>

namespace {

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

// AccessValues with the user's mask and the year's lock given by the hooks.
struct Hooked {
    std::optional<int> mask;
    bool locked = false;
    // Copied by the member initialiser, before the constructor body replaces two of the hooks, so
    // it still holds the earlier ones.
    ShellHooks saved = shellHooks();
    Hooked()
    {
        // Both hooks read the members through this at call time, so a test changes mask or locked
        // by plain assignment; the object must stay where it was built.
        shellHooks().rightsMask = [this](int) { return mask; };
        shellHooks().fiscalYearLocked = [this] { return locked; };
    }
    ~Hooked() { shellHooks() = saved; }
};

} // namespace

TEST(Rights, MaskToFlagsTable)
{
    struct Case {
        int node;
        std::optional<int> mask; // nullopt: no user or no USERDEF row
        bool locked;
        bool result;
        RightsFlags flags;
    };
    // Mask 53 is 32 + 16 + 4 + 1: CanRight6, print, edit and view. The locked year takes edit,
    // insert and delete away from 63. Both -1 and 257 give nothing although their lowest bit is
    // set, because the range is checked before the bits count.
    const Case cases[] = {
        {131, 63, false, true, F(true, true, true, true, true, true)},
        {131, 0, false, false, F(false, false, false, false, false, false)},       // mask 0: nothing
        {131, 1, false, true, F(true, false, false, false, false, false)},         // view only
        {131, 10, false, false, F(false, false, true, true, false, false)},        // create + delete, no view
        {131, 53, false, true, F(true, true, false, false, true, true)},           // view edit print manage
        {131, 63, true, true, F(true, false, false, false, true, true)},           // locked year
        {1133, 47, true, true, F(true, true, true, true, false, true)},            // fiscal years never locked
        {131, -1, false, false, F(false, false, false, false, false, false)},      // out of range: no bits
        {131, 257, false, false, F(false, false, false, false, false, false)},
        {131, 256, false, false, F(false, false, false, false, false, false)},     // in range, none of the six
        {131, std::nullopt, true, false, F(true, true, true, true, true, true)},   // no row: all but access, kept
    };
    Hooked h;
    for (const Case &c : cases) {
        // Access starts true so that the last case can show it left as it was, although the call
        // itself returns false.
        SetCurrentRights(F(true, false, false, false, false, false));
        h.mask = c.mask;
        h.locked = c.locked;
        EXPECT_EQ(AccessValues(c.node), c.result) << "mask " << c.mask.value_or(-999) << " node " << c.node;
        EXPECT_EQ(CurrentRights(), c.flags) << "mask " << c.mask.value_or(-999) << " node " << c.node;
        EXPECT_EQ(CanAccess, c.flags.CanAccess);
    }
}

TEST(Rights, SavedCopyRestoresFlagsAfterADialog)
{
    Hooked h;
    SetCurrentRights(F(true, false, true, false, true, false));
    const RightsFlags before = CurrentRights();
    saveCurrentRights();
    // 7 is 4 + 2 + 1, so edit, insert and view; the starting flags were view, insert and print.
    // Without a difference the restore would prove nothing.
    h.mask = 7;
    AccessValues(1132); // the company settings dialog computes its own node
    EXPECT_NE(CurrentRights(), before);
    restoreSavedRights();
    EXPECT_EQ(CurrentRights(), before);
}

TEST(RecordActions, RefusalTexts)
{
    const RightsFlags none = F(true, false, false, false, false, false);
    const RightsFlags all = F(true, true, true, true, true, true);
    EXPECT_EQ(RecordActionRefusal(RecordAction::Insert, none, false, "1403"),
              QStringLiteral("مجوز ايجاد ركورد جديد توسط مدير سيستم داده نشده است"));
    EXPECT_EQ(RecordActionRefusal(RecordAction::Edit, none, false, "1403"),
              QStringLiteral("مجوز ويرايش توسط مدير سيستم داده نشده است"));
    EXPECT_EQ(RecordActionRefusal(RecordAction::Delete, none, false, "1403"),
              QStringLiteral("مجوز حذف توسط مدير سيستم داده نشده است"));
    // The right is missing and the year is locked: the lock's text wins over the missing
    // permission.
    EXPECT_EQ(RecordActionRefusal(RecordAction::Edit, none, true, "1403"),
              QStringLiteral("سال 1403 توسط مدير سيستم قفل شده است "));
    EXPECT_TRUE(RecordActionRefusal(RecordAction::Edit, all, false, "1403").isEmpty());
}
