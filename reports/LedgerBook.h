#pragma once
// The accounting books of the ledger window: the journal, the journal by
// subsidiary account and the ledgers of general, subsidiary, sub-subsidiary
// and detail accounts and of account-and-detail pairs, one book row per
// voucher row, per voucher or per day. The book is read from the voucher view
// as a forward stream under the report frame's conditions and the account
// condition of the code boxes, and written into the result table `Daftar`
// (typed cells, never a QVariant per cell): opening rows, running balances
// with their debit/credit marks, account separators, voucher headers and
// dividing lines.
#include "data/results/ResultTable.h"
#include "data/results/VoucherRowSource.h"
#include "reports/ReportConditions.h"

#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace fb {
class Attachment;
}

enum class LedgerBookType {
    Journal = 0,
    JournalBySubsidiary,
    General,
    Subsidiary,
    SubSubsidiary,
    Detail,
    AccountAndDetail,
};

// The grain of a book (the mode box's index).
enum class LedgerMode { Detailed = 0, PerVoucher = 1, PerDay = 2 };

// The four code boxes as typed; empty = every account of that level.
struct LedgerCodes {
    QString general;
    QString subsidiary;
    QString subSubsidiary;
    QString detail;
};

// Rows 7 and 8 of the ledger's range grid (tracking code, tracking date);
// rows 1 to 6 and 9 are the report frame's.
struct LedgerTrackingRange {
    QString codeFrom, codeTo, codeStartsWith;
    QString dateFrom, dateTo, dateStartsWith;
};

struct LedgerChoice {
    LedgerBookType type = LedgerBookType::Journal;
    LedgerMode mode = LedgerMode::PerVoucher;
    LedgerCodes codes;
    LedgerTrackingRange tracking;
    bool currency = false;        // currency columns
    bool separateGroups = true;   // a voucher header (or dividing line) between vouchers (days)
    bool dividingLines = false;   // a dividing line after each voucher header
    bool voucherPhrase = true;    // the header reads "# بشرح سند حسابداري" (shown in journals with separation)
    bool rowsWithoutCode = true;  // rows whose level code is empty (sub-subsidiary and detail ledgers)
    bool openingRow = false;      // turnover before the period as the first row (range by date or number)
};

namespace ledgerbook {

inline const QString OpeningText = QStringLiteral("اول دوره");
inline const QString SeparatorText = QStringLiteral("-----------");
inline const QString DividingText = QStringLiteral("     -----------------------------------");
inline const QString DebitMark = QStringLiteral("بد");
inline const QString CreditMark = QStringLiteral("بس");

bool isJournal(LedgerBookType type);
// The book type's items as the window lists them, in order, for the
// company's active levels.
QStringList bookItemTexts(bool subSubsidiaryActive, bool detailActive, const QString &subSubsidiaryLabel,
                          const QString &detailLabel);
// The book an item text names; nullopt when no book has that text.
std::optional<LedgerBookType> typeFromItemText(const QString &text, const QString &subSubsidiaryLabel,
                                               const QString &detailLabel);
// The code boxes a book type uses (general, subsidiary, sub-subsidiary, detail).
std::array<bool, 4> enabledCodeBoxes(LedgerBookType type);
// The mode a click on the book type selects.
LedgerMode defaultMode(LedgerBookType type);
// The report identifier of a book: "Daftar_" + item text (+ "2" per day).
QString reportIdentifier(const QString &itemText, LedgerMode mode);
// The print group expression of the book.
QString groupExpression(LedgerBookType type, LedgerMode mode);

// The message for code boxes that cannot be read as codes (letters, a
// negative or oversized number), checked level by level; empty when sound.
QString checkCodes(const LedgerCodes &codes);

// The account condition of the code boxes and the level's code rule, over
// the voucher view "vs"; joined to both the period and the prior condition.
BoundCondition accountCondition(const LedgerChoice &choice);
// The tracking rows of the range grid; empty when none is filled.
BoundCondition trackingCondition(const LedgerTrackingRange &range);

// The code boxes, general to detail.
enum class CodeBox { General = 0, Subsidiary, SubSubsidiary, Detail };
// The chart's name of the account a code box names together with the boxes
// above it (`codes`: general, subsidiary, sub-subsidiary, detail; 0 when not
// a number); nullopt when there is no such account.
std::optional<QString> codeBoxName(fb::Attachment &db, CodeBox box, const std::array<qint64, 4> &codes);
// The spinners beside the code boxes: one step through the chart's accounts
// of a box's level in code order (general: KOLL; subsidiary: MOIN;
// sub-subsidiary: TFSL; detail: PERSON). `codes` as the boxes read (0 when
// not a number), `emptyBoxes` which boxes hold nothing. Up goes to the
// previous account, down to the next, staying on the first or last. An
// account that is not in the chart: up goes to the first account; down does
// not move (general), goes to the last (detail); the subsidiary and
// sub-subsidiary spinners go to the first account under the boxes above in
// either direction (the first of all when a box above is empty). The codes
// of the account stepped to (general, subsidiary, sub-subsidiary; the
// detail account's code first), or nothing when the spinner does not move.
std::optional<std::array<qint64, 3>> stepAccount(fb::Attachment &db, CodeBox box, const std::array<qint64, 4> &codes,
                                                 const std::array<bool, 4> &emptyBoxes, bool up);
// The first subsidiary of a general account, the first sub-subsidiary of a pair.
std::optional<qint64> firstSubsidiary(fb::Attachment &db, qint64 kcod);
std::optional<qint64> firstSubSubsidiary(fb::Attachment &db, qint64 kcod, qint64 mcod);

// The row order (SRT) of a voucher's row; null when the row is gone.
QVariant voucherRowOrder(fb::Attachment &db, qint64 voucher, qint64 row);

} // namespace ledgerbook

