/*
 * Checks the shell's rules on plain values: folder names below the working folder, rights taken
 * from a bit mask, allowed record actions, window tabs and file-menu states. Pure functions are
 * called with their inputs and the result is compared. The rights and record-action tests also use
 * process-wide state, namely the current rights and the shell hooks. They therefore set that state
 * themselves before the call under test, because another test may have left different values
 * there.
 */
#include "shell/AppPaths.h"
#include "shell/MainMenu.h"
#include "shell/RecordActions.h"
#include "shell/Rights.h"
#include "shell/ShellHooks.h"
#include "shell/SilentAbort.h"
#include "shell/WindowTabs.h"
#include "tests/shell/ShellFixtures.h"

TEST_F(WorkDirFixture, WorkingFolderAndSafeUserFolders)
{
    // absolutePath gives no slash at the end of a normal folder, so one is added. The AppPaths
    // folders end with a slash, which lets callers append a file name directly.
    const QString base = QDir(work.path()).absolutePath() + QLatin1Char('/');
    EXPECT_EQ(AppPaths::workDir(), base);
    EXPECT_EQ(AppPaths::dataDir(), base + QStringLiteral("Data/"));
    EXPECT_EQ(AppPaths::saveTmpDir(), base + QStringLiteral("SaveTmp/"));
    EXPECT_EQ(AppPaths::userDir(QStringLiteral("مدير سيستم")), base + QStringLiteral("User_مدير سيستم/"));
    struct Case { const char *in; const char *out; };
    // Leading dots, separators, reserved characters and control characters become one underscore
    // each, and outer blanks are cut. In "../../etc" the two leading dots and both slashes are
    // replaced, while the inner dots stay because they no longer form a path step: "___.._etc". An
    // empty name still gives a usable folder, "_".
    const Case cases[] = {
        {"علي", "علي"}, {"../../etc", "___.._etc"}, {"a/b\\c", "a_b_c"}, {"..", "__"},
        {"", "_"}, {"  x  ", "x"}, {"a:b*c?\"<>|", "a_b_c_____"}, {"tab\there", "tab_here"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppPaths::safeFolderName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Rights, FromMask)
{
    const RightsFlags none;
    // The six bits add up to 63, one for each right, so this is the full mask used again below.
    RightsFlags f = RightsFromMask(1 | 2 | 4 | 8 | 16 | 32, false, 121, none);
    EXPECT_TRUE(f.CanAccess && f.CanInsert && f.CanEdit && f.CanDelete && f.CanPrint && f.CanRight6);
    f = RightsFromMask(0, false, 121, none);
    EXPECT_FALSE(f.CanAccess || f.CanInsert || f.CanEdit || f.CanDelete || f.CanPrint || f.CanRight6);
    // A locked year takes the writing rights away, except in the fiscal-years window.
    f = RightsFromMask(63, true, 131, none);
    // With mask 63 every right is granted, so the three missing ones can only come from the locked
    // year.
    EXPECT_TRUE(f.CanAccess && f.CanPrint && f.CanRight6);
    EXPECT_FALSE(f.CanInsert || f.CanEdit || f.CanDelete);
    f = RightsFromMask(63, true, 1133, none);
    EXPECT_TRUE(f.CanInsert && f.CanEdit && f.CanDelete);
    // Out of range: no bit set.
    EXPECT_FALSE(RightsFromMask(300, false, 1, none).CanAccess);
    // Bits are numbered from 1, so bit 9 has the value 256. A negative mask has no bit set,
    // although -1 is all ones in binary.
    EXPECT_TRUE(MaskBit(256, 9));
    EXPECT_FALSE(MaskBit(-1, 1));
}

TEST(Rights, NoRightsRowIsPermissiveButDeniesAccess)
{
    // Default hooks supply no rights mask, which is the case of a window without a rights row.
    // AccessValues then returns false and opens the other rights, but leaves CanAccess as it was.
    shellHooks() = ShellHooks();
    RightsFlags start;
    start.CanAccess = true;
    SetCurrentRights(start);
    EXPECT_FALSE(AccessValues(131));
    EXPECT_TRUE(CanAccess);   // kept
    EXPECT_TRUE(CanInsert && CanEdit && CanDelete && CanPrint && CanRight6);

    // A mask of 0 is a rights row that grants nothing, unlike an empty optional, so here CanAccess
    // is cleared as well.
    shellHooks().rightsMask = [](int) { return std::optional<int>(0); };
    EXPECT_FALSE(AccessValues(131));
    EXPECT_FALSE(CanAccess || CanInsert || CanPrint);

    // All rights are switched on between saving and restoring, so a false CanAccess afterwards
    // must come from the saved copy.
    saveCurrentRights();
    SetCurrentRights(RightsFlags{true, true, true, true, true, true, true});
    restoreSavedRights();
    EXPECT_FALSE(CanAccess);
    shellHooks() = ShellHooks();
}

TEST(RecordActions, EnabledStates)
{
    RightsFlags all{true, true, true, true, true, true, false};
    RightsFlags readOnly{true, false, false, false, true, false, false};
    FakeDataset ds(3);
    using A = RecordAction;
    EXPECT_FALSE(RecordActionEnabled(A::First, &ds, all));   // on the first record
    EXPECT_TRUE(RecordActionEnabled(A::Next, &ds, all));
    EXPECT_TRUE(RecordActionEnabled(A::Insert, &ds, all));
    EXPECT_FALSE(RecordActionEnabled(A::Insert, &ds, readOnly));
    EXPECT_FALSE(RecordActionEnabled(A::Post, &ds, all));     // browsing
    EXPECT_TRUE(RecordActionEnabled(A::Refresh, &ds, all));
    ds.table = false;
    EXPECT_FALSE(RecordActionEnabled(A::Refresh, &ds, all));  // a query is not re-read
    ds.st = NavigableDataset::State::Edit;
    EXPECT_TRUE(RecordActionEnabled(A::Post, &ds, all));
    // Cancel needs no writing right, so a user can always leave an edit; Post on the next line
    // does need one.
    EXPECT_TRUE(RecordActionEnabled(A::Cancel, &ds, readOnly));
    EXPECT_FALSE(RecordActionEnabled(A::Post, &ds, readOnly));
    // Moving is blocked during an edit, although there are further rows.
    EXPECT_FALSE(RecordActionEnabled(A::Next, &ds, all));
    ds.open = false;
    EXPECT_FALSE(RecordActionEnabled(A::Cancel, &ds, all));
    EXPECT_FALSE(RecordActionEnabled(A::First, nullptr, all));
}

TEST(RecordActions, RefusalsAndEmptyDelete)
{
    const RightsFlags none;
    using A = RecordAction;
    EXPECT_EQ(RecordActionRefusal(A::Insert, none, false, {}),
              QStringLiteral("مجوز ايجاد ركورد جديد توسط مدير سيستم داده نشده است"));
    EXPECT_EQ(RecordActionRefusal(A::Edit, none, false, {}), QStringLiteral("مجوز ويرايش توسط مدير سيستم داده نشده است"));
    EXPECT_EQ(RecordActionRefusal(A::Delete, none, false, {}), QStringLiteral("مجوز حذف توسط مدير سيستم داده نشده است"));
    // The lock is tested before the missing right: no right is given here, yet the text names the
    // locked year. The blank at the end belongs to the expected text.
    EXPECT_EQ(RecordActionRefusal(A::Delete, none, true, QStringLiteral("1402")),
              QStringLiteral("سال 1402 توسط مدير سيستم قفل شده است "));
    // Moving through records needs no writing right, so neither the missing rights nor the lock
    // gives a refusal text.
    EXPECT_TRUE(RecordActionRefusal(A::Next, none, true, {}).isEmpty());

    shellHooks() = ShellHooks();
    SetCurrentRights(RightsFlags{true, true, true, true, true, true, false});
    // The recorder must exist before the action runs, so that the message is caught in its list.
    MessageRecorder rec;
    FakeDataset empty(0);
    EXPECT_THROW(RunRecordAction(A::Delete, &empty), SilentAbort);
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].text, QStringLiteral("اطلاعاتي براي حذف وجود ندارد"));
    EXPECT_EQ(rec.shown[0].kind, MsgErrorIn);
    EXPECT_EQ(empty.rows(), 0);

    SetCurrentRights(RightsFlags{true, false, false, false, true, false, false});
    FakeDataset ds(2);
    EXPECT_THROW(RunRecordAction(A::Edit, &ds), SilentAbort);
    // The refusal comes before the dataset is touched, so it has not entered the edit state.
    EXPECT_EQ(ds.st, NavigableDataset::State::Browse);
    EXPECT_NO_THROW(RunRecordAction(A::Next, &ds));
    EXPECT_EQ(ds.current, 1);
}

