/*
 * Pairs open debit and credit rows of a built ledger book by equal amount and gives each pair, or
 * a hand-picked group, one shared number. Matching first changes only the book's table: the number
 * goes into `tic` and a mark into `ticChange`. `save` then collects the marked rows, checks the
 * edit right and the locked years, and writes the numbers to SANAD_D.TICK in one transaction. The
 * functions in `ledgermatching` take a number instead of the book, and read or clear its voucher
 * rows directly in the database.
 */
#include "reports/LedgerMatching.h"

#include "data/company/CompanyMaintenance.h"
#include "data/fb/Queries.h"
#include "data/fb/RowStream.h"
#include "data/fb/Transaction.h"
#include "shell/RecordActions.h"
#include "shell/Rights.h"

#include <QHash>
#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Written to `ticChange` by `setNumber` and compared literally by `save`, which sets the cell back
// to null once the row is stored.
const QString Changed = u"Y"_s;

// The first fiscal year among these voucher codes that is locked; 0 when none.
int lockedYearOf(fb::Attachment &db, fb::Transaction &tr, const QString &codeCondition, const QVariantList &params)
{
    // `codeCondition` is pasted into the statement, so it must be fixed SQL over the alias `m`,
    // with its values passed through `params`. Callers test the result directly as a condition,
    // where 0 means no locked year.
    return fb::queryValue(db, tr,
                          u"Select First 1 s.SAL From SANAD_M m Join SAL_MALI s On s.SAL = m.FYEAR "
                          "Where s.LOCKED = 'Y' And "_s
                              + codeCondition,
                          params)
        .toInt();
}

// Every row of the table, in the order they were added.
std::vector<int> tableOrder(const results::ResultTable &t)
{
    // Starts as 0, 1, 2 and so on; the stable sorts applied to it later therefore leave fully
    // equal rows in table order.
    std::vector<int> order(size_t(t.rowCount()));
    for (int r = 0; r < t.rowCount(); ++r)
        order[size_t(r)] = r;
    return order;
}

QString lockedYearMessage(int year)
{
    RightsFlags none; // the refusal text of a locked year is the same for every right
    return RecordActionRefusal(RecordAction::Edit, none, true, QString::number(year));
}

QString editRefusal(const RightsFlags &rights)
{
    // Checks the right alone: the locked flag is passed as false because `save` and `unlink` look
    // up the years themselves, inside their transactions.
    return RecordActionRefusal(RecordAction::Edit, rights, false, {});
}

} // namespace

// `numbers` is called once per pair or group and must return a fresh, non-zero value: a row given
// 0 would still count as open.
LedgerMatching::LedgerMatching(LedgerBook &book, NumberSource numbers) : m_book(book), m_numbers(std::move(numbers)) {}

LedgerMatching::NumberSource LedgerMatching::generatorOf(fb::Attachment &db)
{
    // The function keeps a reference to `db`, so the attachment must outlive it. Each call
    // advances the generator by 1, and Firebird does not roll generators back, so numbers that are
    // never saved leave gaps.
    return [&db]() -> qint64 {
        return fb::queryValue(db, u"Select Gen_Id(Gen_Tic_Gen, 1) As XRadif From Company"_s).toLongLong();
    };
}

bool LedgerMatching::open(int row) const
{
    const auto &t = m_book.table();
    const int tic = m_book.columns().tic;
    // Null and 0 both mean unmatched, since `clearAll` resets a number to 0 and not to null.
    return t.isNull(row, tic) || t.intValue(row, tic) == 0;
}

qint64 LedgerMatching::side(int row, Side s) const
{
    const auto &c = m_book.columns();
    return m_book.table().amountUnits(row, s == Side::Debit ? c.daBedh : c.daBest);
}

void LedgerMatching::setNumber(int row, qint64 number)
{
    auto &t = m_book.table();
    // The number and its mark must be set together, because `save` finds its rows by the mark and
    // would pass over a number written without it.
    t.setInt(row, m_book.columns().tic, number);
    t.setText(row, m_book.columns().ticChange, Changed);
    m_unsaved = true;
}

bool LedgerMatching::pairWithFirstLater(int row, const std::vector<int> &partners)
{
    const auto &t = m_book.table();
    const int shom = m_book.columns().shom;
    // The caller has already checked that `row` itself is open. A partner in the same voucher is
    // accepted, one in a lower-numbered voucher is not: with row 3 and partners in vouchers 2 and
    // 7, the partner in 7 is taken.
    const qint64 serial = t.intValue(row, shom);
    for (int partner : partners) {
        // A row carrying the same amount on both sides can appear in its own candidate list, hence
        // the test against itself.
        if (partner == row || !open(partner) || t.intValue(partner, shom) < serial)
            continue;
        // Drawn only after a partner is found, so an unsuccessful search uses up no number.
        const qint64 n = m_numbers();
        setNumber(partner, n);
        setNumber(row, n);
        return true;
    }
    return false;
}