// What the book reads, made once per build: the period and prior conditions
// with the ledger's own rules for opening vouchers over all years.
struct LedgerConditions {
    BoundCondition period;
    BoundCondition prior;
};

class LedgerBook {
public:
    // Polled after every fetched row; false stops the build.
    using KeepGoing = std::function<bool()>;
    enum class Outcome { Done, Cancelled, Failed };

    LedgerBook();

    // The message for a choice that cannot be built (codes, reversed
    // period, range grid); empty when it can.
    static QString checkChoice(const ReportChoice &frame, const LedgerChoice &choice);
    // The conditions of a build (reads the first and last years when the
    // opening or closing voucher rule needs them).
    static LedgerConditions conditions(fb::Attachment &db, const ReportChoice &frame, const LedgerChoice &choice);

    // Rebuilds the book from nothing. A refused choice, a cancel or a
    // database error leaves an empty table; `message` gets the reason of a
    // refusal or a failure (empty for a cancel).
    Outcome build(fb::Attachment &db, const ReportChoice &frame, const LedgerChoice &choice,
                  const KeepGoing &keepGoing = {}, QString *message = nullptr);

    results::ResultTable &table() { return m_table; }
    const results::ResultTable &table() const { return m_table; }
    const LedgerChoice &choice() const { return m_choice; }
    // The period condition and the account condition of the last build
    // (the voucher rows behind a book row are read under them).
    const LedgerConditions &lastConditions() const { return m_conditions; }

    // The statement of the book rows and its parameters (the benchmark runs it bare).
    // One account's rows are read in `order` (see results::accountRowOrder).
    static QString bookSql(const LedgerChoice &choice, const BoundCondition &period,
                           results::RowSourceOrder order = results::RowSourceOrder::RowsByAccount);
    static QString openingSql(const LedgerChoice &choice, const BoundCondition &prior,
                              results::RowSourceOrder order = results::RowSourceOrder::RowsByAccount);

    // Every row's balance again: debits so far - credits so far over the
    // rows in the table's current view, no restart between accounts; with
    // `marks` also the debit/credit mark.
    void recomputeBalances(bool marks);

    // Editing the shown book (the grid, under the edit right). The book is
    // never written back; the match number and the voucher row it is saved
    // into (Tic, Code, Radf) change only through the matching commands, and
    // the row counter and the hidden marks not at all.
    bool isEditableColumn(int column) const;
    // The typed text into a cell: empty when taken, else the refusal (the
    // cell keeps its value). Amounts and quantities exactly, dates as
    // "yyyy/mm/dd" or yyyymmdd, texts cut to the column's width.
    QString setCellText(int row, int column, const QString &text);

    // Column indexes of `Daftar`.
    struct Columns {
        int radif, dat, shom, radf, dkcod, dmcod, dtcod, dbcod, sharh, daBedh, daBest, mandeh, flag, kollName,
            moinName, tfslName, personName, meghdar, mandMeghdar, pcod, pdat, noShow, daBedZ, daBesZ, daMandehZ,
            flagZ, tic, code, ticChange, shomX, ftype, satf;
    };
    const Columns &columns() const { return m_cols; }

private:
    struct BuildCancelled {};
    void fill(fb::Attachment &db, const KeepGoing &keepGoing);

    results::ResultTable m_table;
    Columns m_cols{};
    LedgerChoice m_choice;
    LedgerConditions m_conditions;
    int m_fromDate = 0; // the opening rows' date
};
