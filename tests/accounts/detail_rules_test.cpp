// Rules of detail accounts, their kinds and addresses against a company database.
#include "accounts/ChartHooks.h"
#include "accounts/DetailKinds.h"
#include "accounts/DetailRules.h"
#include "data/SharedTableRules.h"
#include "tests/accounts/RulesFixture.h"

using namespace Qt::StringLiterals;

namespace {

// Posts detail accounts, kinds and addresses through the datasets and compares the refusal text
// and the resulting rows with what the rules demand. Every test starts from one ledger account,
// 11/2, and four kinds, of which kind 3 alone carries that account. Setup rows are written by SQL
// and become visible to the datasets through a refresh. The chart window is replaced by global
// hooks, which some tests fill with lambdas over their own locals, so they are reset before and
// after each test.
class DetailRules : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        chartWindowHooks() = ChartWindowHooks();
        exec(u"Insert Into Grup (Code, Name, FType) Values (11, 'g', 1)"_s);
        exec(u"Insert Into Koll (KCod, GCod, Name, FType) Values (11, 11, 'k', 'دائم')"_s);
        exec(u"Insert Into Moin (KCod, MCod, Name) Values (11, 2, 'm')"_s);
        exec(u"Insert Into PersonType (Code, Name, AccUse) Values (1, 'مشتریان', 'N')"_s);
        exec(u"Insert Into PersonType (Code, Name, AccUse) Values (2, 'بانکها', 'N')"_s);
        // The one kind with AccUse 'Y'. Its account must exist in Koll and Moin, which is why
        // those rows are inserted first.
        exec(u"Insert Into PersonType (Code, Name, AccUse, KCod, MCod) Values (3, 'کارکنان', 'Y', 11, 2)"_s);
        // 4 is the highest kind code, so the next proposed kind is 5; KindRules relies on that.
        exec(u"Insert Into PersonType (Code, Name, AccUse) Values (4, 'خالی', 'N')"_s);
        refreshAll();
    }
    void TearDown() override
    {
        // Hooks may still hold references to locals of the finished test, so they go before the
        // base class tears down and could call them.
        chartWindowHooks() = ChartWindowHooks();
        RulesTest::TearDown();
    }
    // Rereads the four datasets after exec has changed their tables behind them.
    void refreshAll()
    {
        for (fb::Dataset *ds : {&dm->person, &dm->Persontype, &dm->address, &dm->comp})
            ds->refresh();
    }
    // Writes the row by SQL, so none of the dataset's posting rules run and no kind is recorded
    // through writeKinds. The dataset needs a refresh before it can locate the account.
    void person(double code, int kind, const QString &name)
    {
        exec(u"Insert Into Person (Code, Name, Attr, FType) Values (?, ?, ?, 'حقوقي')"_s, {code, name, kind});
    }
    // Starts a new detail account of a kind (the kind box sets ATTR).
    void newPerson(int kind, const QString &name = u"x"_s)
    {
        dm->person.append();
        // Setting the kind also proposes the code and, for a kind with a ledger account, fills in
        // that account.
        detailrules::SetPersonKind(*dm, kind);
        dm->person.setValue("NAME", name);
    }
    // Returns an empty string on success, the message on a refusal, or "<silent>" when the post is
    // abandoned without one.
    QString save(fb::Dataset &ds)
    {
        return refusal([&] { ds.post(); });
    }
};

} // namespace

