#pragma once
// What the voucher window shows of a voucher's totals: the balance state in
// the description column's footer, the colours of the debit and credit
// footers, and the amount that balances the voucher on an empty row (F7).
#include "shell/Money.h"

#include <QColor>
#include <QString>

struct VoucherBalanceState {
    QString text;      // footer of the description column
    QColor textColor;  // maroon while unbalanced, green otherwise
    QColor debitColor; // footers of the debit and credit columns
    QColor creditColor;
};

// The balance state of a voucher with these totals (compared exactly).
VoucherBalanceState BalanceStateOf(Money sumDebit, Money sumCredit);

// The amount that balances the voucher on one more row: the side it goes to
// and the amount; none when the totals are equal.
struct BalancingAmount {
    enum Side { None, Debit, Credit } side = None;
    Money amount;
};
BalancingAmount BalancingAmountOf(Money sumDebit, Money sumCredit);
