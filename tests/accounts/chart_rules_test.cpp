// Rules of the chart tables against a real company database.
#include "accounts/ChartHooks.h"
#include "accounts/ChartRules.h"
#include "data/DbRefusal.h"
#include "tests/accounts/ChartRulesFixture.h"

using namespace Qt::StringLiterals;

// The checks come in two halves: what opening the tables put into GrupDef and AccLevel, and then
// what a second opening does to rows that are already there.
TEST_F(ChartRules, HeadGroupsAreSeededOnceAndLevelsCreated)
{
    EXPECT_EQ(count("GrupDef"), 8);
    EXPECT_EQ(value("Select Name From GrupDef Where Code = 6").toString().trimmed(), u"انتظامي"_s);
    // Reopening repeats the work done at open. The count must stay at 8, so rows already present
    // are not seeded again.
    dm->grupdef.close();
    dm->grupdef.open();
    EXPECT_EQ(count("GrupDef"), 8);

    EXPECT_EQ(count("AccLevel"), 2);
    EXPECT_EQ(value("Select Label From AccLevel Where Code = 0").toString().trimmed(), u"جزء معين"_s);
    EXPECT_EQ(value("Select Name From AccLevel Where Code = 1").toString().trimmed(), u"BCOD"_s);
    EXPECT_TRUE(TcodLevelActive);
    EXPECT_TRUE(BcodLevelActive);
    // The row is changed by SQL, and AccLevel is then reopened so that the new values are read.
    // Only the row with code 0 is touched, so TcodLevelActive turns false while BcodLevelActive
    // stays true.
    exec(u"Update AccLevel Set Attr = 'غيرفعال', Label = 'معين جزء' Where Code = 0"_s);
    dm->AccLevel.close();
    dm->AccLevel.open();
    EXPECT_FALSE(TcodLevelActive);
    EXPECT_TRUE(BcodLevelActive);
    // The level's label also reaches another table: the TCOD field of sanad_d takes the text just
    // written to AccLevel.
    EXPECT_EQ(dm->sanad_d.fieldDef(dm->sanad_d.fieldIndex("TCOD")).label, u"معين جزء"_s);
}

// The head group type decides how much the typed kind counts. Types 2 and 5 impose their own kind
// on the account, while type 7 leaves the choice to the user and therefore requires one.
TEST_F(ChartRules, GeneralAccountKindFollowsItsHeadGroup)
{
    addRow(dm->grup, {{"CODE", 21}, {"NAME", "g2"}, {"FTYPE", 2}});
    addRow(dm->grup, {{"CODE", 51}, {"NAME", "g5"}, {"FTYPE", 5}});
    addRow(dm->grup, {{"CODE", 71}, {"NAME", "g7"}, {"FTYPE", 7}});
    // Account 2101 is typed as temporary under group 21 (type 2) and is stored as permanent; 5101
    // goes the opposite way under type 5. The two accounts under group 71 keep what was typed, one
    // of each kind.
    struct Case { int kcod, group; QString typed, stored; } cases[] = {
        {2101, 21, u"موقت"_s, u"دائم"_s}, {5101, 51, u"دائم"_s, u"موقت"_s}, {7101, 71, u"موقت"_s, u"موقت"_s},
        {7102, 71, u"دائم"_s, u"دائم"_s}};
    for (const Case &c : cases) {
        EXPECT_EQ(tryAdd(dm->koll, {{"KCOD", c.kcod}, {"GCOD", c.group}, {"NAME", "k"}, {"FTYPE", c.typed}}), "");
        EXPECT_EQ(value("Select FType From Koll Where KCod = ?", {c.kcod}).toString().trimmed(), c.stored) << c.kcod;
    }
    // A field left out and an empty text are refused alike, since a type 7 group gives no kind to
    // fall back on.
    EXPECT_EQ(tryAdd(dm->koll, {{"KCOD", 7103}, {"GCOD", 71}, {"NAME", "k"}}), u"نوع حساب وارد نشده است"_s);
    EXPECT_EQ(tryAdd(dm->koll, {{"KCOD", 7104}, {"GCOD", 71}, {"NAME", "k"}, {"FTYPE", ""}}), u"نوع حساب وارد نشده است"_s);
}

// One refused row: the target table, the field values to enter and the full text expected back.
// The message is compared exactly, so leading and trailing spaces in it count.
struct BadRow {
    const char *table; // grup, koll, moin, Tfsl
    QList<QPair<const char *, QVariant>> values;
    QString message;
};