TEST_F(DetailRules, CodeProposals)
{
    newPerson(1);
    EXPECT_TRUE(dm->person.isNull("CODE")); // no members yet: typed by the user
    dm->person.setValue("CODE", 101);
    EXPECT_EQ(save(dm->person), "");
    newPerson(1, u"دوم"_s);
    // The proposal follows the highest code of the same kind: 101 gives 102.
    EXPECT_EQ(dm->person.asInt("CODE"), 102);
    EXPECT_EQ(save(dm->person), "");

    for (int c = 103; c <= 105; ++c)
        person(c, 1, u"p"_s);
    person(106, 2, u"bank"_s);
    dm->person.refresh();
    newPerson(1, u"سوم"_s);
    // Kind 1 now ends at 105, so the search starts at 106 and moves on past the taken code.
    EXPECT_EQ(dm->person.asInt("CODE"), 107); // 106 is taken by another kind
    // Changing the kind while inserting replaces the code...
    detailrules::SetPersonKind(*dm, 2);
    // Kind 2 ends at 106 and also gives 107. The equal number would hide a proposal that was not
    // renewed, so 555 is typed before the next change of kind.
    EXPECT_EQ(dm->person.asInt("CODE"), 107);
    dm->person.setValue("CODE", 555);
    detailrules::SetPersonKind(*dm, 1);
    EXPECT_EQ(dm->person.asInt("CODE"), 107);
    dm->person.cancel();
    // ...but not while editing.
    ASSERT_TRUE(dm->person.locate("CODE", 106));
    dm->person.edit();
    detailrules::SetPersonKind(*dm, 1);
    EXPECT_EQ(dm->person.asInt("CODE"), 106);
    dm->person.cancel();
}

TEST_F(DetailRules, KindWithLedgerAccountGivesIt)
{
    newPerson(3);
    EXPECT_EQ(dm->person.asInt("KCOD"), 11);
    EXPECT_EQ(dm->person.asInt("MCOD"), 2);
    // The kind names no third level, so none is filled in.
    EXPECT_TRUE(dm->person.isNull("TCOD"));
    dm->person.setValue("CODE", 1);
    EXPECT_EQ(save(dm->person), "");
    // The test sets neither column, so both values are defaults. Removing spaces takes out column
    // padding before the comparison.
    EXPECT_EQ(value("Select Status || '|' || FType From Person Where Code = 1").toString().remove(' '), u"فعال|حقوقي"_s);
}

TEST_F(DetailRules, NameComposedFromFamilyAndFirstName)
{
    dm->person.append();
    dm->person.setValue("CODE", 5);
    // ATTR is set directly here, without SetPersonKind, and the code is typed.
    dm->person.setValue("ATTR", 1);
    dm->person.setValue("ENAM", u" احمدی "_s);
    dm->person.setValue("FNAM", u"علی"_s);
    dm->person.setValue("FTYPE", u"نامشخص"_s.left(5)); // not checked when the name is composed
    EXPECT_EQ(save(dm->person), "");
    // NAME was left empty, so it is built as family name, one space, first name; the spaces typed
    // around the family name are gone.
    EXPECT_EQ(value("Select Name From Person Where Code = 5").toString().trimmed(), u"احمدی علی"_s);
}

// One refused input: the fields are set in the listed order, then the post must answer with
// exactly this message.
struct PersonCase {
    QList<QPair<const char *, QVariant>> values;
    QString message;
};
// GoogleTest finds this by argument-dependent lookup and prints the message for a failing case
// instead of raw bytes.
void PrintTo(const PersonCase &c, std::ostream *os) { *os << c.message.toStdString(); }

class DetailBadInput : public DetailRules, public ::testing::WithParamInterface<PersonCase> {};

TEST_P(DetailBadInput, IsRefusedAndNothingWritten)
{
    bool shown = false;
    // The detail window is reported as closed, so a refused save has to call the second hook to
    // bring it up.
    chartWindowHooks().detailWindowOpen = [] { return false; };
    chartWindowHooks().showDetailWindow = [&] { shown = true; };
    dm->person.append();
    for (const auto &v : GetParam().values)
        dm->person.setValue(QString::fromLatin1(v.first), v.second);
    EXPECT_EQ(save(dm->person), GetParam().message);
    EXPECT_TRUE(shown); // the failed record is shown in the detail window
    // The record stays in insertion so that the user can correct it; it has to be cancelled before
    // the count.
    EXPECT_EQ(dm->person.state(), fb::DatasetState::Insert);
    dm->person.cancel();
    EXPECT_EQ(count("Person"), 0);
}

