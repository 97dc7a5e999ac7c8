#pragma once
// Swapping two vouchers of one date: each takes the other's internal code and
// serial and keeps its own rows (they follow the code), date, description and
// state. Both trade places in one update transaction under the year's voucher
// lock, or neither does. The numbering triggers are not switched off for the
// database: the transaction sets the context flag they honour (its own
// transaction only), so other workstations' saves are numbered as always and
// wait for the lock meanwhile.
#include "vouchers/VoucherBulkChange.h"

#include <QString>
#include <functional>
#include <vector>

class VoucherSwap {
public:
    explicit VoucherSwap(voucher::VoucherEnvironment &env);

    struct Candidate {
        int code = 0;
        qint64 shom = 0;
        QString description;
    };
    // The other vouchers of the voucher's fiscal year and date that are not final, by serial.
    std::vector<Candidate> candidatesFor(int code) const;

    // "در تاريخ 1403/05/10 سند ديگري جهت جابجائي با سند مورد نظر وجود ندارد"
    static QString noNeighbourMessage(int date);

    // Swaps voucher `code` with voucher `other` (one of its candidates).
    VoucherToolOutcome swap(int code, int other);

    std::function<void()> beforeCommit; // test seam

private:
    voucher::VoucherEnvironment &m_env;
};
