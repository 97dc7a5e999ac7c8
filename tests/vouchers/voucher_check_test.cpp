// The voucher check on a fixture company: every kind of defect it lists, a
// clean year, the options that narrow it, and runs that are cancelled or fail.
#include "tests/vouchers/VoucherToolsFixture.h"

#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "vouchers/VoucherCheck.h"

#include <gtest/gtest.h>

using namespace testsupport;
using namespace Qt::StringLiterals;

namespace {

// Leaves the other options at their defaults, which give the widest run: confirmed vouchers,
// opening links, fractions and the serial sequence are all looked at. Tests that narrow the run
// change the returned object.
VoucherCheck::Options upTo(int date)
{
    VoucherCheck::Options o;
    o.endDate = date;
    return o;
}

// The lines about one voucher.
QStringList linesOf(const VoucherCheck::Result &r, int code)
{
    // Keeps the order of the result. A voucher without lines gives an empty list, which the tests
    // take as clean.
    QStringList out;
    for (const auto &l : r.lines)
        if (l.code == code)
            out << l.text;
    return out;
}

// Amounts are passed as text, so fractions such as "10.50" reach the voucher as written, and an
// empty string leaves that side without an amount. Sub-account, detail and currency keep the
// defaults of ToolRow; a case that needs them sets them afterwards.
ToolRow row(int k, int m, const QString &debit, const QString &credit)
{
    ToolRow r;
    r.kcod = k;
    r.mcod = m;
    r.debit = debit;
    r.credit = credit;
    return r;
}

} // namespace

// Takes one clean result through verdictOf twice, with and without the management right. Both runs
// of the verdict see the same lines and counts, so the difference in text and in enableConfirm
// comes from the right alone.
TEST(VoucherCheck, CleanYearHasNoLinesAndEnablesConfirmForAManager)
{
    VoucherTools t;
    t.addPair(14030105, "100");
    // Zero decimals are not a fraction: "250.00" must give no line, while "10.50" in the next test
    // does. This voucher is also confirmed, so the default run counts it among the three checked.
    t.addPair(14030210, "250.00", u"تائيد"_s);
    t.addPair(14030510, "75");
    VoucherCheck check(t.env());
    int seen = 0;
    // The callback returns true to let the run go on. The count makes that true on each call and
    // shows afterwards that it was called once per checked voucher.
    check.progress = [&](qint64) { return ++seen > 0; };
    const VoucherCheck::Result r = check.run(upTo(14031230));
    // The streamed text is evaluated only when the expectation fails, that is when there is at
    // least one line, so front() is not called on an empty list.
    EXPECT_TRUE(r.lines.empty()) << r.lines.front().text.toStdString();
    EXPECT_EQ(r.checked, 3);
    EXPECT_EQ(seen, 3);
    const auto manager = VoucherCheck::verdictOf(r, true);
    EXPECT_EQ(manager.text, u"کنترل اسناد حسابداري بدون خطا به پايان رسيد"_s);
    EXPECT_TRUE(manager.enableConfirm);
    const auto clerk = VoucherCheck::verdictOf(r, false);
    EXPECT_FALSE(clerk.enableConfirm);
    EXPECT_TRUE(clerk.text.endsWith(u"قادر به تائيد اسناد نيستيد"_s));
}

