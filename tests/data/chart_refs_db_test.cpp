// Next codes, rates in force, pick lists and the repeated-text check against
// a real company database.
#include "data/CurrencyRates.h"
#include "data/NextCode.h"
#include "data/PickListStore.h"
#include "data/RepeatedText.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/ScriptRunner.h"
#include "data/fb/Transaction.h"
#include "tests/common/TestSupport.h"
#include "tests/common/FbTestSupport.h"

#include <gtest/gtest.h>

using testsupport::TempDatabase;

namespace {

// Runs the data helpers against a temporary Firebird database built from the company schema, so
// their SQL meets the real tables. Each test fills tables through exec, which works in a
// transaction of its own, and then calls a helper or reads back through value and genCode in
// further transactions. The repeated-text tests replace the warning window with a Recorder that
// notes each warning and plays back prepared replies. The check of a single rate row needs no
// database and runs from a table of cases.
class CompanyDb : public ::testing::Test {
protected:
    // The schema script is run again for each test, because each one gets a new database; rows and
    // codes never carry over.
    void SetUp() override { fb::runScriptFile(t.db(), testsupport::sourceDir() + "/data/schema/company.sql"); }
    // Each statement gets its own transaction, finished before the call returns, so the read
    // transactions opened afterwards see its rows.
    void exec(const QString &sql, const QVariantList &p = {})
    {
        fb::inTransaction(t.db(), fb::TransactionOptions::readWrite(),
                          [&](fb::Transaction &tr) { fb::executeSql(t.db(), tr, sql, p); });
    }
    QVariant value(const QString &sql, const QVariantList &p = {})
    {
        return fb::inTransaction(t.db(), fb::TransactionOptions::readOnlyCommitted(),
                                 [&](fb::Transaction &tr) { return fb::queryValue(t.db(), tr, sql, p); });
    }
    int genCode(const QString &table, const QString &field)
    {
        return fb::inTransaction(t.db(), fb::TransactionOptions::readOnlyCommitted(),
                                 [&](fb::Transaction &tr) { return nextFreeCode(t.db(), tr, table, field); });
    }
    TempDatabase t;
};

} // namespace

// An empty table gives 1. With codes 1, 2 and 7 the next is 7 + 1 = 8; the gap from 3 to 6 is not
// filled.
TEST_F(CompanyDb, NextFreeCodeIsMaxPlusOneAndRefusesOddNames)
{
    EXPECT_EQ(genCode("GSnd", "Code"), 1);
    for (int c : {1, 2, 7})
        exec("Insert Into GSnd (Code, Name) Values (?, ?)", {c, QString::fromUtf8("گروه")});
    EXPECT_EQ(genCode("GSnd", "Code"), 8);
    // SQL parameters cannot stand for table or column names, so these become part of the statement
    // text. Anything but a plain name has to be refused before it reaches the engine.
    EXPECT_THROW(genCode("GSnd; delete from GSnd", "Code"), fb::DbError);
    EXPECT_THROW(genCode("GSnd", "Code) from GSnd --"), fb::DbError);
}

TEST_F(CompanyDb, RateInForceIsTheLatestOfTheYearNotAfterTheDate)
{
    exec("Insert Into Arz (Code, Name, Zrib) Values (1, 'USD', 0)");
    exec("Insert Into Arz_D (Code, Dat, Zarib, FYear) Values (1, 14030101, 50000, 1403)");
    exec("Insert Into Arz_D (Code, Dat, Zarib, FYear) Values (1, 14030601, 60000.5, 1403)");
    exec("Insert Into Arz_D (Code, Dat, Zarib, FYear) Values (1, 14040101, 70000, 1404)");
    // Turns the optional result into text, so that one comparison covers both the exact decimals
    // and the case of no rate.
    auto rate = [&](int date, int year) {
        return fb::inTransaction(t.db(), fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
            const auto r = currencyrates::rateInForce(t.db(), tr, 1, date, year);
            return r ? r->toString() : QString("none");
        });
    };
    // Dates are whole numbers in year, month, day order and compare as such: 14030531 lies before
    // 14030601, so the first rate still holds. On 14030601 itself the new one already counts.
    EXPECT_EQ(rate(14030531, 1403), "50000");
    EXPECT_EQ(rate(14030601, 1403), "60000.5");
    // Earlier than the first rate of 1403, so there is nothing to fall back on.
    EXPECT_EQ(rate(14021229, 1403), "none");
    EXPECT_EQ(rate(14050101, 1403), "60000.5"); // a later year's rate is not in force in 1403
    EXPECT_EQ(rate(14040505, 1404), "70000");
}