// GoogleTest finds this overload by argument type and uses it to print a failing parameter.
// Without it the struct would be shown as raw bytes.
void PrintTo(const BadRow &r, std::ostream *os) { *os << r.table << ": " << r.message.toStdString(); }

class ChartBadInput : public ChartRules, public ::testing::WithParamInterface<BadRow> {};

// Each BadRow runs as a test of its own, with a new fixture object, so one failing case does not
// stop the others.
TEST_P(ChartBadInput, IsRefusedWithItsMessageAndNothingIsWritten)
{
    const BadRow &c = GetParam();
    fb::Dataset *ds = dm->Table(QString::fromLatin1(c.table));
    // Stops the case before ds is dereferenced, should a table name in the list not be found.
    ASSERT_NE(ds, nullptr);
    // The count is compared with itself before the attempt, not with zero, because the duplicate
    // cases need rows that already exist.
    const int before = count(ds->table());
    EXPECT_EQ(tryAdd(*ds, c.values), c.message);
    EXPECT_EQ(count(ds->table()), before);
    // The refused row must not stay pending in the dataset either.
    EXPECT_EQ(ds->state(), fb::DatasetState::Browse);
}

// The rows lean on group 11, account 1101 and subsidiary 1101/1 being present already. Numeric
// limits are tried just outside the range, such as 0 and 100 for a group code, and a name of
// blanks counts as missing. For 4444/1 neither parent exists, and the general account's message is
// the one expected. The code 10000000000.0 is a double because it does not fit a 32-bit int. Test
// names come from the position in the list, so a row inserted in the middle renames those after
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChartBadInput,
    ::testing::Values(
        BadRow{"grup", {{"CODE", 100}, {"NAME", "g"}, {"FTYPE", 1}}, u"كد گروه حساب صحيح نيست"_s},
        BadRow{"grup", {{"CODE", 0}, {"NAME", "g"}, {"FTYPE", 1}}, u"كد گروه حساب صحيح نيست"_s},
        BadRow{"grup", {{"CODE", 12}, {"NAME", "  "}, {"FTYPE", 1}}, u"نام گروه حساب وارد نشده است"_s},
        BadRow{"grup", {{"CODE", 12}, {"FTYPE", 1}}, u"نام گروه حساب وارد نشده است"_s},
        BadRow{"grup", {{"CODE", 12}, {"NAME", "g"}, {"FTYPE", 9}}, u"كد سر گروه حساب صحيح نيست"_s},
        BadRow{"grup", {{"CODE", 11}, {"NAME", "g"}, {"FTYPE", 1}}, u"كد گروه حساب تكراري است"_s},
        BadRow{"koll", {{"KCOD", 10000}, {"GCOD", 11}, {"NAME", "k"}, {"FTYPE", u"دائم"_s}}, u"كد حساب كل صحيح نيست"_s},
        BadRow{"koll", {{"KCOD", -5}, {"GCOD", 11}, {"NAME", "k"}, {"FTYPE", u"دائم"_s}}, u"كد حساب كل صحيح نيست"_s},
        BadRow{"koll", {{"KCOD", 1102}, {"GCOD", 11}, {"NAME", ""}, {"FTYPE", u"دائم"_s}}, u"نام حساب كل وارد نشده است"_s},
        BadRow{"koll", {{"KCOD", 1102}, {"GCOD", 77}, {"NAME", "k"}, {"FTYPE", u"دائم"_s}}, u"كد گروه حساب صحيح نيست"_s},
        BadRow{"koll", {{"KCOD", 1102}, {"NAME", "k"}, {"FTYPE", u"دائم"_s}}, u"كد گروه حساب وارد نشده است"_s},
        BadRow{"koll", {{"KCOD", 1101}, {"GCOD", 11}, {"NAME", "k"}, {"FTYPE", u"دائم"_s}}, u"كد وارد شده تكراري است"_s},
        BadRow{"koll", {{"KCOD", 1102}, {"GCOD", 11}, {"NAME", "k"}, {"FTYPE", u"دائم"_s}, {"GSND", 5}}, u" گروه سند صحيح نيست "_s},
        BadRow{"moin", {{"KCOD", 1101}, {"MCOD", 0}, {"NAME", "m"}}, u"كد حساب معين صحيح نيست"_s},
        BadRow{"moin", {{"KCOD", 1101}, {"MCOD", 10000}, {"NAME", "m"}}, u"كد حساب معين صحيح نيست"_s},
        BadRow{"moin", {{"KCOD", 1101}, {"MCOD", 2}, {"NAME", " "}}, u"نام حساب معين وارد نشده است"_s},
        BadRow{"moin", {{"KCOD", 9999}, {"MCOD", 1}, {"NAME", "m"}}, u"كد حساب كل صحيح نيست"_s},
        BadRow{"moin", {{"KCOD", 1101}, {"MCOD", 1}, {"NAME", "m"}}, u"كد حساب معين تكراري است"_s},
        BadRow{"moin", {{"KCOD", 1101}, {"MCOD", 2}}, u"نام حساب معين وارد نشده است"_s},
        BadRow{"Tfsl", {{"KCOD", 1101}, {"MCOD", 1}, {"TCOD", 0}, {"TNAME", "t"}}, u"كد حساب جزء وارد نشده است"_s},
        BadRow{"Tfsl", {{"KCOD", 1101}, {"MCOD", 1}, {"TCOD", 1}, {"TNAME", " "}}, u"نام حساب جزء وارد نشده است"_s},
        BadRow{"Tfsl", {{"KCOD", 1101}, {"MCOD", 7}, {"TCOD", 1}, {"TNAME", "t"}}, u"كد حساب معين صحيح نيست"_s},
        BadRow{"Tfsl", {{"KCOD", 4444}, {"MCOD", 1}, {"TCOD", 1}, {"TNAME", "t"}}, u"كد حساب كل صحيح نيست"_s},
        BadRow{"Tfsl", {{"MCOD", 1}, {"TCOD", 1}, {"TNAME", "t"}}, u"كد حساب كل صحيح نيست"_s},
        BadRow{"Tfsl", {{"KCOD", 1101}, {"MCOD", 1}, {"TCOD", 10000000000.0}, {"TNAME", "t"}}, u"كد حساب جزء صحيح نيست"_s},
        BadRow{"Tfsl", {{"KCOD", 1101}, {"MCOD", 1}, {"TCOD", 3}, {"TNAME", "t"}, {"GSND", 4}}, u" گروه سند صحيح نيست "_s}),
    [](const ::testing::TestParamInfo<BadRow> &i) { return "c" + std::to_string(i.index); });