// Stores one voucher per defect, runs the check once over them together and then looks for each
// expected text among the lines of its own voucher. A case may raise further lines besides the one
// it is about.
TEST(VoucherCheck, FindsEachKindOfDefect)
{
    VoucherTools t;
    TempCompany &c = t.files();
    // Rows the keys of this schema would keep out, as older databases hold them.
    for (const char *fk : {"FK_SANAD_D_MOIN", "FK_SANAD_D_TFSL", "FK_SANAD_D_PERSON", "FK_SANAD_D_KOLL"})
        c.execute(QStringLiteral("ALTER TABLE SANAD_D DROP CONSTRAINT %1").arg(QLatin1String(fk)));
    // Groups 2 and 4 exist so that a voucher of group 2 can meet accounts and persons of group 4.
    // Group 9, used by the unknown group case, is not added here.
    c.execute("INSERT INTO GSND (CODE, NAME) VALUES (2, 'دو')");
    c.execute("INSERT INTO GSND (CODE, NAME) VALUES (4, 'چهار')");
    c.execute("INSERT INTO ARZ (CODE, NAME, ZRIB) VALUES (1, 'دلار', 1)");
    // In HASBCOD and HASTFSL, 'Y' makes the code obligatory and 'X' forbids it. Accounts 2 and 3
    // serve the two detail cases, accounts 4 and 5 the two sub-subsidiary cases.
    c.execute("INSERT INTO MOIN (KCOD, MCOD, NAME, LINK1, HASBCOD) VALUES (1101, 2, 'الزام تفصيلي', '1', 'Y')");
    c.execute("INSERT INTO MOIN (KCOD, MCOD, NAME, LINK1, HASBCOD) VALUES (1101, 3, 'بدون تفصيلي', '1', 'X')");
    c.execute("INSERT INTO MOIN (KCOD, MCOD, NAME, HASTFSL) VALUES (1101, 4, 'الزام جزء', 'Y')");
    c.execute("INSERT INTO MOIN (KCOD, MCOD, NAME, HASTFSL) VALUES (1101, 5, 'بدون جزء', 'X')");
    c.execute("INSERT INTO MOIN (KCOD, MCOD, NAME, GSND) VALUES (1101, 6, 'گروه چهار', 4)");
    // This account is given no LINK1, so a row on it with the existing detail 500 is reported as
    // not linked.
    c.execute("INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (1101, 7, 'بدون ارتباط')");
    // Sub-account 100 has to exist under 1101.5; then the row that uses it breaks the prohibition
    // and not the rule about unknown codes.
    c.execute("INSERT INTO TFSL (KCOD, MCOD, TCOD, TNAME) VALUES (1101, 5, 100, 'جزء')");
    // The same rules one level down: under 1101.1, sub-account 200 requires a detail, 201 forbids
    // it and 202 belongs to group 4. The code 999 stays undefined for the case of a missing
    // sub-account.
    c.execute("INSERT INTO TFSL (KCOD, MCOD, TCOD, TNAME, HASRELATION, HASBCOD) VALUES (1101, 1, 200, 'الزام', 'Y', 'Y')");
    c.execute("INSERT INTO TFSL (KCOD, MCOD, TCOD, TNAME, HASRELATION, HASBCOD) VALUES (1101, 1, 201, 'منع', 'Y', 'X')");
    c.execute("INSERT INTO TFSL (KCOD, MCOD, TCOD, TNAME, HASRELATION, GSND) VALUES (1101, 1, 202, 'گروه', 'Y', 4)");
    // Person 600 is of kind 2, while 500 and 700 are of kind 1. Posting 600 to 1101.1 gives the
    // line about an unrelated kind, and 700 carries group 4 for the group mismatch.
    c.execute("INSERT INTO PERSONTYPE (CODE, NAME) VALUES (1, 'اشخاص')");
    c.execute("INSERT INTO PERSONTYPE (CODE, NAME) VALUES (2, 'بانکها')");
    c.execute("INSERT INTO PERSON (CODE, NAME, ATTR) VALUES (500, 'علی', 1)");
    c.execute("INSERT INTO PERSON (CODE, NAME, ATTR) VALUES (600, 'ملت', 2)");
    c.execute("INSERT INTO PERSON (CODE, NAME, ATTR, GSND) VALUES (700, 'رضا', 1, 4)");
    c.execute("INSERT INTO BLNK (CODE, PTYP) VALUES (500, 1)");
    c.execute("INSERT INTO BLNK (CODE, PTYP) VALUES (600, 2)");
    c.execute("INSERT INTO BLNK (CODE, PTYP) VALUES (700, 1)");

    // The expected text is compared with the end of a line, because a line begins with the serial
    // and code that the voucher receives when stored. Leading and trailing spaces in it therefore
    // count.
    struct Case {
        const char *what;
        ToolVoucher voucher;
        QString expected;
    };
    // Makes a voucher with a single row. If that row has an amount on one side, the voucher is
    // unbalanced as well, so its list holds more than the line the case looks for.
    auto one = [](ToolRow defective) {
        ToolVoucher v;
        v.rows = {defective};
        return v;
    };
    // The row comes in by value, so a change stays in the copy and the shared plain row can be the
    // starting point of many cases.
    auto withRow = [](ToolRow r, std::function<void(ToolRow &)> change) {
        change(r);
        return r;
    };
    // A valid row by itself: a debit of 10 on 1101.1. Each case alters one thing in it, or sets it
    // against a credit of 10 on 1102.1 so that the voucher balances and the defect lies in the
    // header.
    const ToolRow plain = row(1101, 1, u"10"_s, {});
    // Lambdas called on the spot build the vouchers that need more than rows. With totalsFromRows
    // off, the stored totals stay as given: rows of 10 and 10 against totals 9 and 9 differ on
    // both sides, against 10 and 9 on the credit side alone. Date 14030532 has a day 32, which no
    // month has; 14020101 is a real date but lies outside the year 1403.
    std::vector<Case> cases = {
        {"no subsidiary", one(row(1101, 99, u"10"_s, {})), u" کد حساب معين صحيح نيست."_s},
        {"no sub-subsidiary", one(withRow(plain, [](ToolRow &r) { r.tcod = 999; })),
         u" كد حساب جزءمعين (1101.1.999) صحيح نيست "_s},
        {"currency amount without kind", one(withRow(plain, [](ToolRow &r) { r.currencyDebit = 5; })),
         u" نوع ارز يا توجه به ورود مبلغ بدهکار/بستانکار ارز  تعريف نشده است."_s},
        {"currency kind without amount", one(withRow(plain, [](ToolRow &r) { r.currency = 1; })),
         u" نوع ارز تعريف ولي مبلغ بدهکار/بستانکار ارز تعريف نشده است."_s},
        {"sub-subsidiary needs detail", one(withRow(plain, [](ToolRow &r) { r.tcod = 200; })),
         u" ورود كد کدتفصيلي جهت حساب جزءمعين (1101.1.200) اجباري است "_s},
        {"sub-subsidiary forbids detail", one(withRow(plain, [](ToolRow &r) { r.tcod = 201; r.bcod = 500; })),
         u" ورود كد کدتفصيلي (500) جهت حساب جزءمعين (1101.1.201) مجاز نيست "_s},
        {"sub-subsidiary group", [&] { ToolVoucher v = one(withRow(plain, [](ToolRow &r) { r.tcod = 202; })); v.group = 2; return v; }(),
         u" گروه سند حسابداري با گروه سند حساب (1101.1.202) يکسان نيست "_s},
        {"subsidiary needs detail", one(row(1101, 2, u"10"_s, {})), u" ورود كد کدتفصيلي جهت حساب معين (1101.2) اجباري است "_s},
        {"subsidiary forbids detail", one(withRow(row(1101, 3, u"10"_s, {}), [](ToolRow &r) { r.bcod = 500; })),
         u" ورود كد کدتفصيلي (500) جهت حساب معين (1101.3) مجاز نيست "_s},
        {"subsidiary needs sub-subsidiary", one(row(1101, 4, u"10"_s, {})),
         u" ورود كد جزءمعين (0) جهت حساب معين (1101.4) اجباري است "_s},
        {"subsidiary forbids sub-subsidiary", one(withRow(row(1101, 5, u"10"_s, {}), [](ToolRow &r) { r.tcod = 100; })),
         u" ورود كد جزءمعين (100) جهت حساب معين (1101.5) مجاز نيست "_s},
        {"subsidiary group", [&] { ToolVoucher v = one(row(1101, 6, u"10"_s, {})); v.group = 2; return v; }(),
         u" گروه سند حسابداري با گروه سند حساب معين يکسان نيست "_s},
        {"unknown detail", one(withRow(plain, [](ToolRow &r) { r.bcod = 999; })), u" كد کدتفصيلي (999) صحيح نيست "_s},
        {"subsidiary without links", one(withRow(row(1101, 7, u"10"_s, {}), [](ToolRow &r) { r.bcod = 500; })),
         u" حساب معين (1101.7) با حساب کدتفصيلي (500)  مرتبط نشده است."_s},
        {"detail of another kind", one(withRow(plain, [](ToolRow &r) { r.bcod = 600; })),
         u" حساب معين (1101.1) با گروه حساب کدتفصيلي (600) ارتباط ندارد "_s},
        {"detail group", [&] { ToolVoucher v = one(withRow(plain, [](ToolRow &r) { r.bcod = 700; })); v.group = 2; return v; }(),
         u" گروه سند با گروه سند حساب کدتفصيلي (700) يکسان نيست "_s},
        {"debit fraction", one(row(1101, 1, u"10.50"_s, {})), u" رقم بدهکار اعشار دارد "_s},
        {"credit fraction", one(row(1101, 1, {}, u"10.25"_s)), u" رقم بستانکار اعشار دارد "_s},
        {"negative debit", one(row(1101, 1, u"-10"_s, {})), u" رقم بدهکار منفي است "_s},
        {"negative credit", one(row(1101, 1, {}, u"-10"_s)), u" رقم بستانکار منفي است "_s},
        {"both sides", one(row(1101, 1, u"10"_s, u"10"_s)), u" ورود ارقام بدهكار و بستانكار تواما امکانپذير نيست "_s},
        {"no amount", one(row(1101, 1, {}, {})), u" فاقد رقم بدهكار يا بستانكار مي باشد "_s},
        {"no description", one(withRow(plain, [](ToolRow &r) { r.description = u"  "_s; })), u" فاقد شرح سند مي باشد "_s},
        {"no rows", ToolVoucher{}, u" فاقد رديف مي باشد "_s},
        {"unbalanced", one(plain), u" جمع اقلام بدهکار و بستانکار سند مساوي نيست "_s},
        {"both totals differ", [&] { ToolVoucher v; v.rows = {plain, row(1102, 1, {}, u"10"_s)}; v.totalsFromRows = false; v.debitTotal = u"9"_s; v.creditTotal = u"9"_s; return v; }(),
         u" جمع اقلام بدهکار و بستانکار با جمع انتهاي سند مساوي نيست "_s},
        {"credit total differs", [&] { ToolVoucher v; v.rows = {plain, row(1102, 1, {}, u"10"_s)}; v.totalsFromRows = false; v.debitTotal = u"10"_s; v.creditTotal = u"9"_s; return v; }(),
         u" جمع اقلام بستانکار با جمع انتهاي سند مساوي نيست "_s},
        {"unknown state", [&] { ToolVoucher v; v.rows = {plain, row(1102, 1, {}, u"10"_s)}; v.state = u"xx"_s; return v; }(),
         u" مرحله سند هيچکدام از مقادير موقت، تنظيم،تائيد، قطعي نيست."_s},
        {"bad date", [&] { ToolVoucher v; v.rows = {plain, row(1102, 1, {}, u"10"_s)}; v.date = 14030532; return v; }(),
         u"تاريخ سند صحيح نيست"_s},
        {"unknown group", [&] { ToolVoucher v; v.rows = {plain, row(1102, 1, {}, u"10"_s)}; v.group = 9; return v; }(),
         u" گروه سند صحيح نيست "_s},
        {"outside the year", [&] { ToolVoucher v; v.rows = {plain, row(1102, 1, {}, u"10"_s)}; v.date = 14020101; return v; }(),
         u"تاريخ در محدودة تاريخهاي تعيين شده جهت آغاز و پايان سال مالي 1403 نيست"_s},
    };
    // Runs parallel to the cases: codes[i] is the voucher stored for cases[i], and the comparison
    // below relies on that order.
    std::vector<int> codes;
    for (const Case &k : cases)
        codes.push_back(t.add(k.voucher));
    // A sound voucher stored among the defective ones. It must stay without lines, which shows
    // that defects of its neighbours are not charged to it.
    const int clean = t.addPair(14030510, "40");

    const VoucherCheck::Result r = VoucherCheck(t.env()).run(upTo(14031230));
    // Stops here if the run broke off; otherwise every case not reached would look like a defect
    // the check had missed.
    ASSERT_TRUE(r.ranToEnd());
    for (size_t i = 0; i < cases.size(); ++i) {
        const QStringList lines = linesOf(r, codes[i]);
        // Looks for one matching line and tolerates others. The case with an unknown subsidiary,
        // for example, has a debit of 10 and no credit, so it is unbalanced too.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.endsWith(cases[i].expected); }))
            << cases[i].what << ": " << lines.join(u'|').toStdString();
    }
    EXPECT_TRUE(linesOf(r, clean).isEmpty()) << linesOf(r, clean).join(u'|').toStdString();
    // Header lines come first, then the row lines by row key.
    for (size_t i = 1; i < r.lines.size(); ++i)
        EXPECT_LE(r.lines[i - 1].radif, r.lines[i].radif);
    // The shape of a row line.
    const qint64 serial = t.value("SELECT SHOM FROM SANAD_M WHERE CODE = ?", {codes[0]}).toLongLong();
    // Here the whole line has to be equal, not just its ending: serial, code, row number and then
    // the text. The serial is read from the database because numbering assigned it.
    EXPECT_TRUE(linesOf(r, codes[0]).contains(QStringLiteral("سند %1 با کد مطلق %2 رديف 1 کد حساب معين صحيح نيست.")
                                                  .arg(serial)
                                                  .arg(codes[0])))
        << linesOf(r, codes[0]).join(u'|').toStdString();
    EXPECT_EQ(VoucherCheck::verdictOf(r, true).kind, 3);
    // The management right does not outweigh defects: with lines in the result, confirming stays
    // disabled for a manager too.
    EXPECT_FALSE(VoucherCheck::verdictOf(r, true).enableConfirm);
}

