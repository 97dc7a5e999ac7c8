#pragma once
// Printing a range of vouchers of the login year in one run, by serial or by
// date, in the summary layout (each voucher's rows) or the two standard
// layouts (account headings with their totals, then the rows under them).
// Every voucher starts a page with its own header; pages are numbered within
// each voucher. The rows are read in the database for the range only.
#include "printing/PrintManager.h"

#include <memory>

namespace fb {
class Attachment;
class Dataset;
}

struct VoucherBatchRange {
    bool byDate = false;
    QString fromSerial, toSerial; // as typed: 1 and 999999 when not a number
    int fromDate = 0, toDate = 0; // yyyymmdd: 1 and 99999999 when 0
};

enum class VoucherBatchLayout { Summary, StandardBySubsidiary, StandardByGeneral };

struct VoucherBatch {
    bool ok = false;
    QString message; // why nothing prints, in the program's words
    int vouchers = 0;
    std::shared_ptr<TablePrintSource> source;
    PrintRequest request;
};

class VoucherBatchPrint {
public:
    // `voucherHeaders`: the voucher window's header table, refused while it edits.
    VoucherBatchPrint(fb::Attachment &db, const fb::Dataset *voucherHeaders) : m_db(db), m_headers(voucherHeaders) {}

    // The batch print's own rights node (its menu item's).
    static constexpr int RightsNode = 1362;

    // The rows and request of a run; refuses without the print right of
    // RightsNode (never the flags another window left), while a voucher is
    // being edited, and for a range without vouchers.
    VoucherBatch prepare(const VoucherBatchRange &range, VoucherBatchLayout layout, int year) const;
    // prepare() and the print manager; false when nothing was shown.
    bool print(const VoucherBatchRange &range, VoucherBatchLayout layout, int year, QWidget *parent) const;

    static QString noRightText();
    static QString editingText();
    static QString emptyRangeText();
    static QString reportIdOf(VoucherBatchLayout layout);
    // The columns of the two standard layouts: Shom and RSign (hidden), Radf,
    // the codes, hnam, jozt, jozm, bedh, best, then the row's other columns.
    static QList<PrintColumn> standardColumns();

private:
    fb::Attachment &m_db;
    const fb::Dataset *m_headers;
};