int LedgerMatching::matchFirst(Side start)
{
    const Side other = start == Side::Debit ? Side::Credit : Side::Debit;
    auto &t = m_book.table();
    const auto &c = m_book.columns();
    results::ResultTableUpdate update(t);
    // Lines in the order (other side's amount, date); candidates of one
    // amount are looked up at once instead of scanning the book per line.
    std::vector<int> order = tableOrder(t);
    const int otherColumn = other == Side::Debit ? c.daBedh : c.daBest;
    // Rows without an amount on the other side come first and, being equal there, run by date.
    // Among them the earliest starting row therefore gets first choice of the partners.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const bool na = t.isNull(a, otherColumn), nb = t.isNull(b, otherColumn);
        if (na != nb)
            return na;
        if (!na && t.amountUnits(a, otherColumn) != t.amountUnits(b, otherColumn))
            return t.amountUnits(a, otherColumn) < t.amountUnits(b, otherColumn);
        return t.date(a, c.dat) < t.date(b, c.dat);
    });
    // Keyed by the exact amount in units, so only equal amounts meet. Each list inherits the date
    // order of the sort, and `pairWithFirstLater` takes the first entry that fits.
    std::map<qint64, std::vector<int>> candidates;
    for (int r : order)
        if (!t.isNull(r, otherColumn))
            candidates[t.amountUnits(r, otherColumn)].push_back(r);
    int count = 0;
    for (int r : order) {
        // Openness is tested afresh for each row, because a row may have become the partner of an
        // earlier one in this same loop.
        const qint64 amount = side(r, start);
        if (amount == 0 || !open(r))
            continue;
        const auto it = candidates.find(amount);
        if (it == candidates.end())
            continue;
        // Counts rows, not pairs: three pairs return 6.
        if (pairWithFirstLater(r, it->second))
            count += 2;
    }
    return count;
}

int LedgerMatching::matchDebitFirst() { return matchFirst(Side::Debit); }
int LedgerMatching::matchCreditFirst() { return matchFirst(Side::Credit); }
// The two counts never overlap, since a row numbered by one pass is no longer open to the other.
int LedgerMatching::matchAnyOrder() { return matchDebitFirst() + matchCreditFirst(); }

int LedgerMatching::matchByTrackingCode()
{
    auto &t = m_book.table();
    const auto &c = m_book.columns();
    results::ResultTableUpdate update(t);
    std::vector<int> order = tableOrder(t);
    // Orders by debit, credit, tracking code and then date, with null amounts first, so that the
    // candidates sharing one key are collected by date.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int col : {c.daBedh, c.daBest}) {
            const bool na = t.isNull(a, col), nb = t.isNull(b, col);
            if (na != nb)
                return na;
            if (t.amountUnits(a, col) != t.amountUnits(b, col))
                return t.amountUnits(a, col) < t.amountUnits(b, col);
        }
        if (t.text(a, c.pcod) != t.text(b, c.pcod))
            return t.text(a, c.pcod) < t.text(b, c.pcod);
        return t.date(a, c.dat) < t.date(b, c.dat);
    });
    // Candidates by side, amount and tracking code, in the same order.
    QHash<QString, std::vector<int>> debits, credits;
    // The bar keeps amount and code apart: without it, 50 with code "01" and 500 with code "1"
    // would both give "5001". Empty codes compare equal, so such rows pair on the amount alone.
    const auto keyOf = [&](qint64 amount, int row) { return QString::number(amount) + u'|' + t.text(row, c.pcod); };
    for (int r : order) {
        const qint64 d = side(r, Side::Debit), k = side(r, Side::Credit);
        if (d != 0 && k == 0)
            debits[keyOf(d, r)].push_back(r);
        else if (k != 0 && d == 0)
            credits[keyOf(k, r)].push_back(r);
    }
    int count = 0;
    for (int r : order) {
        const qint64 d = side(r, Side::Debit), k = side(r, Side::Credit);
        // Lines with both sides or none (separators, empty rows) never match.
        if (!open(r) || (d != 0) == (k != 0))
            continue;
        // A row looks only in the opposite pool, under its own amount and code. Either side may
        // start the pair, as long as the partner's voucher number is not lower.
        const auto &pool = d != 0 ? credits : debits;
        const auto it = pool.constFind(keyOf(d != 0 ? d : k, r));
        if (it == pool.cend())
            continue;
        if (pairWithFirstLater(r, *it))
            count += 2;
    }
    return count;
}

