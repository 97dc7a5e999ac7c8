/*
 * Sums debit and credit per general account over a selection of vouchers, in one of two ways. When
 * the selection covers most of a span of vouchers, sum() adds up the rows of the whole span and
 * takes the left-out vouchers away again; otherwise it uses the joined turnover query. The first
 * way needs a condition on header columns alone and a foreign key that ties the rows to their
 * headers, so both are checked before choosePlan() weighs the costs. The steps share one snapshot
 * transaction and gather in a map by account code, from which accounts without remaining rows are
 * dropped.
 */
#include "reports/GeneralAccountTurnover.h"

#include "data/fb/Queries.h"
#include "data/fb/RowStream.h"
#include "data/fb/Transaction.h"
#include "data/results/TurnoverQuery.h"
#include "data/results/VoucherRowSource.h"
#include "reports/StreamValues.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace generalturnover {

namespace {

// Header columns of the voucher view that SANAD_M holds under the same name.
const QStringList HeaderColumns = {u"FYEAR"_s, u"SHOM"_s, u"CODE"_s, u"DAT"_s, u"ATTR"_s,
                                   u"FTYPE"_s, u"GSND"_s, u"SATF"_s};

// "(D.KCOD Between ? And ? Or ...)" over the runs, for a row alias.
BoundCondition runCondition(const std::vector<AccountCodeRun> &runs, const QString &alias)
{
    // Needs at least one run, as none would leave empty parentheses in the SQL; sum() returns
    // early for an empty account list. Placeholders and parameters grow in step: runs 10-12 and
    // 20-20 give four of each.
    BoundCondition c;
    QStringList parts;
    for (const AccountCodeRun &r : runs) {
        parts << alias + u".KCOD Between ? And ?"_s;
        c.params << r.first << r.last;
    }
    c.text = u"("_s + parts.join(u" Or "_s) + u")"_s;
    return c;
}

using Sums = std::map<int, GeneralAccountSum>;

// Adds (or takes away) the rows of a summing query: account, debit, credit.
void addSums(fb::Attachment &db, fb::Transaction &tr, const QString &sql, const QVariantList &params, Sums &sums,
             bool subtract = false)
{
    // Columns are read by position, so a query passed in has to select account, debit, credit and
    // row count in this order.
    fb::RowStream st(db, sql, params, &tr);
    while (st.next()) {
        const int kcod = int(streamvalues::codeOf(st, 0));
        GeneralAccountSum &s = sums[kcod];
        s.kcod = kcod;
        const Money debit = streamvalues::moneyOf(st, 1), credit = streamvalues::moneyOf(st, 2);
        const qint64 rows = st.intValue(3);
        s.debit = subtract ? s.debit - debit : s.debit + debit;
        s.credit = subtract ? s.credit - credit : s.credit + credit;
        // The row count lets sum() tell an account with no rows left from one whose amounts merely
        // come to zero.
        s.rows += subtract ? -rows : rows;
    }
}

// Whether every voucher row has its header: the rows' key on SHOM towards
// SANAD_M (a company file without it may hold rows of no voucher, which the
// voucher view leaves out).
bool rowsHaveTheirHeaders(fb::Attachment &db, fb::Transaction &tr)
{
    // Looks in Firebird's system tables for a foreign key of SANAD_D on SHOM that refers to
    // SANAD_M. Without one, a row of no voucher would be added with the span but missed by the
    // join that takes rows away, and would stay in the sums.
    return fb::queryValue(db, tr,
                          u"Select Count(*) From RDB$RELATION_CONSTRAINTS rc "
                          "Join RDB$REF_CONSTRAINTS ref On ref.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME "
                          "Join RDB$RELATION_CONSTRAINTS pk On pk.RDB$CONSTRAINT_NAME = ref.RDB$CONST_NAME_UQ "
                          "Join RDB$INDEX_SEGMENTS seg On seg.RDB$INDEX_NAME = rc.RDB$INDEX_NAME "
                          "Where rc.RDB$RELATION_NAME = 'SANAD_D' And rc.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' "
                          "And pk.RDB$RELATION_NAME = 'SANAD_M' And Trim(seg.RDB$FIELD_NAME) = 'SHOM'"_s)
               .toLongLong()
        > 0;
}

QVariantList joined(QVariantList a, const QVariantList &b)
{
    a << b;
    return a;
}

} // namespace

