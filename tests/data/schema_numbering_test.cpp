// Voucher serials kept by the database: 1..n per fiscal year without gaps,
// in date order; a voucher inserted on a date goes after the vouchers already
// there; a re-dated voucher goes after the vouchers of an earlier date and
// before those of a later one; a delete closes the gap.
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "tests/data/SchemaTestSupport.h"

#include <QRandomGenerator>
#include <algorithm>
#include <map>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// One step of a scenario, read by both Model and Runner. Delete uses the id alone, and Redate
// leaves year at its default of 1403: both readers look up the year the voucher is really in.
struct Op {
    enum Kind { Insert, Redate, Delete, MoveYear } kind;
    int id;       // the scenario's name for the voucher
    int date = 0; // day of 1403 (mmdd)
    int year = 1403;
};

Op ins(int id, int mmdd, int year = 1403) { return {Op::Insert, id, mmdd, year}; }
Op redate(int id, int mmdd) { return {Op::Redate, id, mmdd}; }
Op del(int id) { return {Op::Delete, id}; }
Op moveYear(int id, int year, int mmdd) { return {Op::MoveYear, id, mmdd, year}; }

// 1403 and 105 give 14030105, so the integers compare in date order.
int fullDate(int year, int mmdd) { return year * 10000 + mmdd; }

// The rules as a list per year: the reference the database must match.
class Model {
public:
    void apply(const Op &op)
    {
        switch (op.kind) {
        case Op::Insert:
            place(op.year, op.id, op.date, true);
            break;
        case Op::Redate: {
            auto [year, date] = remove(op.id);
            // Earlier: after the vouchers on the new date; later: before them.
            place(year, op.id, op.date, op.date < date || op.date == date);
            // For equal dates place() has just put the voucher behind the others of its day: of 1,
            // 2, 3 on 105, redating 1 gives 2, 3, 1. restore() brings back 1, 2, 3.
            if (op.date == date)
                restore(year, op.id, date);
            break;
        }
        case Op::Delete:
            remove(op.id);
            break;
        case Op::MoveYear:
            // A move counts as a delete and a new insert, so the voucher goes behind those of the
            // same date in either direction: moveYear(2, 1404, 101) onto voucher 4 of that day
            // gives 4, 2.
            remove(op.id);
            place(op.year, op.id, op.date, true);
            break;
        }
    }
    std::vector<int> order(int year) const
    {
        std::vector<int> ids;
        if (auto it = years_.find(year); it != years_.end())
            for (const auto &v : it->second)
                ids.push_back(v.first);
        return ids;
    }

private:
    using List = std::vector<std::pair<int, int>>; // (id, date) by serial
    // afterSameDate: behind the vouchers already on the date, else before them.
    void place(int year, int id, int date, bool afterSameDate)
    {
        List &l = years_[year];
        // With dates 105, 110, 110, 120 and a new 110, the first search stops at 120 and inserts
        // fourth; the second stops at the first 110 and inserts second. If nothing matches, the
        // voucher goes to the end. The list is ascending by date before and after, which is why
        // the first match is the right place.
        auto pos = afterSameDate
            ? std::find_if(l.begin(), l.end(), [&](const auto &v) { return v.second > date; })
            : std::find_if(l.begin(), l.end(), [&](const auto &v) { return v.second >= date; });
        l.insert(pos, {id, date});
    }
    std::pair<int, int> remove(int id)
    {
        for (auto &[year, l] : years_)
            for (auto it = l.begin(); it != l.end(); ++it)
                if (it->first == id) {
                    const int date = it->second;
                    // The position is taken before the erase and serves restore() only until the
                    // next remove() overwrites it.
                    saved_ = int(it - l.begin());
                    l.erase(it);
                    return {year, date};
                }
        return {0, 0};
    }
    // An unchanged date keeps the voucher where it was.
    void restore(int year, int id, int date)
    {
        List &l = years_[year];
        // The entry set by place() goes first, so that saved_ again counts in the list without the
        // voucher, as needed to put it back at its old index.
        l.erase(std::find_if(l.begin(), l.end(), [&](const auto &v) { return v.first == id; }));
        l.insert(l.begin() + saved_, {id, date});
    }
    std::map<int, List> years_;
    int saved_ = 0;
};

