#pragma once
// Whole voucher rows for the detail views and ledgers, read forward: the rows
// are chosen from the row table and its header alone (see VoucherRowSource),
// so a period of one account does not join every row of the year to a dozen
// name tables as the voucher view does; the account and detail-account names
// are looked up once per code for the table's name columns.
#include "data/fb/RowStream.h"
#include "data/results/ResultTable.h"
#include "data/results/VoucherRowSource.h"

#include <QString>
#include <QVariantList>
#include <memory>

namespace fb {
class Attachment;
class Transaction;
}

namespace results {

enum class VoucherRowOrder {
    None,
    DateSerialRow, // DAT, SHOM, RADF: a ledger's order
    SerialRow,     // SHOM, RADF
};

struct VoucherRowsRequest {
    // Written over the voucher view under the alias `vs`, as for TurnoverRequest.
    QString condition;
    QVariantList params;
    VoucherRowOrder order = VoucherRowOrder::DateSerialRow;
    // appendTo() fills the table's columns KOLL_NAME, MOIN_NAME, TFSL_NAME and
    // PERSON_NAME (those it has) as the voucher view would.
    bool names = true;
};

class VoucherRowsQuery {
public:
    // The columns: the view's header and row columns (FYEAR, SHOM, CODE, DAT,
    // M_SHRH, ATTR, FTYPE, GSND, SATF, SRT, RADF, KCOD, MCOD, TCOD, BCOD ...
    // BEDH, BEST, BEDZ, BESZ, SHRH ...); no names. open() chooses the order
    // of one account's rows (see accountRowOrder).
    static QString sql(const VoucherRowsRequest &request, bool activeYear,
                       RowSourceOrder order = RowSourceOrder::RowsByAccount);
    static std::unique_ptr<fb::RowStream> open(fb::Attachment &db, const VoucherRowsRequest &request,
                                               fb::Transaction *transaction = nullptr);
    // Appends the rows to a table, each table column taking the row column of
    // its name. All or nothing, as appendStreamRows.
    static qint64 appendTo(ResultTable &table, fb::Attachment &db, const VoucherRowsRequest &request,
                           fb::Transaction *transaction = nullptr,
                           const fb::RowStream::CancelCheck &cancelled = {});
};

} // namespace results
