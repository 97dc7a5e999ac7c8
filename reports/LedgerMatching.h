#pragma once
// Matching of ledger rows: voucher rows that settle each other (an invoice
// debit and its payment credit) get one common match number, kept in
// SANAD_D.TICK and drawn from the generator GEN_TIC_GEN. The commands work
// on the lines of a detailed book (LedgerBook): four automatic ones, matching
// chosen lines by hand and clearing; the numbers reach the vouchers only by
// save(), in one transaction, under the edit right and never in a locked year.
#include "reports/LedgerBook.h"
#include "data/fb/Decimal.h"
#include "shell/Money.h"

#include <QString>
#include <functional>
#include <vector>

namespace fb {
class Attachment;
}
struct RightsFlags;

// The lines a book view shows.
enum class MatchView { All, Matched, Unmatched };

class LedgerMatching {
public:
    // Draws a new match number.
    using NumberSource = std::function<qint64()>;

    LedgerMatching(LedgerBook &book, NumberSource numbers);
    // Numbers from the company's generator.
    static NumberSource generatorOf(fb::Attachment &db);

    // Open debits paired with the first open credit of the same amount in
    // the same or a later voucher (credits in date order). Returns the count
    // of lines ticked.
    int matchDebitFirst();
    // The mirror image: open credits with later debits.
    int matchCreditFirst();
    // Both passes, debit first.
    int matchAnyOrder();
    // An open debit and an open credit of the same amount and tracking code
    // (the credit in the same or a later voucher than the line it meets).
    int matchByTrackingCode();

    // Gives the chosen table rows one new number. The refusal message (fewer
    // than two lines, a line already matched) leaves every line as it was.
    struct ManualResult {
        QString refusal;
        qint64 number = 0;
    };
    ManualResult matchRows(const std::vector<int> &rows);

    // Sets every matched line of the book to 0 (written by the next save).
    // Returns the lines changed.
    int clearAll();

    // Writes every changed line's number into its voucher row (null when the
    // line has none) in one transaction. Refused without the edit right and
    // when a changed line's voucher lies in a locked fiscal year: the
    // message comes back and nothing is written. Empty on success.
    QString save(fb::Attachment &db, const RightsFlags &rights);
    // After clearAll() and save(): the generator back to the largest number
    // left in the site's range; a failure is ignored.
    static void resetGenerator(fb::Attachment &db);

    bool hasUnsavedChanges() const { return m_unsaved; }
    void forgetChanges() { m_unsaved = false; }

    // The table's view of all, matched or unmatched lines.
    void setView(MatchView view);

    // The lines of the book carrying a number.
    std::vector<int> rowsWithNumber(qint64 number) const;

private:
    enum class Side { Debit, Credit };
    int matchFirst(Side start);
    void setNumber(int row, qint64 number);
    // Gives `row` and the first open line of `partners` in the same or a later
    // voucher one new matching number; false when none is left.
    bool pairWithFirstLater(int row, const std::vector<int> &partners);
    bool open(int row) const;
    qint64 side(int row, Side s) const;

    LedgerBook &m_book;
    NumberSource m_numbers;
    bool m_unsaved = false;
};

// The voucher rows of one match (the matched-rows window) and the
// difference of their debits and credits.
struct MatchedVoucherRow {
    qint64 shom = 0, code = 0, dat = 0, radf = 0, srt = 0, fyear = 0;
    int kcod = 0, mcod = 0;
    qint64 tcod = 0, bcod = 0, zcod = 0;
    QString sharh, pcod, kollName, moinName, personName;
    Money debit, credit;
    fb::Decimal quantity{0, 3}; // VALE
    QString voucherDescription, state; // M_SHRH, ATTR
    QString groupTypeName, groupName, subSubsidiaryName, centreName, centreCode, generalKind;
    int group = 0, groupType = 0; // GRUP, GRUPDEF
};

namespace ledgermatching {

QVector<MatchedVoucherRow> readMatchedRows(fb::Attachment &db, qint64 number);
// "ميزان مغايرت بين اقلام: " and the difference (debit sum - credit sum).
QString differenceText(const Money &difference);
// Dissolves a match in the vouchers at once (TICK null), under the same
// rules as LedgerMatching::save(); empty on success, else the refusal.
QString unlink(fb::Attachment &db, qint64 number, const RightsFlags &rights);

} // namespace ledgermatching