// Kind 9 fails because the setup stops at 4. The last three cases go one account level deeper each
// time: 99 fails at the first level, 11/9 at the second and 11/2/4 at the third, so the levels
// above must be valid for the expected message to appear. The naming lambda yields c0, c1 and so
// on, since test names may hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetailBadInput,
    ::testing::Values(
        PersonCase{{{"CODE", -3}, {"ATTR", 1}, {"NAME", "n"}}, u"كد حساب تفصيلي وارد نشده است"_s},
        PersonCase{{{"CODE", 3}, {"ATTR", 1}, {"NAME", "n"}, {"FTYPE", "x"}}, u"نوع وارد نشده است"_s},
        PersonCase{{{"CODE", 3}, {"ATTR", 9}, {"NAME", "n"}, {"FTYPE", u"حقيقي"_s}}, u"ماهيت وارد نشده است"_s},
        PersonCase{{{"CODE", 3}, {"ATTR", 1}, {"NAME", " "}, {"FNAM", " "}}, u"نام وارد نشده است"_s},
        PersonCase{{{"CODE", 3}, {"ATTR", 1}, {"NAME", "n"}, {"FTYPE", u"حقوقي"_s}, {"KCOD", 99}}, u"كد حساب كل صحيح نيست"_s},
        PersonCase{{{"CODE", 3}, {"ATTR", 1}, {"NAME", "n"}, {"FTYPE", u"حقوقي"_s}, {"KCOD", 11}, {"MCOD", 9}},
                   u"كد حساب معين صحيح نيست"_s},
        PersonCase{{{"CODE", 3}, {"ATTR", 1}, {"NAME", "n"}, {"FTYPE", u"حقوقي"_s}, {"KCOD", 11}, {"MCOD", 2}, {"TCOD", 4}},
                   u"كد حساب جزءمعين صحيح نيست"_s}),
    [](const ::testing::TestParamInfo<PersonCase> &i) { return "c" + std::to_string(i.index); });

TEST_F(DetailRules, TypedNumbers)
{
    dm->person.append();
    // Grouping commas are accepted and dropped: "12,500" is stored as 12500.
    EXPECT_TRUE(tablerules::PersontypeCODESetText(dm->person, "ETEB", "12,500"));
    EXPECT_EQ(dm->person.asDecimal("ETEB"), fb::Decimal(12500, 0));
    // A number too large for the field interrupts the call, hence refusal(), whereas text that is
    // no number makes it return false and log a message.
    EXPECT_EQ(refusal([&] { tablerules::PersontypeCODESetText(dm->person, "CODE", "12,345,678"); }),
              u"مقدار وارد شده بيش از ظرفيت فيلد مي باشد"_s);
    EXPECT_TRUE(tablerules::PersontypeCODESetText(dm->person, "CODE", "12,345"));
    EXPECT_EQ(dm->person.asInt("CODE"), 12345);
    // Emptied so that last() below can only be the message of the next call.
    log.clear();
    EXPECT_FALSE(tablerules::PersontypeCODESetText(dm->person, "IDNO", "12x"));
    EXPECT_EQ(log.last().text, u"مقدار وارد شده با فيلد مطابقت ندارد"_s);
    EXPECT_FALSE(tablerules::PersontypeCODESetText(dm->person, "CODE", "abc"));
    EXPECT_EQ(dm->person.asInt("CODE"), 12345); // kept what it held
    // Empty text is a valid entry and clears the field to null, not to zero.
    EXPECT_TRUE(tablerules::PersontypeCODESetText(dm->person, "CODE", ""));
    EXPECT_TRUE(dm->person.isNull("CODE"));
    dm->person.cancel();
}

