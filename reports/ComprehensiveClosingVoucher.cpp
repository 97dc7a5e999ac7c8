/*
 * Turns the rows a comprehensive report shows into one voucher that books their amounts to the
 * other side. issue() wraps writeVoucher(), which first refuses on a pending voucher or an empty
 * description, then lets plan() check the report and translate its rows, and hands the result to
 * yearend::GeneratedVoucher. plan() is all or nothing: the first bad row empties the result.
 * Between planning and inserting, the year sums of the accounts are noted, and a check stored with
 * the voucher compares them again at the later save.
 */
#include "reports/ComprehensiveClosingVoucher.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Transaction.h"
#include "data/fb/Queries.h"
#include "data/voucher/VoucherTexts.h"
#include "vouchers/GeneratedVoucher.h"
#include "vouchers/YearEndChecks.h"

#include <QSet>
#include <map>
#include <algorithm>
#include <set>
#include <tuple>

using namespace Qt::StringLiterals;
using L = ComprehensiveLevel;

namespace comprehensiveclosing {

std::vector<ClosingVoucherRow> plan(fb::Attachment &db, const ComprehensiveReport &report, QString *refusal)
{
    return plan(db, report, report.shownRows(), refusal);
}

std::vector<ClosingVoucherRow> plan(fb::Attachment &db, const ComprehensiveReport &report,
                                    const std::vector<int> &shownRows, QString *refusal)
{
    // An empty text is how callers recognise success, so an old message must not survive. The
    // pointer may not be null.
    refusal->clear();
    const auto &levels = report.choice().levels;
    // A row's key has one entry per chosen level in the order chosen, so the position in `levels`
    // is also the index into the key; -1 stands for a level not chosen.
    const auto levelAt = [&levels](L l) {
        const auto it = std::find(levels.begin(), levels.end(), l);
        return it == levels.end() ? -1 : int(it - levels.begin());
    };
    const int kAt = levelAt(L::General), mAt = levelAt(L::Subsidiary), tAt = levelAt(L::SubSubsidiary),
              bAt = levelAt(L::Detail), zAt = levelAt(L::Currency);
    if (kAt < 0) {
        *refusal = u"سطح كل انتخاب نشده است، براي صدور سند حسابداري انتخاب سطح کل اجباري است"_s;
        return {};
    }
    if (mAt < 0) {
        *refusal = u"سطح معين انتخاب نشده است، براي صدور سند حسابداري انتخاب سطح معين اجباري است"_s;
        return {};
    }
    const ComprehensiveColumns mode = report.choice().columns;
    if (mode != ComprehensiveColumns::TwoColumns && mode != ComprehensiveColumns::FourColumns) {
        *refusal = u"نوع گزارش بايد بصورت دو ستوني يا چهار ستوني باشد"_s;
        return {};
    }
    // Looked up by field name since their place moves: columns 2 and 3 in the two-column mode, 4
    // and 5 in the four-column mode, absent without currency.
    int zDebit = -1, zCredit = -1;
    for (size_t c = 0; c < report.columns().size(); ++c) {
        if (report.columns()[c].field == u"M_BedhZ"_s)
            zDebit = int(c);
        if (report.columns()[c].field == u"M_BestZ"_s)
            zCredit = int(c);
    }
    // The chart is read once into sets, so that checking a row needs no further query.
    QSet<int> generals;
    QSet<QPair<int, int>> subsidiaries;
    std::set<std::tuple<int, int, qint64>> subSubsidiaries;
    for (const QVariantList &r : fb::queryRows(db, u"Select KCOD From KOLL"_s))
        generals.insert(r.value(0).toInt());
    for (const QVariantList &r : fb::queryRows(db, u"Select KCOD, MCOD From MOIN"_s))
        subsidiaries.insert({r.value(0).toInt(), r.value(1).toInt()});
    // Without this level value() gives 0 for the code, and the check below passes over code 0, so
    // the set may stay empty.
    if (tAt >= 0)
        for (const QVariantList &r : fb::queryRows(db, u"Select KCOD, MCOD, TCOD From TFSL"_s))
            subSubsidiaries.insert({r.value(0).toInt(), r.value(1).toInt(), qint64(r.value(2).toDouble())});

    const auto value = [](const ComprehensiveRow &r, int at) -> qint64 {
        if (at < 0)
            return 0;
        // A heading has NoValue at the levels below its own; as an account code that reads 0,
        // none.
        const qint64 v = r.key[size_t(at)];
        return v == ComprehensiveReport::NoValue ? 0 : v;
    };
    std::vector<ClosingVoucherRow> rows;
    int n = 0;
    for (int i : shownRows) {
        if (i < 0 || i >= int(report.rows().size()))
            continue;
        const ComprehensiveRow &r = report.rows()[size_t(i)];
        // Headings without lines of their own carry no amounts and fall out here too. n therefore
        // numbers the voucher's rows, not the grid's: if the third shown row is the first with an
        // amount, a refusal calls it row 1.
        if (r.totalRow || report.isHidden(i) || (r.amounts[0] <= Money() && r.amounts[1] <= Money()))
            continue;
        ++n;
        ClosingVoucherRow v;
        v.kcod = int(value(r, kAt));
        v.mcod = int(value(r, mAt));
        v.tcod = std::max<qint64>(0, value(r, tAt));
        v.bcod = std::max<qint64>(0, value(r, bAt));
        v.typz = int(std::max<qint64>(0, value(r, zAt)));
        QString wrong;
        // Missing codes are told apart from unknown ones, and a subsidiary counts only under its
        // own general account. A folded general heading with an amount has no subsidiary code and
        // is refused here.
        if (v.kcod == 0)
            wrong = u"كد حساب كل وارد نشده است"_s;
        else if (v.mcod == 0)
            wrong = u"كد حساب معين وارد نشده است"_s;
        else if (!generals.contains(v.kcod))
            wrong = u"كد حساب كل صحيح نيست"_s;
        else if (!subsidiaries.contains({v.kcod, v.mcod}))
            wrong = u"كد حساب معين صحيح نيست"_s;
        else if (v.tcod > 0 && !subSubsidiaries.count({v.kcod, v.mcod, v.tcod}))
            wrong = u"كد حساب جزء صحيح نيست"_s;
        if (!wrong.isEmpty()) {
            *refusal = u"رديف "_s + QString::number(n) + wrong;
            return {};
        }
        // The report's debit side becomes credit and its credit side debit.
        v.credit = r.amounts[0];
        // A balance of 500 debit gives a row of 500 credit. In the four-column mode columns 0 and
        // 1 are the turnovers, so 700 debit and 200 credit give 700 credit and 200 debit, again
        // 500 net.
        v.debit = r.amounts[1];
        if (zDebit >= 0)
            v.creditZ = r.amounts[size_t(zDebit)];
        if (zCredit >= 0)
            v.debitZ = r.amounts[size_t(zCredit)];
        rows.push_back(v);
    }
    return rows;
}

std::vector<yearend::VoucherRowPlan> voucherRows(const std::vector<ClosingVoucherRow> &rows)
{
    std::vector<yearend::VoucherRowPlan> out;
    out.reserve(rows.size());
    // Filled by position: account key, debit, credit, currency, then the foreign amounts, debit
    // before credit.
    for (const ClosingVoucherRow &r : rows)
        out.push_back({{r.kcod, r.mcod, r.tcod, r.bcod}, r.debit, r.credit, r.typz, r.debitZ, r.creditZ});
    return out;
}

QString pendingVoucherRefusal(DataModule &dm)
{
    // Only asks whether there is a refusal; the text returned is this command's own.
    if (yearend::pendingVoucherRefusal(dm).isEmpty())
        return {};
    return u"قبل از ادامه عمليات لازمست سند حسابداري در حال ويرايش ثبت شود"_s;
}

QString descriptionRefusal(const QString &description)
{
    if (!description.trimmed().isEmpty())
        return {};
    return u"ورود شرح رديف جهت سند الزاميست، سند صادر نشد"_s;
}

namespace {

// The year's debit and credit sums of each row's account at the level the
// row names (no sub-subsidiary or detail code: the whole account), summed in
// the database per account and detail account.
std::vector<std::pair<Money, Money>> rowAccountSums(fb::Attachment &db, fb::Transaction &tr, int year,
                                                    const std::vector<ClosingVoucherRow> &rows)
{
    const std::vector<yearend::AccountTotal> totals = yearend::yearTotals(db, tr, year, QString(), true);
    // Points into `totals`, which must stay unchanged while this index is in use.
    std::map<std::pair<int, int>, std::vector<const yearend::AccountTotal *>> bySubsidiary;
    for (const yearend::AccountTotal &t : totals)
        bySubsidiary[{t.key.kcod, t.key.mcod}].push_back(&t);
    std::vector<std::pair<Money, Money>> sums;
    sums.reserve(rows.size());
    for (const ClosingVoucherRow &r : rows) {
        std::pair<Money, Money> s;
        // An account without totals gets an empty list here and so sums of zero; the result keeps
        // one pair per row, in row order.
        for (const yearend::AccountTotal *t : bySubsidiary[{r.kcod, r.mcod}]) {
            // Code 0 matches all codes: row 11/2/0/0 takes the totals of the whole of 11/2, row
            // 11/2/5/0 only those with sub-subsidiary 5. The currency takes no part.
            if ((r.tcod != 0 && t->key.tcod != r.tcod) || (r.bcod != 0 && t->key.bcod != r.bcod))
                continue;
            s.first += t->debit;
            s.second += t->credit;
        }
        sums.push_back(s);
    }
    return sums;
}

const QString TransferFailed = u"انتقال سند با مشكل مواجه شد، عمليات صدور سند لغو شد."_s;

Outcome writeVoucher(DataModule &dm, const ComprehensiveReport &report, const std::vector<int> &shownRows, int date,
                     const QString &description, const std::function<void(int, int)> &progress)
{
    if (yearend::showRefusal(pendingVoucherRefusal(dm)))
        return Outcome::Refused;
    if (yearend::showRefusal(descriptionRefusal(description)))
        return Outcome::Refused;
    QString refusal;
    const std::vector<ClosingVoucherRow> rows = plan(dm.DB, report, shownRows, &refusal);
    if (!refusal.isEmpty()) {
        yearend::showError(refusal);
        yearend::showError(TransferFailed);
        return Outcome::Refused;
    }
    yearend::GeneratedVoucher voucher(dm);
    voucher.progress = progress;
    // The user checks and saves the voucher later in the voucher window; its
    // save reads the accounts' sums again under the year's lock: another
    // workstation may have closed the same balances meanwhile.
    const int year = Session().year();
    const auto sumsAtIssue = fb::inTransaction(dm.DB, fb::TransactionOptions::snapshot(), [&](fb::Transaction &tr) {
        return rowAccountSums(dm.DB, tr, year, rows);
    });
    // Rows and sums are captured by value because the check runs at the save, after this function
    // has returned; the attachment is held by reference and has to outlive the pending voucher.
    voucher.checkAtSave = [&db = dm.DB, year, rows, sumsAtIssue](fb::Transaction &upd) {
        return rowAccountSums(db, upd, year, rows) == sumsAtIssue ? QString() : yearend::balancesChangedRefusal();
    };
    bool written = false;
    try {
        written = voucher.insert({date, description, voucher::texts::kindOrdinary()}, voucherRows(rows), description);
    } catch (...) {
        yearend::showError(TransferFailed); // the voucher has been dropped
        // Goes on to atCommandEdge(), which issue() puts around this function.
        throw;
    }
    if (!written) {
        yearend::showError(TransferFailed);
        return Outcome::Refused;
    }
    yearend::showNotice(u"سند بستن حسابها صادر شد، جهت تكميل سند لازمست كه آنرا کنترل و ثبت نمائيد"_s);
    return Outcome::Issued;
}

} // namespace

Outcome issue(DataModule &dm, const ComprehensiveReport &report, const std::vector<int> &shownRows, int date,
              const QString &description, const std::function<void(int, int)> &progress)
{
    return yearend::atCommandEdge(Outcome::Refused,
                                  [&] { return writeVoucher(dm, report, shownRows, date, description, progress); });
}

} // namespace comprehensiveclosing