TEST_F(ChartRules, DuplicateSubSubsidiaryIsTranslated)
{
    EXPECT_EQ(tryAdd(dm->Tfsl, {{"KCOD", 1101}, {"MCOD", 1}, {"TCOD", 5}, {"TNAME", "t"}}), "");
    // The name differs from the first row, so the three codes alone make the duplicate.
    EXPECT_EQ(tryAdd(dm->Tfsl, {{"KCOD", 1101}, {"MCOD", 1}, {"TCOD", 5}, {"TNAME", "t2"}}), u"كد حساب جزء تكراري است"_s);
    EXPECT_EQ(log.last().title, u"حسابهاي جزء"_s);
}

TEST_F(ChartRules, FlagDefaultsAndLinkListsOnSave)
{
    EXPECT_EQ(tryAdd(dm->moin, {{"KCOD", 1101}, {"MCOD", 2}, {"NAME", "m2"}, {"HASBCOD2", "X"}, {"LINK1", ",01,,x4,12,"},
                                {"LINK2", "03"}}),
              "");
    // Joining with || gives null if any part is null, so "NNN" proves that all three flags were
    // filled in, though none was entered.
    EXPECT_EQ(value("Select HasBCod || HasMrkz3 || HasCodePeigiri From Moin Where KCod = 1101 And MCod = 2").toString(), "NNN");
    // Empty entries and the non-numeric "x4" are dropped and the rest keep their order:
    // ",01,,x4,12," becomes "01,12".
    EXPECT_EQ(value("Select Link1 From Moin Where KCod = 1101 And MCod = 2").toString(), "01,12");
    // "03" has the same form as the entries kept in Link1, yet Link2 is stored as null in this
    // row.
    EXPECT_TRUE(value("Select Link2 From Moin Where KCod = 1101 And MCod = 2").isNull());
}