TEST_F(DetailRules, CodeChangeCarriesAddressesAndKeepsOldKinds)
{
    person(10, 1, u"n"_s);
    exec(u"Insert Into Address (Code, FType, Addr) Values (10, 'دفتر', 'تهران')"_s);
    // The account is given two kinds by code, to show below which code they stay with.
    detailkinds::writeKinds(dm->DB, 10, {1, 2});
    refreshAll();
    ASSERT_TRUE(dm->person.locate("CODE", 10));

    bool toggle = false;
    // The lambda reads the local by reference, so changing toggle later changes the answer without
    // setting the hook again.
    chartWindowHooks().detailToggleWhenActive = [&] { return std::optional<bool>(toggle); };
    dm->person.edit();
    dm->person.setValue("CODE", 20);
    // A field unrelated to the code, typed to show that this refusal throws away the whole edit
    // and not just the code.
    dm->person.setValue("BANK", "typed");
    EXPECT_EQ(save(dm->person), u"در صورت نياز به تغيير کد يا نام حساب لازم است مجوز آنرا فعال نمائيد"_s);
    EXPECT_EQ(dm->person.state(), fb::DatasetState::Browse);
    EXPECT_EQ(dm->person.asString("BANK"), ""); // every typed change is gone

    // The second attempt meets a different refusal, for the missing management right. This one
    // leaves the record in edit with 20 still typed, so a cancel must follow.
    grant(false);
    CanEdit = true;
    dm->person.edit();
    dm->person.setValue("CODE", 20);
    EXPECT_EQ(save(dm->person), u"مجوز مديريت براي تغيير كد شخص حساب تفصيلي داده نشده است"_s);
    EXPECT_EQ(dm->person.asInt("CODE"), 20); // the typed change stays
    dm->person.cancel();

    grant(true);
    toggle = true;
    dm->person.edit();
    dm->person.setValue("CODE", 20);
    EXPECT_EQ(save(dm->person), "");
    // The address moves to the new code together with the account, while the recorded kinds stay
    // under 10 and none appear under 20.
    EXPECT_EQ(value("Select Count(*) From Address Where Code = 20").toInt(), 1);
    EXPECT_EQ(detailkinds::kindsOf(dm->DB, 10), (QList<int>{1, 2}));
    EXPECT_TRUE(detailkinds::kindsOf(dm->DB, 20).isEmpty());
}

TEST_F(DetailRules, KindRules)
{
    struct C { int code; const char *name; QString message; } cases[] = {
        {0, "k", u"كد ماهيت وارد نشده است"_s}, {51, "k", u"كد ماهيت نمي تواند بزرگتر از 50 باشد"_s},
        {7, " ", u"نام وارد نشده است"_s}};
    for (const C &c : cases) {
        dm->Persontype.append();
        // Overwrites the proposed code; 0 counts as missing and 51 is just over the limit of 50.
        dm->Persontype.setValue("CODE", c.code);
        dm->Persontype.setValue("NAME", QString::fromUtf8(c.name));
        EXPECT_EQ(save(dm->Persontype), c.message);
        dm->Persontype.cancel();
    }
    dm->Persontype.append();
    EXPECT_EQ(dm->Persontype.asInt("CODE"), 5); // the next code
    EXPECT_EQ(dm->Persontype.asString("ACCUSE"), "N");
    dm->Persontype.setValue("NAME", u"جدید"_s);
    dm->Persontype.setValue("KCOD", 11);
    dm->Persontype.setValue("MCOD", 2);
    EXPECT_EQ(save(dm->Persontype), "");
    // With ACCUSE at 'N' the typed account is not stored, so the column is null although 11 was
    // entered.
    EXPECT_TRUE(value("Select KCod From PersonType Where Code = 5").isNull());

    dm->Persontype.append();
    dm->Persontype.setValue("NAME", u"با حساب"_s);
    // With 'Y' the account is kept and therefore checked: 11 exists, but 11/3 does not.
    dm->Persontype.setValue("ACCUSE", "Y");
    dm->Persontype.setValue("KCOD", 11);
    dm->Persontype.setValue("MCOD", 3);
    EXPECT_EQ(save(dm->Persontype), u"كد حساب معين صحيح نيست"_s);
    dm->Persontype.cancel();
    // The four kinds of the setup plus the one saved above.
    EXPECT_EQ(count("PersonType"), 5);
}