// One row to check and the result expected of it; zarib is passed on as a decimal with no fraction
// digits.
struct RateRowCase {
    int code, date;
    qint64 zarib;
    int year;
    currencyrates::RateRowCheck::Outcome outcome;
    const char *message;
};

class RateRow : public ::testing::TestWithParam<RateRowCase> {};

TEST_P(RateRow, ChecksInOrder)
{
    const RateRowCase c = GetParam();
    const auto r = currencyrates::checkRateRow(c.code, c.date, fb::Decimal(c.zarib, 0), c.year);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.message, QString::fromUtf8(c.message));
}

using O = currencyrates::RateRowCheck;
// The cases fix which check wins. With neither date nor rate the row is dropped without a word,
// but a date without a rate is refused. The thirtieth of month 12 exists only in leap years of the
// Persian calendar, so 14041230 is refused and 14031230 accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, RateRow,
    ::testing::Values(RateRowCase{1, 0, 0, 1403, O::DropSilently, ""},
                      RateRowCase{1, 14030101, 0, 1403, O::Refuse, "نرخ ارز بريال مشخص نشده است"},
                      RateRowCase{0, 14030101, 5, 1403, O::Refuse, "کد ارز مشخص نشده است"},
                      RateRowCase{1, 0, 5, 1403, O::Refuse, "تاريخ تغيير نرخ ارز مشخص نشده است"},
                      RateRowCase{1, 14041230, 5, 1404, O::Refuse, "تاريخ تغيير نرخ ارز صحيح نيست"},
                      RateRowCase{1, 14031230, 5, 0, O::Refuse, "سال مالي تغيير نرخ ارز صحيح نيست"},
                      RateRowCase{1, 14031230, 5, 1403, O::Accept, ""}),
    [](const ::testing::TestParamInfo<RateRowCase> &i) { return "c" + std::to_string(i.index); });

TEST_F(CompanyDb, PickListsAreStoredPerKeyInOrder)
{
    EXPECT_TRUE(picklists::load(t.db(), "Sanad").isEmpty());
    // The entries are not in alphabetical order, so the load below shows that the saved order is
    // kept.
    picklists::save(t.db(), "Sanad", {QString::fromUtf8("بابت اجاره"), "b", "a"});
    picklists::save(t.db(), "SanadTitle", {"x"});
    EXPECT_EQ(picklists::load(t.db(), "Sanad"), (QStringList{QString::fromUtf8("بابت اجاره"), "b", "a"}));
    // Saving replaces the whole list of its key: three entries become one, while SanadTitle, which
    // begins with the same letters, keeps its own.
    picklists::save(t.db(), "Sanad", {"a"});
    EXPECT_EQ(picklists::load(t.db(), "Sanad"), QStringList{"a"});
    EXPECT_EQ(picklists::load(t.db(), "SanadTitle"), QStringList{"x"});
    const QString longKey(40, 'k');
    picklists::save(t.db(), longKey, {"z"});
    EXPECT_EQ(picklists::load(t.db(), longKey), QStringList{"z"});
    // One row is left for each of the three keys: a, x and z. The replaced entries of Sanad are
    // gone.
    EXPECT_EQ(value("Select Count(*) From ShrhSettings").toInt(), 3);
}

namespace {
struct Recorder {
    QList<repeatedtext::Warning> seen;
    QList<repeatedtext::Reply> replies;
    // The returned function holds a pointer to this Recorder, which must therefore outlive it.
    repeatedtext::WarningWindow window()
    {
        return [this](const repeatedtext::Warning &w) {
            seen << w;
            // Prepared replies are used up in order; once they run out the answer is Yes without
            // the tick to exclude the word.
            return replies.isEmpty() ? repeatedtext::Reply{repeatedtext::Yes, false} : replies.takeFirst();
        };
    }
};
} // namespace