// Serials are given by the numbering; a test moves them as an older database may hold them.
static void setSerial(VoucherTools &t, int code, int serial)
{
    fb::Attachment &db = t.dm().DB;
    // Firebird keeps USER_TRANSACTION variables per transaction. The flag must therefore be set in
    // the same transaction as the UPDATE, and it is gone when that transaction ends, so later
    // saves run without it.
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        fb::queryValue(db, tr, "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'PEL$SHIFT_SHOM', '1') FROM RDB$DATABASE");
        fb::executeSql(db, tr, "UPDATE SANAD_M SET SHOM = ? WHERE CODE = ?", {serial, code});
    });
}

// Stores vouchers in the order of their dates list, moves their serials and compares the complete
// list of lines, so that an extra line fails the test as much as a missing one.
TEST(VoucherCheck, SerialGapsRepeatsAndDateOrder)
{
    struct Case {
        std::vector<int> serials;
        std::vector<int> dates;
        QStringList expected; // endings of the serial lines
    };
    // Serials 1, 2, 5 lack 3 and 4, which gives one line for each missing number. Serials 1, 2, 2
    // give one line for the repeat. In the last case the serials are in order, but the third
    // voucher is dated 14030103, before the second at 14030105.
    const Case cases[] = {
        {{1, 2, 5}, {14030101, 14030102, 14030103},
         {u"سند 3 سريال سند جا افتاده است و وجود ندارد "_s, u"سند 4 سريال سند جا افتاده است و وجود ندارد "_s}},
        {{1, 2, 2}, {14030101, 14030102, 14030103}, {u" سريال سند تکرار شده است "_s}},
        {{1, 2, 3}, {14030101, 14030105, 14030103},
         {u" با توجه به ترتيب سريال، تاريخ سند کمتر از تاريخ اسناد قبلي است "_s}},
    };
    for (const Case &k : cases) {
        // A new company for each case, so that vouchers and serials of the previous one do not
        // take part in the sequence.
        VoucherTools t;
        std::vector<int> codes;
        for (int d : k.dates)
            codes.push_back(t.addPair(d, "10"));
        // Serials are moved after the vouchers are stored. The voucher code does not change with
        // them, so it identifies the row even when two vouchers end up with the same serial.
        for (size_t i = 0; i < codes.size(); ++i)
            setSerial(t, codes[i], k.serials[i]);
        VoucherCheck::Options all = upTo(14031230);
        const VoucherCheck::Result r = VoucherCheck(t.env()).run(all);
        QStringList got;
        for (const auto &l : r.lines)
            got << l.text;
        // An assertion, because the loop below indexes k.expected by the position in got and the
        // two sizes must agree.
        ASSERT_EQ(got.size(), k.expected.size()) << got.join(u'|').toStdString();
        for (int i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i].endsWith(k.expected[i])) << got[i].toStdString();
        // With one kind left out the sequence is not examined.
        VoucherCheck::Options some = all;
        // Entry 1 stands for ordinary vouchers, the kind addPair makes, and it stays on. The
        // vouchers are thus still examined, and the empty result comes from leaving out the
        // sequence.
        some.kinds.checked[0] = false;
        EXPECT_TRUE(VoucherCheck(t.env()).run(some).lines.empty());
    }
}