TEST_F(ChartRules, NatureTexts)
{
    const QStringList texts = chartrules::natureTexts();
    const char *codes[] = {"A", "B", "C", "D", "E", "F"};
    // Checks both directions, so the order of natureTexts() has to match the codes A to F.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(chartrules::moinATTRGetText(codes[i]), texts[i]);
        EXPECT_EQ(chartrules::moinATTRSetText(texts[i]), codes[i]);
    }
    EXPECT_EQ(chartrules::moinATTRGetText(""), u"آزاد"_s);
    EXPECT_EQ(chartrules::moinATTRGetText("Z"), u"آزاد"_s);
    // An unknown text is not refused; it turns into code A.
    EXPECT_EQ(chartrules::moinATTRSetText(u"نامعلوم"_s), "A");
}

// The steps share one row and depend on their order: the first three must leave 1101/1 as it was,
// because the fourth looks for it under code 1 in order to change it.
TEST_F(ChartRules, CodeChangeNeedsManageRightAndToggle)
{
    addRow(dm->Tfsl, {{"KCOD", 1101}, {"MCOD", 1}, {"TCOD", 1}, {"TNAME", "t"}});
    ASSERT_TRUE(dm->moin.locate({"KCOD", "MCOD"}, {1101, 1}));

    // Without the manage right: refused, the typed change stays in the row.
    grant(false);
    // grant(false) also takes away the edit right, which would make edit() itself refuse. Giving
    // it back lets the test reach the manage right check in post().
    CanEdit = true;
    dm->moin.edit();
    dm->moin.setValue("MCOD", 5);
    EXPECT_EQ(refusal([&] { dm->moin.post(); }), u"مجوز مديريت براي تغيير كد حساب داده نشده است"_s);
    EXPECT_EQ(dm->moin.state(), fb::DatasetState::Edit);
    dm->moin.cancel();

    // The chart window active with its toggle off: the edit is cancelled.
    grant(true);
    bool toggle = false;
    // The hook captures toggle by reference, so setting the variable later switches the answer
    // without installing a new hook.
    chartWindowHooks().chartToggleWhenActive = [&] { return std::optional<bool>(toggle); };
    dm->moin.edit();
    dm->moin.setValue("MCOD", 5);
    // A second changed field shows below that the whole edit is dropped, not just the code.
    dm->moin.setValue("NAME", "changed");
    EXPECT_EQ(refusal([&] { dm->moin.post(); }), u"در صورت نياز به تغيير کد يا نام حساب لازم است مجوز آنرا فعال نمائيد"_s);
    EXPECT_EQ(dm->moin.state(), fb::DatasetState::Browse);
    EXPECT_EQ(dm->moin.asString("NAME").trimmed(), u"بانک ملت"_s);

    // Toggle on, the question answered No: nothing changes.
    toggle = true;
    log.setAnswer(MsgNo);
    dm->moin.edit();
    dm->moin.setValue("MCOD", 5);
    // Answering No aborts the post, and the question's own text is what comes back as the refusal.
    EXPECT_TRUE(refusal([&] { dm->moin.post(); }).startsWith(u"شما با توجه به داشتن مجوز مديريت"_s));
    EXPECT_EQ(log.last().title, u"حسابهاي معين"_s);
    dm->moin.cancel();

    // Yes: saved, and the sub-subsidiary follows the new code.
    log.setAnswer(MsgYes);
    dm->moin.edit();
    dm->moin.setValue("MCOD", 5);
    // Empty means the post went through. The question was still asked, which is the single message
    // counted next.
    EXPECT_EQ(refusal([&] { dm->moin.post(); }), "");
    EXPECT_EQ(log.count(), 1);
    EXPECT_EQ(value("Select Count(*) From Tfsl Where KCod = 1101 And MCod = 5").toInt(), 1);
    EXPECT_EQ(value("Select Count(*) From Moin Where KCod = 1101 And MCod = 1").toInt(), 0);

    // A name may change without any question.
    log.clear();
    // The toggle is still on here, so only the question is under test.
    dm->moin.edit();
    dm->moin.setValue("NAME", u"ملت"_s);
    EXPECT_EQ(refusal([&] { dm->moin.post(); }), "");
    EXPECT_EQ(log.count(), 0);
}

TEST_F(ChartRules, GroupCodeNeverChanges)
{
    ASSERT_TRUE(dm->grup.locate("CODE", 11));
    dm->grup.edit();
    dm->grup.setValue("CODE", 12);
    EXPECT_EQ(refusal([&] { dm->grup.post(); }), u"درحال حاضر امکان تغيير کد گروه حساب در برنامه وجود ندارد"_s);
    // One post logs two messages here; the text compared above is only one of them.
    EXPECT_EQ(log.count(), 2);
    dm->grup.cancel();
    grant(false);
    // As with the subsidiary, the edit right is restored so that the refusal comes from post() and
    // not from edit().
    CanEdit = true;
    dm->grup.edit();
    dm->grup.setValue("CODE", 12);
    EXPECT_EQ(refusal([&] { dm->grup.post(); }), u"مجوز مديريت براي تغيير كد گروه داده نشده است"_s);
    dm->grup.cancel();
    EXPECT_EQ(count("Grup"), 1);
}