TEST_F(DetailRules, BlankAddressIsDroppedOrDeleted)
{
    person(10, 1, u"n"_s);
    exec(u"Insert Into Address (Code, FType, Addr, Tel1) Values (10, 'a', 'x', '1')"_s);
    refreshAll();
    ASSERT_TRUE(dm->person.locate("CODE", 10));
    // Addresses are reread after the account is located, so they are those of account 10.
    dm->address.refresh();
    ASSERT_EQ(dm->address.recordCount(), 1);
    dm->address.edit();
    dm->address.setValue("ADDR", " ");
    dm->address.setValue("TEL1", "");
    // A mobile number alone does not keep an address: with address and telephone blank, posting
    // the existing row deletes it.
    dm->address.setValue("MOBILE", "0912");
    EXPECT_EQ(save(dm->address), u"<silent>"_s);
    EXPECT_EQ(count("Address"), 0);

    dm->address.append();
    dm->address.setValue("FTYPE", "b");
    // A new row holding nothing but its place is dropped, and the dataset returns to browsing. A
    // city, as in the next row, is enough to keep it.
    EXPECT_EQ(save(dm->address), u"<silent>"_s);
    EXPECT_EQ(dm->address.state(), fb::DatasetState::Browse);
    dm->address.append();
    dm->address.setValue("FTYPE", "b");
    dm->address.setValue("SHAHR", u"قم"_s);
    EXPECT_EQ(save(dm->address), "");
    // The address takes its code from the current account.
    EXPECT_EQ(value("Select Code From Address").toInt(), 10);
}

TEST_F(DetailRules, AddressOfANewDetailAccountSavesItFirst)
{
    newPerson(2, u"بانک"_s);
    dm->person.setValue("CODE", 30);
    // An address needs a stored account, so appending one posts the new account and opens it again
    // in edit, before any address field is set.
    dm->address.append();
    EXPECT_EQ(count("Person"), 1);
    EXPECT_EQ(dm->person.state(), fb::DatasetState::Edit);
    dm->address.setValue("FTYPE", "a");
    dm->address.setValue("ADDR", "x");
    EXPECT_EQ(save(dm->address), "");
    EXPECT_EQ(value("Select Code From Address").toInt(), 30);
    dm->person.cancel();
}

TEST_F(DetailRules, SecurityLevelFilter)
{
    for (int level : {0, 1, 2, 3})
        exec(u"Insert Into Person (Code, Name, Attr, SCur) Values (?, 'p', 1, ?)"_s, {level + 1, level});
    exec(u"Update Company Set SCur = 'Y'"_s);
    Session().UserAccessLevel = 2;
    dm->comp.refresh();
    // The filter takes effect on opening, so each change of switch or rights is followed by close
    // and open.
    dm->person.close();
    dm->person.open();
    // Without a UserDef row the level must match exactly: of 0 to 3 just level 2 is listed.
    EXPECT_EQ(dm->person.recordCount(), 1);
    EXPECT_EQ(dm->person.asInt("SCUR"), 2);
    exec(u"Insert Into UserDef (U_Code, ImageIndex, SelectedIndex) Values (1, 121, 16)"_s);
    dm->person.close();
    dm->person.open();
    // With the row the user sees levels up to his own: 0, 1 and 2.
    EXPECT_EQ(dm->person.recordCount(), 3);
    EXPECT_EQ(detailrules::securityFilter(*dm, 121).condition().text, u"SCur <= ?"_s);
    exec(u"Update Company Set SCur = 'N'"_s);
    dm->comp.refresh();
    dm->person.close();
    dm->person.open();
    // With the company switch off the condition is empty and all four accounts return.
    EXPECT_EQ(dm->person.recordCount(), 4);
    EXPECT_TRUE(detailrules::securityFilter(*dm, 121).condition().text.isEmpty());
}

TEST_F(DetailRules, RightsAndDeleteQuestion)
{
    person(10, 1, u"n"_s);
    refreshAll();
    grant(false);
    EXPECT_EQ(refusal([&] { dm->person.append(); }), u"مجوز ايجاد اطلاعات جديد داده نشده است"_s);
    EXPECT_EQ(refusal([&] { dm->Persontype.edit(); }), u"مجوز ويرايش داده نشده است"_s);
    grant(true);
    log.setAnswer(MsgNo);
    // Answering No abandons the deletion; refusal() gives back the question that was asked, and
    // the row remains.
    EXPECT_EQ(refusal([&] { dm->person.remove(); }), u"حذف مشخصات نشان داده شده ؟"_s);
    EXPECT_EQ(count("Person"), 1);
}

