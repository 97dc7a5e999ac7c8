#pragma once
// The temporary-closing voucher of the login fiscal year: every temporary
// account (KOLL.FTYPE "موقت": income and expense) brought to zero by a row
// on the other side of its year balance. The voucher is left unbalanced and
// unsaved in the data module's voucher tables: the user adds the counter row
// (profit and loss), balances it and saves it in the voucher window, whose
// save reads the temporary balances again under the year's lock: when another
// workstation has closed them meanwhile, the save is refused with the reason.
#include <QString>
#include <functional>

class DataModule;

namespace yearend {

class TemporaryClosingVoucher {
public:
    explicit TemporaryClosingVoucher(DataModule &dm) : m_dm(dm) {}

    enum class Outcome {
        Refused,   // a message said why; nothing was written
        NoVoucher, // every temporary balance is zero (a notice said so)
        Issued,    // the voucher is pending in the voucher tables
    };
    // Builds the voucher dated `date` with `rowDescription` on every row.
    Outcome issue(int date, const QString &rowDescription);

    // Called after each row written (rows written, rows to write).
    std::function<void(int done, int total)> progress;

    static QString headerDescription(); // "سند بستن حسابهاي موقت"

private:
    Outcome run(int date, const QString &rowDescription);
    DataModule &m_dm;
};

} // namespace yearend