// Both refusals come before any value is entered, so the dataset never leaves Browse and there is
// nothing to cancel.
TEST_F(ChartRules, RightsAreCheckedAtEditAndInsertStart)
{
    grant(false);
    EXPECT_EQ(refusal([&] { dm->koll.append(); }), u"مجوز ايجاد اطلاعات جديد داده نشده است"_s);
    EXPECT_EQ(refusal([&] { dm->koll.edit(); }), u"مجوز ويرايش داده نشده است"_s);
    EXPECT_EQ(log.last().title, u"حسابهاي كل"_s);
    EXPECT_EQ(dm->koll.state(), fb::DatasetState::Browse);
}

TEST_F(ChartRules, DeleteAsksAndReferencedRowsStay)
{
    log.setAnswer(MsgNo);
    ASSERT_TRUE(dm->koll.locate("KCOD", 1101));
    EXPECT_EQ(refusal([&] { dm->koll.remove(); }), u"حذف مشخصات نشان داده شده ؟"_s);
    log.setAnswer(MsgYes);
    // Any refusal will do here; the wording is not fixed by this test.
    EXPECT_NE(refusal([&] { dm->koll.remove(); }), ""); // its subsidiary still uses it
    EXPECT_EQ(count("Koll"), 1);
}

TEST_F(ChartRules, RepeatedNameWarningCanStopTheSave)
{
    exec(u"Update Company Set RptShrh = 'Y'"_s);
    // The setting was changed by SQL, so the loaded company row has to be read again before the
    // rule can see it.
    dm->comp.refresh();
    reply = {repeatedtext::No, false};
    // "<silent>" stands for a save that was stopped without a message.
    EXPECT_EQ(tryAdd(dm->moin, {{"KCOD", 1101}, {"MCOD", 2}, {"NAME", u"بانک صادرات"_s}}), u"<silent>"_s);
    // The warning carries the word shared with the existing account's name, not the whole new
    // name.
    EXPECT_EQ(warnings, QStringList{u"بانک"_s});
    EXPECT_EQ(count("Moin"), 1);
    // Editing the account itself never lists it.
    warnings.clear();
    ASSERT_TRUE(dm->moin.locate({"KCOD", "MCOD"}, {1101, 1}));
    dm->moin.edit();
    dm->moin.setValue("NAME", u"بانک ملت مرکزی"_s);
    // The reply is still No, so a warning raised by the account's own old name would have stopped
    // this save.
    EXPECT_EQ(refusal([&] { dm->moin.post(); }), "");
    EXPECT_TRUE(warnings.isEmpty());
}

// Needs no database: the refusals are built by hand and passed straight to the translation.
TEST(ChartPostErrors, TranslationTable)
{
    auto msg = [](const char *table, RefusalKind k, const char *col = "") {
        DbRefusal r;
        r.kind = k;
        r.column = QString::fromLatin1(col);
        return chartrules::chartPostErrorMessage(QString::fromLatin1(table), r);
    };
    EXPECT_EQ(msg("GRUPDEF", RefusalKind::UniqueKey), u"كد گروه حساب تكراري است"_s);
    // For a missing required value the column picks the message; the key refusals here are told
    // apart by table and kind alone.
    EXPECT_EQ(msg("GRUPDEF", RefusalKind::Required, "NAME"), u"نام وارد نشده است"_s);
    EXPECT_EQ(msg("TFSL", RefusalKind::ForeignKeyTarget), u"كد حسابهاي كل و معين صحيح نيست"_s);
    EXPECT_EQ(msg("TFSL", RefusalKind::Required, "TNAME"), u"نام حساب جزء وارد نشده است"_s);
    EXPECT_EQ(msg("KOLL", RefusalKind::Required, "FTYPE"), u"نوع حساب وارد نشده است"_s);
    // An empty result means there is no chart message for this kind of refusal on KOLL.
    EXPECT_EQ(msg("KOLL", RefusalKind::Check), "");
}