// Uses three vouchers with known lines, two, one and two, and switches options off one step at a
// time to see which lines and which checked vouchers drop out.
TEST(VoucherCheck, OptionsNarrowTheRun)
{
    VoucherTools t;
    t.files().execute("INSERT INTO MOIN (KCOD, MCOD, NAME, HASBCOD) VALUES (1101, 2, 'الزام تفصيلي', 'Y')");
    // A confirmed voucher with a fraction, then an opening voucher that breaks
    // a link rule, then a draft with a fraction.
    ToolVoucher confirmed;
    confirmed.date = 14030101;
    confirmed.state = u"تائيد"_s;
    // The fraction stands on both sides, so the voucher balances and gives exactly two lines.
    confirmed.rows = {row(1101, 1, u"10.50"_s, {}), row(1102, 1, {}, u"10.50"_s)};
    const int first = t.add(confirmed);
    ToolVoucher opening;
    opening.date = 14030102;
    opening.kind = u"سند افتتاحيه"_s;
    // Account 1101.2 requires a detail and the row has none. The amounts are whole and equal, so
    // this is the single defect of the opening voucher.
    opening.rows = {row(1101, 2, u"10"_s, {}), row(1102, 1, {}, u"10"_s)};
    const int open = t.add(opening);
    ToolVoucher draft = confirmed;
    draft.date = 14030103;
    draft.state = u"تنظيم"_s;
    const int last = t.add(draft);

    VoucherCheck::Options o = upTo(14031230);
    VoucherCheck::Result r = VoucherCheck(t.env()).run(o);
    EXPECT_EQ(linesOf(r, first).size(), 2); // debit and credit fractions
    EXPECT_EQ(linesOf(r, open).size(), 1);  // detail required
    EXPECT_EQ(linesOf(r, last).size(), 2);

    // Turning off opening links removes the one line of the opening voucher, and turning off
    // decimals removes the four fraction lines. Nothing else is wrong, so the list must become
    // empty.
    o.openingLinks = false;
    o.decimals = false;
    r = VoucherCheck(t.env()).run(o);
    EXPECT_TRUE(r.lines.empty()) << r.lines.front().text.toStdString();

    // Not re-checking the confirmed ones: the run starts after the last
    // confirmed voucher before the first unconfirmed one.
    o = upTo(14031230);
    o.recheckConfirmed = false;
    r = VoucherCheck(t.env()).run(o);
    EXPECT_TRUE(linesOf(r, first).isEmpty());
    EXPECT_EQ(linesOf(r, last).size(), 2);
    // The opening voucher and the draft are counted; the confirmed voucher before them is neither
    // examined nor counted.
    EXPECT_EQ(r.checked, 2);

    // Only ordinary vouchers.
    o = upTo(14031230);
    // Leaves entry 1, ordinary vouchers, switched on. Of the three vouchers the opening one drops
    // out and two are checked.
    o.kinds.checked = {false, true, false, false};
    r = VoucherCheck(t.env()).run(o);
    EXPECT_TRUE(linesOf(r, open).isEmpty());
    EXPECT_EQ(r.checked, 2);

    // Every voucher confirmed and no re-check: nothing is examined.
    t.files().execute("UPDATE SANAD_M SET ATTR = 'تائيد'");
    // Options are rebuilt for each step, since a filter set earlier would otherwise stay on; here
    // the kinds filter could hide why nothing was checked.
    o = upTo(14031230);
    o.recheckConfirmed = false;
    r = VoucherCheck(t.env()).run(o);
    EXPECT_EQ(r.checked, 0);
}