TEST_F(DetailRules, KindMembershipAndItems)
{
    person(10, 1, u"n"_s);
    detailkinds::writeKinds(dm->DB, 10, {2, 1, 2, 9}); // kind 9 does not exist: not listed
    // The repeated 2 is kept once and the result comes back in ascending order.
    EXPECT_EQ(detailkinds::kindsOf(dm->DB, 10), (QList<int>{1, 2}));
    // One common kind is enough: 4 is not among the account's kinds, 2 is. A list without any
    // usable kind matches nobody rather than everybody.
    EXPECT_TRUE(detailkinds::belongsTo(dm->DB, 10, LinkList::parse("04,02")));
    EXPECT_FALSE(detailkinds::belongsTo(dm->DB, 10, LinkList::parse("03,x")));
    EXPECT_FALSE(detailkinds::belongsTo(dm->DB, 10, LinkList::parse(",,")));
    // The chart pads the code with a zero to two digits, the detail window pads it with blanks to
    // three characters.
    EXPECT_EQ(detailkinds::chartKindItem(4, u"بانک"_s), u"04.بانک"_s);
    EXPECT_EQ(detailkinds::detailKindItem(7, u"N"_s), u"7  .N"_s);
    // The number tells how many leading characters hold the code: three in "7  .N", two in "04.".
    EXPECT_EQ(detailkinds::kindOfItem(u"7  .N"_s, 3), 7);
    EXPECT_EQ(detailkinds::kindOfItem(u"04.بانک"_s, 2), 4);
}

TEST_F(DetailRules, KindListConditionRunsWithBoundKinds)
{
    person(10, 1, u"n"_s);
    person(20, 2, u"b"_s);
    detailkinds::writeKinds(dm->DB, 10, {1});
    detailkinds::writeKinds(dm->DB, 20, {2, 4});
    auto codes = [&](const QString &stored) {
        const BoundCondition c = linkcond::detailAccountsOfKinds(stored);
        QList<int> out;
        const auto rows = fb::inTransaction(dm->DB, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
            // Nothing separates Where from the condition, so its text has to begin with a space or
            // a bracket. The kinds travel as parameters.
            return fb::queryRows(dm->DB, tr, u"Select Code From Person Where"_s + c.text + u" Order By Code"_s, c.params);
        });
        for (const QVariantList &r : rows)
            out << r[0].toInt();
        return out;
    };
    // Account 10 matches through kind 1 and account 20 through its second kind, 4.
    EXPECT_EQ(codes("01,04"), (QList<int>{10, 20}));
    EXPECT_EQ(codes("04"), QList<int>{20});
    EXPECT_EQ(codes(",,"), QList<int>{});
    EXPECT_EQ(codes("01) or (1=1"), QList<int>{}); // not a kind list: matches nothing
}

TEST_F(DetailRules, RepeatedNameCheckFollowsItsSwitches)
{
    person(10, 1, u"بانک ملت"_s);
    refreshAll();
    // The answer is No from the start, so if the check ran in the first two cases their saves
    // would fail.
    reply = {repeatedtext::No, false};
    exec(u"Update Company Set RptShrh = 'N'"_s);
    newPerson(2, u"بانک ملی"_s);
    // Kind 2 has no members yet, so this code is typed; the later accounts of the kind get theirs
    // proposed.
    dm->person.setValue("CODE", 11);
    EXPECT_EQ(save(dm->person), "");
    EXPECT_TRUE(warnings.isEmpty());

    // No refresh of the company dataset follows, so the check has to notice the new switch by
    // itself.
    exec(u"Update Company Set RptShrh = 'Y'"_s);
    RepeatedTextCheckOff = true;
    newPerson(2, u"بانک صادرات"_s);
    EXPECT_EQ(save(dm->person), "");
    EXPECT_TRUE(warnings.isEmpty());

    RepeatedTextCheckOff = false;
    newPerson(2, u"بانک تجارت"_s);
    // Both switches now allow the check: it reports the word shared with existing names, and the
    // No answer stops the save without a message.
    EXPECT_EQ(save(dm->person), u"<silent>"_s);
    EXPECT_EQ(warnings, QStringList{u"بانک"_s});
    dm->person.cancel();
}