TEST(WindowTabs, AddSelectRemoveByText)
{
    WindowTabList t;
    EXPECT_EQ(t.addOrSelect(QStringLiteral("الف")), 0);
    EXPECT_EQ(t.addOrSelect(QStringLiteral("ب")), 1);
    EXPECT_EQ(t.addOrSelect(QStringLiteral("الف")), 0);   // no second tab of one caption
    EXPECT_EQ(t.count(), 2);
    EXPECT_EQ(t.current(), 0);
    EXPECT_FALSE(t.remove(QStringLiteral("ج")));          // no tab of that caption: nothing removed
    // Removing tab 0 moves the second tab into its place, so the current index stays 0 but now
    // means another caption. Only an empty list gives -1.
    EXPECT_TRUE(t.remove(QStringLiteral("الف")));
    EXPECT_EQ(t.texts(), QStringList{QStringLiteral("ب")});
    EXPECT_EQ(t.current(), 0);
    EXPECT_TRUE(t.remove(QStringLiteral("ب")));
    EXPECT_EQ(t.current(), -1);
}

TEST(FileMenu, States)
{
    auto closed = FileMenuStates(false, {});
    EXPECT_FALSE(closed[QStringLiteral("M12")].visible);
    EXPECT_FALSE(closed[QStringLiteral("M14")].visible);
    EXPECT_TRUE(closed[QStringLiteral("M111_")].enabled);
    EXPECT_FALSE(closed[QStringLiteral("M112_")].enabled);
    EXPECT_FALSE(closed[QStringLiteral("MMoratab")].enabled);
    EXPECT_TRUE(closed[QStringLiteral("M115")].enabled);
    // Names in the second argument are switched off: M115 is enabled with an empty list and
    // disabled once listed.
    EXPECT_FALSE(FileMenuStates(false, {QStringLiteral("M115")})[QStringLiteral("M115")].enabled);
    auto open = FileMenuStates(true, {QStringLiteral("M113")});
    EXPECT_TRUE(open[QStringLiteral("M12")].visible);
    EXPECT_FALSE(open[QStringLiteral("M113")].enabled);
    EXPECT_TRUE(open[QStringLiteral("M114")].enabled);
    // M115, M119 and M111 are not in the list, so it is the first argument being true that
    // disables them.
    EXPECT_FALSE(open[QStringLiteral("M115")].enabled);
    EXPECT_FALSE(open[QStringLiteral("M119")].enabled);
    EXPECT_FALSE(open[QStringLiteral("M111")].enabled);
}
