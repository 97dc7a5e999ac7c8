#pragma once
// The opening voucher of the login fiscal year (kind "سند افتتاحيه"): the
// closing vouchers of an earlier year reversed row by row, so that the
// permanent accounts start the year with the balances they ended the other
// with. Saved at once through the data module's save. A year takes one
// opening voucher: while it has one, another is refused, also when another
// workstation stored it while this one was being made (the save reads again
// under the year's lock).
#include <QString>
#include <functional>

class DataModule;

namespace yearend {

class OpeningVoucher {
public:
    explicit OpeningVoucher(DataModule &dm) : m_dm(dm) {}

    enum class Outcome {
        Refused, // a message said why; nothing was written
        Saved,   // the voucher is stored
    };
    // Builds and saves the voucher dated `date` from the closing vouchers of
    // the year typed as `sourceYear`.
    Outcome issue(int date, const QString &sourceYear, const QString &rowDescription);

    std::function<void(int done, int total)> progress;

private:
    Outcome run(int date, const QString &sourceYear, const QString &rowDescription);
    DataModule &m_dm;
};

} // namespace yearend