LedgerMatching::ManualResult LedgerMatching::matchRows(const std::vector<int> &rows)
{
    // All refusals come before the number is drawn, so a refused selection changes nothing. Sides
    // and amounts are not compared here, which allows a group such as one debit of 900 against
    // credits of 400 and 500.
    if (rows.size() < 2)
        return {u"حداقل دو رديف بايد انتخاب شده باشد"_s};
    const auto &t = m_book.table();
    for (int r : rows)
        if (!open(r))
            return {u"رديف "_s + QString::number(t.intValue(r, m_book.columns().radif))
                    + u" قبلا پاس شده است، ادامه عمليات ممكن نيست"_s};
    results::ResultTableUpdate update(m_book.table());
    const qint64 n = m_numbers();
    for (int r : rows)
        setNumber(r, n);
    return {{}, n};
}

int LedgerMatching::clearAll()
{
    auto &t = m_book.table();
    results::ResultTableUpdate update(t);
    int changed = 0;
    for (int r = 0; r < t.rowCount(); ++r)
        if (!open(r)) {
            // The row is marked as changed too, so the next `save` stores 0 in TICK, whereas
            // `unlink` stores Null.
            setNumber(r, 0);
            ++changed;
        }
    return changed;
}

QString LedgerMatching::save(fb::Attachment &db, const RightsFlags &rights)
{
    auto &t = m_book.table();
    const auto &c = m_book.columns();
    // Only marked rows that have both a voucher code and a row number can be stored, as these two
    // form the key of the update.
    std::vector<int> changed;
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.text(r, c.ticChange) == Changed && !t.isNull(r, c.code) && !t.isNull(r, c.radf))
            changed.push_back(r);
    if (changed.empty()) {
        m_unsaved = false;
        return {};
    }
    // A refusal here or for a locked year leaves the marks in place, so the same changes can be
    // saved later.
    if (const QString refusal = editRefusal(rights); !refusal.isEmpty())
        return refusal;
    QString refusal;
    fb::inTransaction(db, fb::TransactionOptions::update(), [&](fb::Transaction &tr) {
        // Every year is checked before anything is written.
        for (int r : changed)
            if (const int year = lockedYearOf(db, tr, u"m.CODE = ?"_s, {t.intValue(r, c.code)})) {
                refusal = lockedYearMessage(year);
                // Leaves only the lambda; the reason travels out through `refusal`, which is
                // tested after the transaction.
                return;
            }
        for (int r : changed) {
            // SANAD_D.SHOM is matched with the book's `code` column, not with its `shom` column,
            // which serves only to compare voucher order when pairing.
            const qint64 code = t.intValue(r, c.code);
            const QVariant number = t.isNull(r, c.tic) ? QVariant() : QVariant(t.intValue(r, c.tic));
            fb::executeSql(db, tr, u"Update SANAD_D Set TICK = ? Where SHOM = ? And RADF = ?"_s,
                           {number, code, t.intValue(r, c.radf)});
        }
    });
    if (!refusal.isEmpty())
        return refusal;
    // Reached only when the transaction has returned without a refusal, so an exception leaving it
    // keeps every mark for another attempt.
    results::ResultTableUpdate update(t);
    for (int r : changed)
        t.setNull(r, c.ticChange);
    m_unsaved = false;
    return {};
}

void LedgerMatching::resetGenerator(fb::Attachment &db)
{
    // No standard exception gets out and nothing is returned, so the caller cannot tell whether
    // the generator was adjusted.
    try {
        fb::inTransaction(db, fb::TransactionOptions::update(), [&](fb::Transaction &tr) {
            CompanyMaintenance::CalcGenerator(db, tr, u"SANAD_D"_s, u"GEN_TIC_GEN"_s, 0, u"TICK"_s);
        });
    } catch (const std::exception &) {
        // The generator then goes on from its old value: numbers stay unique.
    }
}

void LedgerMatching::setView(MatchView view)
{
    auto &t = m_book.table();
    const int tic = m_book.columns().tic;
    switch (view) {
    case MatchView::All:
        t.setFilter({});
        break;
    case MatchView::Matched:
        // The column index is captured by value because the filter is used after this function has
        // returned.
        t.setFilter([tic](const results::ResultTable &tt, int r) { return tt.intValue(r, tic) != 0; });
        break;
    case MatchView::Unmatched:
        t.setFilter([tic](const results::ResultTable &tt, int r) { return tt.intValue(r, tic) == 0; });
        break;
    }
}

std::vector<int> LedgerMatching::rowsWithNumber(qint64 number) const
{
    std::vector<int> rows;
    const auto &t = m_book.table();
    // Unlike `open`, this keeps null apart from 0: asking for 0 finds only rows that hold a stored
    // 0.
    for (int r = 0; r < t.rowCount(); ++r)
        if (!t.isNull(r, m_book.columns().tic) && t.intValue(r, m_book.columns().tic) == number)
            rows.push_back(r);
    return rows;
}

