#pragma once
// The closing voucher of the login fiscal year (kind "سند اختتاميه"): every
// permanent account (KOLL.FTYPE "دائم": the balance-sheet accounts) brought to
// zero by a row on the other side of its year balance, optionally per detail
// account, and saved at once through the data module's save (one
// transaction: the voucher is stored whole or not at all). It waits until the
// temporary accounts are closed, and a year takes one closing voucher. The
// save reads the year again under the year's lock: a closing voucher another
// workstation stored meanwhile refuses this one, and nothing is written.
#include <QString>
#include <functional>

class DataModule;

namespace yearend {

class ClosingVoucher {
public:
    explicit ClosingVoucher(DataModule &dm) : m_dm(dm) {}

    enum class Outcome {
        Refused,   // a message said why; nothing was written
        NoVoucher, // every permanent balance is zero (a notice said so)
        Saved,     // the voucher is stored
    };
    // Builds and saves the voucher dated `date`; `byDetail` closes each
    // detail account of an account on its own row.
    Outcome issue(int date, const QString &rowDescription, bool byDetail);

    std::function<void(int done, int total)> progress;

private:
    Outcome run(int date, const QString &rowDescription, bool byDetail);
    DataModule &m_dm;
};

} // namespace yearend