// Uses one check object for three runs and changes its callback in between: one stopped by the
// callback, one broken by a database error, and one that is clean but covers a temporary voucher.
// None may enable confirming.
TEST(VoucherCheck, CancelledOrFailedRunIsNeverClean)
{
    VoucherTools t;
    for (int i = 0; i < 5; ++i)
        t.addPair(14030110 + i, "10");
    VoucherCheck check(t.env());
    int seen = 0;
    // Returns true on the first call and false on the second. The voucher at which the run is
    // stopped still counts, so two of the five are checked.
    check.progress = [&](qint64) { return ++seen < 2; };
    VoucherCheck::Result r = check.run(upTo(14031230));
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.checked, 2);
    VoucherCheck::Verdict v = VoucherCheck::verdictOf(r, true);
    EXPECT_EQ(v.text, u"کنترل اسناد حسابداري متوقف شد"_s);
    EXPECT_FALSE(v.enableConfirm);

    // Throws from inside the run, as a database failure would. The run has to turn the error into
    // a result that did not reach the end instead of letting it escape. The return type is written
    // out because a lambda that just throws would be deduced as void.
    check.progress = [](qint64) -> bool { throw fb::DbError(u"connection lost"_s); };
    r = check.run(upTo(14031230));
    EXPECT_FALSE(r.ranToEnd());
    v = VoucherCheck::verdictOf(r, true);
    EXPECT_FALSE(v.enableConfirm);
    EXPECT_FALSE(v.text.contains(u"بدون خطا"_s)) << v.text.toStdString();

    // A temporary voucher up to the date: no confirming after a clean run.
    check.progress = nullptr;
    t.addPair(14030120, "5", u"موقت"_s);
    r = check.run(upTo(14031230));
    // The list must be empty first, so that the refusal below is due to the temporary voucher and
    // not to a defect. Being temporary gives no line of its own.
    ASSERT_TRUE(r.lines.empty());
    v = VoucherCheck::verdictOf(r, true);
    EXPECT_EQ(v.text, u"بعلت وجود اسناد موقت در محدوده مذکور، تائيد اسناد امکانپذير نيست"_s);
    EXPECT_FALSE(v.enableConfirm);
}