namespace ledgermatching {

QVector<MatchedVoucherRow> readMatchedRows(fb::Attachment &db, qint64 number)
{
    QVector<MatchedVoucherRow> rows;
    // Columns are read below by position, so a change to this list must shift the indexes too;
    // VALE, for instance, is index 18. The rows may come from several fiscal years.
    fb::RowStream s(db,
                    u"Select vs.SHOM, vs.CODE, vs.DAT, Cast(vs.RADF As Integer) As RADF, vs.SRT, vs.FYEAR, vs.KCOD, "
                    "vs.MCOD, Cast(Coalesce(vs.TCOD, 0) As BigInt) As TCOD, Cast(Coalesce(vs.BCOD, 0) As BigInt) As BCOD, "
                    "vs.SHRH, vs.PCOD, vs.KOLL_NAME, vs.MOIN_NAME, vs.PERSON_NAME, vs.BEDH, vs.BEST, "
                    "Cast(Coalesce(vs.ZCOD, 0) As BigInt) As ZCOD, Cast(vs.VALE As Numeric(18,3)) As VALE, vs.M_SHRH, vs.ATTR, vs.GRPDF_NAME, "
                    "vs.GRUP_NAME, vs.TFSL_NAME, vs.MRKZ_NAME, vs.MRKZ_CNAM, vs.KOLL_FTYPE, vs.GRUP, vs.GRUPDEF "
                    "From V_SANAD vs Where vs.TICK = ? Order By vs.FYEAR, vs.SHOM, vs.RADF"_s,
                    {number});
    while (s.next()) {
        MatchedVoucherRow r;
        r.shom = s.intValue(0);
        r.code = s.intValue(1);
        r.dat = s.intValue(2);
        r.radf = s.intValue(3);
        r.srt = s.intValue(4);
        r.fyear = s.intValue(5);
        r.kcod = int(s.intValue(6));
        r.mcod = int(s.intValue(7));
        r.tcod = s.intValue(8);
        r.bcod = s.intValue(9);
        r.sharh = s.text(10).trimmed();
        r.pcod = s.text(11).trimmed();
        r.kollName = s.text(12).trimmed();
        r.moinName = s.text(13).trimmed();
        r.personName = s.text(14).trimmed();
        // Amounts pass as an integer and its scale, without floating point; a null side becomes
        // zero.
        r.debit = s.isNull(15) ? Money() : Money::fromScaled(s.decimal(15).value, s.decimal(15).scale);
        r.credit = s.isNull(16) ? Money() : Money::fromScaled(s.decimal(16).value, s.decimal(16).scale);
        r.zcod = s.intValue(17);
        r.quantity = s.isNull(18) ? fb::Decimal(0, 3) : s.decimal(18);
        r.voucherDescription = s.text(19).trimmed();
        r.state = s.text(20).trimmed();
        r.groupTypeName = s.text(21).trimmed();
        r.groupName = s.text(22).trimmed();
        r.subSubsidiaryName = s.text(23).trimmed();
        r.centreName = s.text(24).trimmed();
        r.centreCode = s.text(25).trimmed();
        r.generalKind = s.text(26).trimmed();
        r.group = int(s.intValue(27));
        r.groupType = int(s.intValue(28));
        rows.push_back(r);
    }
    return rows;
}

QString differenceText(const Money &difference)
{
    // The three parts of the pattern serve a positive difference (debtor), a negative one
    // (creditor, in brackets) and zero (the matched rows balance).
    return u"ميزان مغايرت بين اقلام: "_s
           + difference.format(u"بدهكار:###,###,###,###;بستانكار:(###,###,###,###); رديفهاي پاس شده تراز مي باشند"_s);
}

QString unlink(fb::Attachment &db, qint64 number, const RightsFlags &rights)
{
    // 0 stands for unmatched and can be stored in many unrelated rows, so it must not reach the
    // update below, which selects by number alone.
    if (number == 0)
        return u"رديفهاي مورد نظر شماره مرجع ندارند، ادامه عمليات ممكن نيست"_s;
    if (const QString refusal = editRefusal(rights); !refusal.isEmpty())
        return refusal;
    QString refusal;
    fb::inTransaction(db, fb::TransactionOptions::update(), [&](fb::Transaction &tr) {
        // One locked year among the vouchers sharing the number blocks the whole release, so a
        // group is never left half matched.
        if (const int year = lockedYearOf(db, tr, u"m.CODE In (Select d.SHOM From SANAD_D d Where d.TICK = ?)"_s,
                                          {number})) {
            refusal = lockedYearMessage(year);
            return;
        }
        // Changes the database only; a book already on display keeps the number in its table.
        fb::executeSql(db, tr, u"Update SANAD_D Set TICK = Null Where TICK = ?"_s, {number});
    });
    return refusal;
}

} // namespace ledgermatching