TEST_F(CompanyDb, RepeatedWordsAreShownWordByWord)
{
    // The double space inside and the space at the end produce no empty words.
    EXPECT_EQ(repeatedtext::words(QString::fromUtf8("بانک  ملت ")), (QStringList{QString::fromUtf8("بانک"), QString::fromUtf8("ملت")}));
    // The chart is filled from the top down, as each lower row carries the code of the one above
    // it: group 11, then ledger 1101, then its subsidiaries 1 and 2.
    exec("Insert Into Grupdef (Code, Name) Values (1, 'a')");
    exec("Insert Into Grup (Code, Name, FType) Values (11, 'g', 1)");
    exec("Insert Into Koll (KCod, GCod, Name, FType) Values (1101, 11, 'k', ?)", {QString::fromUtf8("دائم")});
    exec("Insert Into Moin (KCod, MCod, Name) Values (1101, 1, ?)", {QString::fromUtf8("بانک ملت")});
    exec("Insert Into Moin (KCod, MCod, Name) Values (1101, 2, ?)", {QString::fromUtf8("بانک ملی")});
    EXPECT_TRUE(repeatedtext::companyCheckOn(t.db()) || value("Select Count(*) From Company").toInt() == 0);

    Recorder r;
    repeatedtext::Request req{"Moin", "Name", QString::fromUtf8("بانک  تجارت"), {}};
    EXPECT_FALSE(repeatedtext::repeatedNameRefused(t.db(), req, true, r.window()));
    ASSERT_EQ(r.seen.size(), 1); // "تجارت" matches nothing
    EXPECT_EQ(r.seen[0].word, QString::fromUtf8("بانک"));
    EXPECT_EQ(r.seen[0].rows.size(), 2u);

    // Editing subsidiary 1101-1 never lists itself.
    r.seen.clear();
    req.text = QString::fromUtf8("ملت");
    // Row 1101-1 is the only one containing the word, so leaving it out leaves nothing to warn
    // about.
    req.ownKey = {{"KCOD", 1101}, {"MCOD", 1}};
    EXPECT_FALSE(repeatedtext::repeatedNameRefused(t.db(), req, true, r.window()));
    EXPECT_TRUE(r.seen.isEmpty());

    // No refuses; yes-to-all skips the remaining words; the switch off shows nothing.
    req = {"Moin", "Name", QString::fromUtf8("بانک ملی"), {}};
    r.seen.clear();
    // Both words of the new text occur in the table. No at the first ends the check, so the second
    // is never shown.
    r.replies = {{repeatedtext::No, false}};
    EXPECT_TRUE(repeatedtext::repeatedNameRefused(t.db(), req, true, r.window()));
    EXPECT_EQ(r.seen.size(), 1);
    r.seen.clear();
    // Plain Yes would go on to the second word and show two warnings; here one is enough.
    r.replies = {{repeatedtext::YesToAll, false}};
    EXPECT_FALSE(repeatedtext::repeatedNameRefused(t.db(), req, true, r.window()));
    EXPECT_EQ(r.seen.size(), 1);
    r.seen.clear();
    EXPECT_FALSE(repeatedtext::repeatedNameRefused(t.db(), req, false, r.window()));
    EXPECT_TRUE(r.seen.isEmpty());
}

TEST_F(CompanyDb, ExcludedWordStaysExcludedForItsTableOnly)
{
    exec("Insert Into PersonType (Code, Name) Values (1, ?)", {QString::fromUtf8("بانک")});
    exec("Insert Into Person (Code, Name, Attr) Values (10, ?, 1)", {QString::fromUtf8("بانک ملت")});
    Recorder r;
    r.replies = {{repeatedtext::No, true}}; // refused: the tick is not kept
    repeatedtext::Request person{"PERSON", "NAME", QString::fromUtf8("بانک"), {}};
    EXPECT_TRUE(repeatedtext::repeatedNameRefused(t.db(), person, true, r.window()));
    EXPECT_FALSE(picklists::isExcluded(t.db(), "PERSON", QString::fromUtf8("بانک")));
    // The same tick with Yes is stored, and from then on the word is passed over for PERSON
    // although its row still matches.
    r.replies = {{repeatedtext::Yes, true}};
    EXPECT_FALSE(repeatedtext::repeatedNameRefused(t.db(), person, true, r.window()));
    EXPECT_TRUE(picklists::isExcluded(t.db(), "PERSON", QString::fromUtf8("بانک")));
    r.seen.clear();
    EXPECT_FALSE(repeatedtext::repeatedNameRefused(t.db(), person, true, r.window()));
    EXPECT_TRUE(r.seen.isEmpty());
    repeatedtext::Request kind{"PERSONTYPE", "NAME", QString::fromUtf8("بانک"), {}};
    EXPECT_FALSE(repeatedtext::repeatedNameRefused(t.db(), kind, true, r.window()));
    // The list was empty before this call, so the one warning belongs to PERSONTYPE, where the
    // word is not excluded.
    EXPECT_EQ(r.seen.size(), 1);
    // Table and field are checked as well: this pair is refused with an exception and not with a
    // return value.
    EXPECT_THROW(repeatedtext::repeatedNameRefused(t.db(), {"USERS", "P_WORD", "x", {}}, true, r.window()), fb::DbError);
}
