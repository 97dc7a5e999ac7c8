#pragma once
// Merging vouchers of one date, state and kind into one target: the rows of
// the others move behind the target's rows (their row keys and numbers raised
// past the target's), the emptied headers are deleted (the later serials close
// up) and the target's totals become the sums of its rows. Everything runs in
// one update transaction under the year's voucher lock; a refusal (an
// unbalanced draft target among them) rolls all of it back.
#include "shell/Money.h"
#include "vouchers/VoucherBulkChange.h"

#include <QString>
#include <functional>
#include <vector>

class VoucherMerge {
public:
    explicit VoucherMerge(voucher::VoucherEnvironment &env);

    // The dialog's lists: states and kinds, in their order.
    static QStringList states();
    static QStringList kinds();

    struct Listed {
        int code = 0;
        qint64 shom = 0;
        qint64 reference = 0; // SATF
        QString kind, description;
        Money debit, credit;
    };
    // The login year's vouchers of the date and state whose kind starts with `kind`, by serial.
    std::vector<Listed> vouchersOn(int date, const QString &state, const QString &kind) const;
    // The nearest date after `date` in `year` with at least two such vouchers; 0 when none.
    int nextDateWithTwo(int date, int year, const QString &state, const QString &kind) const;
    // The hint of an empty list.
    static QString emptyListHint(int date);

    // Merges the selected vouchers (in selection order) into `target`, one of them.
    VoucherToolOutcome merge(const std::vector<int> &selected, int target);

    std::function<void(int done)> progress; // after each voucher moved
    std::function<void()> beforeCommit;     // test seam

private:
    int year() const;
    voucher::VoucherEnvironment &m_env;
};
