#pragma once
// A voucher the program builds (the temporary-closing, closing and opening
// vouchers), written into the data module's voucher tables the way the
// voucher window writes one: a new header and its rows in the caches,
// through the voucher rules (defaults, row checks, row numbers, totals). It
// is then either left pending for the user to review and save in the voucher
// window, or saved at once through the header's post (the data module's
// save: one update transaction under the year's lock row).
#include "vouchers/YearEndRows.h"

#include <QString>
#include <functional>
#include <vector>

class DataModule;
namespace fb {
class Transaction;
}
namespace voucher {
class VoucherRules;
}

namespace yearend {

class GeneratedVoucher {
public:
    explicit GeneratedVoucher(DataModule &dm);

    struct Header {
        int date = 0;        // DAT, yyyymmdd
        QString description; // SHRH
        QString kind;        // FTYPE
    };

    // Inserts the header (draft, the login year, the logged-in user as its
    // creator) and the rows, each with `rowDescription`. A row the row rules
    // refuse (after their message) drops the whole voucher: false. Any other
    // failure drops it too and is passed on.
    bool insert(const Header &header, const std::vector<VoucherRowPlan> &rows, const QString &rowDescription);
    // Saves the pending voucher (the data module's save); true when stored.
    // A refused or failed save has shown its message and keeps it pending.
    bool save();
    // Drops the pending voucher without the discard question.
    void discard();
    // Inserts and saves at once: true when stored. A refused row or save
    // (after its message) leaves nothing behind, neither stored nor pending.
    bool insertAndSave(const Header &header, const std::vector<VoucherRowPlan> &rows, const QString &rowDescription);

    // Re-reads, in the save's transaction under the year's lock, what the
    // voucher was made from; a text is the refusal shown, and nothing is
    // written. Set before insert(); it goes with the voucher to its save,
    // also when the user saves it later in the voucher window.
    std::function<QString(fb::Transaction &upd)> checkAtSave;

    // Called after each row with the rows written so far and the row count.
    std::function<void(int done, int total)> progress;

private:
    void writeRow(const VoucherRowPlan &row, const QString &rowDescription);

    DataModule &m_dm;
    voucher::VoucherRules &m_rules;
};

} // namespace yearend