// Runs the operations on the database, keeping scenario ids to codes.
class Runner {
public:
    explicit Runner(CompanyDb &c) : c_(c) {}
    void apply(const Op &op)
    {
        switch (op.kind) {
        case Op::Insert:
            codes_[op.id] = c_.addVoucher(op.year, fullDate(op.year, op.date));
            break;
        case Op::Redate: {
            const int year = c_.value("SELECT FYEAR FROM SANAD_M WHERE CODE = ?", {codes_.at(op.id)}).toInt();
            c_.exec("UPDATE SANAD_M SET DAT = ? WHERE CODE = ?", {fullDate(year, op.date), codes_.at(op.id)});
            break;
        }
        case Op::Delete:
            c_.exec("DELETE FROM SANAD_M WHERE CODE = ?", {codes_.at(op.id)});
            break;
        case Op::MoveYear:
            // Year and date change in one statement, so the voucher is not left in between with a
            // date of the other year.
            c_.exec("UPDATE SANAD_M SET FYEAR = ?, DAT = ? WHERE CODE = ?",
                    {op.year, fullDate(op.year, op.date), codes_.at(op.id)});
            break;
        }
    }
    std::vector<int> order(int year)
    {
        std::vector<int> ids;
        // Goes by the codes the database returns in serial order, so deleted vouchers drop out
        // although codes_ still holds them.
        for (int code : c_.codesBySerial(year))
            for (const auto &[id, c] : codes_)
                if (c == code)
                    ids.push_back(id);
        return ids;
    }

private:
    CompanyDb &c_;
    std::map<int, int> codes_;
};

struct Scenario {
    const char *name;
    std::vector<Op> ops;
    std::vector<int> expected1403; // voucher ids by serial
};


// A re-dated voucher passes as few others as it can. Going from 101 to 110 it stops before 3 and 4
// of that day, giving 2, 1, 3, 4, 5; going from 120 back to 101 it stops behind 1 and 2, giving 1,
// 2, 4, 3. Day 100 is no calendar day but sorts before 101.
const Scenario kScenarios[] = {
    {"inserts in date order", {ins(1, 101), ins(2, 105), ins(3, 110)}, {1, 2, 3}},
    {"insert dated first shifts every later serial", {ins(1, 110), ins(2, 120), ins(3, 105)}, {3, 1, 2}},
    {"insert dated before all on the first day", {ins(1, 101), ins(2, 101), ins(3, 101)}, {1, 2, 3}},
    {"insert on a date that has vouchers goes after them", {ins(1, 110), ins(2, 120), ins(3, 110), ins(4, 110)}, {1, 3, 4, 2}},
    {"delete in the middle closes the gap", {ins(1, 101), ins(2, 102), ins(3, 103), ins(4, 104), ins(5, 105), del(3)}, {1, 2, 4, 5}},
    {"delete the first and the last", {ins(1, 101), ins(2, 102), ins(3, 103), del(1), del(3)}, {2}},
    {"later date goes before the vouchers on that date",
     {ins(1, 101), ins(2, 105), ins(3, 110), ins(4, 110), ins(5, 120), redate(1, 110)}, {2, 1, 3, 4, 5}},
    {"earlier date goes after the vouchers on that date",
     {ins(1, 101), ins(2, 101), ins(3, 105), ins(4, 120), redate(4, 101)}, {1, 2, 4, 3}},
    {"to the very end and back to the start", {ins(1, 101), ins(2, 102), ins(3, 103), redate(1, 130), redate(3, 100)}, {3, 2, 1}},
    {"a date change inside its own slot moves nothing", {ins(1, 101), ins(2, 105), ins(3, 110), redate(2, 106)}, {1, 2, 3}},
    {"an unchanged date keeps the serial", {ins(1, 105), ins(2, 105), ins(3, 105), redate(1, 105)}, {1, 2, 3}},
    {"other fiscal years are not touched", {ins(1, 101), ins(2, 101, 1402), ins(3, 100), del(1)}, {3}},
    {"a voucher moved to another year leaves no gap",
     {ins(1, 101), ins(2, 102), ins(3, 103), ins(4, 101, 1404), moveYear(2, 1404, 101)}, {1, 3}},
};

} // namespace

