#pragma once
// Turnover of the voucher rows summed in the database by account codes, with
// the names joined onto the summed rows only.
//
// Reports select rows with conditions written over the voucher view under
// the alias `vs` (vs.DAT, vs.ATTR, vs.FYEAR ...). Summing that view joins
// every row to all its name tables before anything is summed; here the same
// conditions run over the row table joined to its header (and to the general
// account or the detail account only when a condition or key needs them),
// the sum is made by GROUP BY, and the names are looked up for the result
// rows afterwards. The rows are those of V_SANAD, COMPANY.ACTIVEYEAR included.
#include "data/fb/RowStream.h"
#include "data/results/ResultTable.h"

#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

namespace fb {
class Attachment;
class Transaction;
}

namespace results {

// The codes a turnover can be summed by (the voucher view's column names).
enum class TurnoverKey {
    Group,         // GRUP (of the general account)
    AccountType,   // GRUPDEF (the group's account type)
    General,       // KCOD
    Subsidiary,    // MCOD
    SubSubsidiary, // TCOD
    Detail,        // BCOD
    Detail2,       // BCOD2
    Detail3,       // BCOD3
    CostCentre,    // ZCOD
    CostCentre2,   // ZCOD2
    CostCentre3,   // ZCOD3
    Currency,      // TYPZ
    Goods,         // KALA
    VoucherGroup,  // GSND
    Year,          // FYEAR
};

// The view's name of a key column ("KCOD") and of the name that goes with
// it ("KOLL_NAME"; empty when the key has none).
QString turnoverKeyColumn(TurnoverKey key);
QString turnoverNameColumn(TurnoverKey key);

struct TurnoverRequest {
    std::vector<TurnoverKey> keys; // GROUP BY, in this order; empty: one total row
    // Selection written over the voucher view under the alias `vs`, with '?'
    // for each value in `params`. Columns it may use: the header's FYEAR,
    // SHOM, CODE, DAT, ATTR, FTYPE, GSND, SATF; the row's SRT, RADF, KCOD,
    // MCOD, TCOD, BCOD, BCOD2, BCOD3, ZCOD, ZCOD2, ZCOD3, KALA, TYPZ, PCOD,
    // PDAT, BEDH, BEST, BEDZ, BESZ, SYST, SYSC, SYSR, SYSP, TICK; GRUP; GRUPDEF; and
    // PERSON_<column> of the row's detail account. Program text only: values
    // typed by the user go in `params`. Empty: every row.
    QString condition;
    QVariantList params;
    bool currencyAmounts = false; // also the sums BEDZ and BESZ
    bool names = true;            // the name column of each key that has one
};

// The columns of a turnover row: the keys (Integer), BEDH and BEST (and BEDZ,
// BESZ) as Amount, ROWS_SUMMED (Integer) and the names (Text).
void addTurnoverColumns(ResultTable &table, const TurnoverRequest &request);

class TurnoverQuery {
public:
    // The statement for a request. `activeYear` adds the voucher view's
    // COMPANY.ACTIVEYEAR limit as one more parameter (see params()).
    static QString sql(const TurnoverRequest &request, bool activeYear);
    static QVariantList params(const TurnoverRequest &request, std::optional<qint64> activeYear);

    // Opens the turnover rows as a stream (in `transaction` when given, else
    // in the stream's own read-only one).
    static std::unique_ptr<fb::RowStream> open(fb::Attachment &db, const TurnoverRequest &request,
                                               fb::Transaction *transaction = nullptr);
    // Appends the turnover rows to a table made by addTurnoverColumns (or any
    // table with columns of those names). All or nothing, as appendStreamRows.
    static qint64 appendTo(ResultTable &table, fb::Attachment &db, const TurnoverRequest &request,
                           fb::Transaction *transaction = nullptr,
                           const fb::RowStream::CancelCheck &cancelled = {});
};

} // namespace results