std::vector<AccountCodeRun> codeRuns(const std::vector<int> &wanted, const std::vector<int> &chart)
{
    std::vector<int> all = chart;
    // Wanted codes are merged in, so that one missing from the chart still gets into a run.
    all.insert(all.end(), wanted.begin(), wanted.end());
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    std::vector<int> want = wanted;
    std::sort(want.begin(), want.end());
    std::vector<AccountCodeRun> runs;
    bool open = false;
    // A run goes on until an unwanted code comes between. With codes 10, 11, 12, 15 and 20, of
    // which all but 12 are wanted, the runs are 10-11 and 15-20. The second also spans 16 to 19,
    // which is harmless as neither list has such codes.
    for (int code : all) {
        const bool in = std::binary_search(want.begin(), want.end(), code);
        if (in && open)
            runs.back().last = code;
        else if (in)
            runs.push_back({code, code});
        open = in;
    }
    return runs;
}

bool asksHeadersOnly(const QString &selection)
{
    // Only columns written with the vs. alias are examined, in upper or lower case: vs.DAT passes,
    // while vs.KCOD is no header column and rules the short way out.
    static const QRegularExpression qualified(u"\\bvs\\.([A-Za-z_][A-Za-z0-9_]*)"_s,
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression subquery(u"\\bselect\\b"_s, QRegularExpression::CaseInsensitiveOption);
    // A subquery can reach beyond the header, so its mere presence is enough to refuse.
    if (subquery.match(selection).hasMatch())
        return false;
    for (auto it = qualified.globalMatch(selection); it.hasNext();)
        if (!HeaderColumns.contains(it.next().captured(1).toUpper()))
            return false;
    return true;
}

Plan choosePlan(qint64 selectedVouchers, qint64 vouchersInSpan, bool headersOnly)
{
    // Taking away a left-out voucher costs about as much as adding a
    // selected one by the join; reading a voucher of the span alone, about
    // half of that.
    const qint64 leftOut = vouchersInSpan - selectedVouchers;
    // This comes to at least three quarters of the span being selected. Of 100 vouchers, 80
    // selected give 100 + 40 <= 160 and the span is read; 70 give 100 + 60 > 140 and the rows are
    // joined.
    if (headersOnly && leftOut >= 0 && vouchersInSpan + 2 * leftOut <= 2 * selectedVouchers)
        return Plan::RowsOfTheSpan;
    return Plan::JoinedRows;
}

std::vector<GeneralAccountSum> sum(fb::Attachment &db, const BoundCondition &selection, const std::vector<int> &accounts)
{
    Sums sums;
    if (accounts.empty())
        return {};
    // The counts, the span's sum and the subtraction have to see the same data. Otherwise a
    // voucher saved in between could be taken away without having been added.
    fb::inTransaction(db, fb::TransactionOptions::snapshot(), [&](fb::Transaction &tr) {
        std::vector<int> chart;
        for (const QVariantList &r : fb::queryRows(db, tr, u"Select KCOD From KOLL"_s))
            chart.push_back(r.value(0).toInt());
        const std::vector<AccountCodeRun> runs = codeRuns(accounts, chart);
        // The voucher view's one-year limit of the company is part of the selection.
        BoundCondition where{u"("_s + (selection.text.trimmed().isEmpty() ? u"1 = 1"_s : selection.text) + u")"_s,
                             selection.params};
        // The parentheses around the selection keep an Or inside it from bypassing the year. The
        // year's parameter goes last, like its placeholder.
        if (const auto year = results::companyActiveYear(db, &tr)) {
            where.text += u" And vs.FYEAR = ?"_s;
            where.params << *year;
        }
        const bool headersOnly = asksHeadersOnly(where.text) && rowsHaveTheirHeaders(db, tr);
        qint64 selected = 0, inSpan = 0, first = 0, last = 0;
        // If this is skipped the counts stay 0, and only the headersOnly argument keeps
        // choosePlan() from accepting 0 <= 0 as a good span.
        if (headersOnly) {
            const QVariantList span =
                fb::queryRows(db, tr, u"Select Count(*), Min(vs.CODE), Max(vs.CODE) From SANAD_M vs Where "_s + where.text,
                              where.params)
                    .front();
            selected = span.value(0).toLongLong();
            // Leaves only the transaction's function, with no sums, so the result is empty. Min
            // and Max are null here and give no span to read.
            if (selected == 0)
                return;
            first = span.value(1).toLongLong();
            last = span.value(2).toLongLong();
            // Counts without the condition, so that what exceeds `selected` is the number of
            // vouchers to take away.
            inSpan = fb::queryValue(db, tr, u"Select Count(*) From SANAD_M Where CODE Between ? And ?"_s, {first, last})
                         .toLongLong();
        }
        // "KCOD + 0" keeps the engine from walking the rows in the order of
        // the account index (a random read of every row) instead of sorting them.
        if (choosePlan(selected, inSpan, headersOnly) == Plan::RowsOfTheSpan) {
            const BoundCondition rowRuns = runCondition(runs, u"D"_s);
            addSums(db, tr,
                    u"Select D.KCOD + 0, Sum(D.BEDH), Sum(D.BEST), Count(*) From SANAD_D D Where D.SHOM Between ? And ? And "_s
                        + rowRuns.text + u" Group By 1"_s,
                    joined({first, last}, rowRuns.params), sums);
            // The Case also catches vouchers for which the condition is null. The span's sum
            // contains them although they are not selected, and a plain Not would be null as well
            // and leave them in. The parameters follow the placeholders: span, runs, selection.
            if (inSpan > selected)
                addSums(db, tr,
                        u"Select D.KCOD + 0, Sum(D.BEDH), Sum(D.BEST), Count(*) From SANAD_M vs Join SANAD_D D On D.SHOM = vs.CODE "
                        "Where vs.CODE Between ? And ? And "_s
                            + rowRuns.text + u" And (Case When "_s + where.text + u" Then 0 Else 1 End) = 1 Group By 1"_s,
                        joined(joined({first, last}, rowRuns.params), where.params), sums, true);
            return;
        }
        results::TurnoverRequest request;
        request.keys = {results::TurnoverKey::General};
        request.names = false;
        const BoundCondition viewRuns = runCondition(runs, u"vs"_s);
        request.condition = selection.text.trimmed().isEmpty() ? viewRuns.text
                                                                : u"("_s + selection.text + u") And "_s + viewRuns.text;
        request.params = joined(selection.params, viewRuns.params);
        const auto st = results::TurnoverQuery::open(db, request, &tr);
        const int cKcod = st->requireColumn(u"KCOD"_s), cDebit = st->requireColumn(u"BEDH"_s),
                  cCredit = st->requireColumn(u"BEST"_s), cRows = st->requireColumn(u"ROWS_SUMMED"_s);
        while (st->next()) {
            const int kcod = int(streamvalues::codeOf(*st, cKcod));
            // Assigning is enough, as the query is keyed by general account alone and gives one
            // row for each.
            sums[kcod] = {kcod, streamvalues::moneyOf(*st, cDebit), streamvalues::moneyOf(*st, cCredit), st->intValue(cRows)};
        }
    });
    // The map yields the accounts in ascending order of code.
    std::vector<GeneralAccountSum> out;
    for (const auto &[kcod, s] : sums)
        if (s.rows > 0) // an account whose rows were all taken away has none
            out.push_back(s);
    return out;
}

} // namespace generalturnover