TEST(SerialNumbering, ScenariosFollowTheRules)
{
    for (const Scenario &s : kScenarios) {
        SCOPED_TRACE(s.name);
        CompanyDb c;
        Runner db(c);
        Model model;
        for (const Op &op : s.ops) {
            db.apply(op);
            model.apply(op);
        }
        EXPECT_EQ(db.order(1403), s.expected1403);
        EXPECT_EQ(model.order(1403), s.expected1403); // the reference agrees with the table
        for (int year : {1402, 1403, 1404}) {
            EXPECT_EQ(db.order(year), model.order(year)) << year;
            EXPECT_EQ(c.serialProblem(year), QString()) << year;
        }
    }
}

TEST(SerialNumbering, RandomInsertsDatesAndDeletesStayGapFreeInDateOrder)
{
    CompanyDb c;
    Runner db(c);
    Model model;
    // A fixed seed gives the same 250 steps in each run, so a failing step number can be
    // reproduced.
    QRandomGenerator rng(1403);
    std::vector<int> alive;
    int next = 1;
    for (int step = 0; step < 250; ++step) {
        const int r = rng.bounded(10);
        // Only 20 possible days make shared dates frequent, which is where the placing rules
        // matter. The insert is prepared in advance and replaced when r is 5 to 7 (new date) or 8
        // to 9 (delete), unless no voucher is left; next advances only when the insert is used.
        Op op = ins(next, 101 + rng.bounded(20));
        if (r >= 5 && !alive.empty()) {
            const int id = alive[rng.bounded(int(alive.size()))];
            if (r < 8)
                op = redate(id, 101 + rng.bounded(20));
            else {
                op = del(id);
                alive.erase(std::find(alive.begin(), alive.end(), id));
            }
        } else {
            alive.push_back(next++);
        }
        db.apply(op);
        model.apply(op);
        // ASSERT ends the test at the first difference, since the steps after it would build on
        // orders that already diverge.
        ASSERT_EQ(c.serialProblem(1403), QString()) << "step " << step;
        ASSERT_EQ(db.order(1403), model.order(1403)) << "step " << step;
    }
}

TEST(SerialNumbering, ClientValuesOfSerialAreReplaced)
{
    CompanyDb c;
    const int a = c.addVoucher(1403, 14030101);
    c.exec("INSERT INTO SANAD_M (CODE, COMP, FYEAR, DAT, ATTR, FTYPE, USRA, SHOM) VALUES (900, 1, 1403, 14030102, ?, ?, 1, 55)",
           {kDraft, kOrdinary});
    EXPECT_EQ(c.value("SELECT SHOM FROM SANAD_M WHERE CODE = 900").toInt(), 2);
    c.exec("UPDATE SANAD_M SET SHOM = 7, SHRH = 'x' WHERE CODE = ?", {a});
    EXPECT_EQ(c.value("SELECT SHOM FROM SANAD_M WHERE CODE = ?", {a}).toInt(), 1);
    EXPECT_EQ(c.serialProblem(1403), QString());
}

TEST(SerialNumbering, AFailedShiftLeavesNoTraceInTheTransaction)
{
    // A voucher inserted in the middle whose statement fails after the shift
    // (a duplicate code) must undo the shift and leave later updates guarded.
    CompanyDb c;
    const int a = c.addVoucher(1403, 14030101);
    c.addVoucher(1403, 14030110);
    // The date 14030105 lies between the two vouchers, so the insert has to make room by moving
    // the second from serial 2 to 3 before the first one's code, used again, makes it fail.
    EXPECT_THROW(c.exec("INSERT INTO SANAD_M (CODE, COMP, FYEAR, DAT, ATTR, FTYPE, USRA) VALUES (?, 1, 1403, 14030105, ?, ?, 1)",
                        {a, kDraft, kOrdinary}),
                 fb::DbError);
    EXPECT_EQ(c.serialProblem(1403), QString());
    c.exec("UPDATE SANAD_M SET SHOM = 9 WHERE CODE = ?", {a});
    EXPECT_EQ(c.value("SELECT SHOM FROM SANAD_M WHERE CODE = ?", {a}).toInt(), 1);
}

TEST(SerialNumbering, AWholeYearIsDeletedAtOnceAndLaterDeletesStillCloseGaps)
{
    CompanyDb c;
    c.addChart();
    // Thirty vouchers on ten days, three on each. They are the only ones given rows here, so
    // SANAD_D must be empty once the year is deleted.
    for (int i = 0; i < 30; ++i)
        c.addRow(c.addVoucher(1403, 14030101 + i % 10), 1, 1101, money("1"), QVariant());
    c.addVoucher(1402, 14020101);
    const int a = c.addVoucher(1404, 14040101);
    c.addVoucher(1404, 14040102);
    c.exec("EXECUTE PROCEDURE P_SANAD_DELETE_YEAR(1403)");
    EXPECT_EQ(c.value("SELECT COUNT(*) FROM SANAD_M WHERE FYEAR = 1403").toInt(), 0);
    EXPECT_EQ(c.value("SELECT COUNT(*) FROM SANAD_D").toInt(), 0);
    EXPECT_EQ(c.codesBySerial(1402).size(), 1u);
    // The triggers are back at work in the same transaction and after it.
    fb::inTransaction(c.db(), fb::TransactionOptions::update(), [&](fb::Transaction &tr) {
        fb::executeSql(c.db(), tr, "EXECUTE PROCEDURE P_SANAD_DELETE_YEAR(1402)");
        // The first of two vouchers of 1404 goes; the other must move from serial 2 to 1, which a
        // trigger still switched off after the procedure would not do.
        fb::executeSql(c.db(), tr, "DELETE FROM SANAD_M WHERE CODE = ?", {a});
    });
    EXPECT_EQ(c.serialProblem(1404), QString());
    EXPECT_EQ(c.codesBySerial(1404).size(), 1u);
}

TEST(SerialNumbering, TwoSaversOfOneYearDoNotRunAtOnce)
{
    // Even without the program's lock row (locks switched off, or a delete
    // that runs without it) the second saver of a year fails at once and
    // may retry; it never takes the same serial or leaves a gap.
    CompanyDb c;
    c.addVoucher(1403, 14030101);
    const int third = c.addVoucher(1403, 14030103);
    fb::Attachment other;
    other.attach(c.path());

    auto insertSql = QStringLiteral("INSERT INTO SANAD_M (CODE, COMP, FYEAR, DAT, ATTR, FTYPE, USRA) VALUES (?, 1, ?, ?, ?, ?, 1)");
    // Stays open until both attempts of the other attachment have failed, so voucher 501 is
    // written but not committed while they run.
    fb::Transaction first(c.db(), fb::TransactionOptions::update());
    first.start();
    fb::executeSql(c.db(), first, insertSql, {501, 1403, 14030105, kDraft, kOrdinary});

    fb::Transaction second(other, fb::TransactionOptions::update());
    second.start();
    for (const auto &[sql, params] : std::vector<std::pair<QString, QVariantList>>{
             {insertSql, {502, 1403, 14030106, kDraft, kOrdinary}},
             {"DELETE FROM SANAD_M WHERE CODE = ?", {third}}}) {
        try {
            fb::executeSql(other, second, sql, params);
            ADD_FAILURE() << sql.toStdString();
        } catch (const fb::DbError &e) {
            EXPECT_TRUE(e.isLockConflict() || e.isUniqueViolation()) << e.text().toStdString();
        }
    }
    // Another year is free.
    fb::executeSql(other, second, insertSql, {503, 1402, 14020106, kDraft, kOrdinary});
    // The failed statements are undone by themselves, so the transaction goes on without a
    // rollback and this commit saves voucher 503 alone.
    second.commit();

    first.commit();
    // Started again after the first commit, so the new transaction can see voucher 501 and number
    // 502 behind it. Code 502 is still free, as its refused insert left nothing.
    second.start();
    fb::executeSql(other, second, insertSql, {502, 1403, 14030106, kDraft, kOrdinary});
    second.commit();
    other.detach();
    // The two vouchers from the start plus 501 and 502: the one in third is still there, since its
    // delete was refused.
    EXPECT_EQ(c.codesBySerial(1403).size(), 4u);
    EXPECT_EQ(c.serialProblem(1403), QString());
}
