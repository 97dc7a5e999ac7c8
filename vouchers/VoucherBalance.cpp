/*
 * Compares a voucher's two totals and derives from the difference the footer text, the footer
 * colours and the amount that evens them out.
 */
#include "vouchers/VoucherBalance.h"

using namespace Qt::StringLiterals;

VoucherBalanceState BalanceStateOf(Money sumDebit, Money sumCredit)
{
    const QColor maroon(0x80, 0, 0), green(0, 0x80, 0), black(Qt::black);
    VoucherBalanceState s{{}, green, black, black};
    if (sumDebit > sumCredit) {
        s.text = u"مغايرت سند: "_s + (sumDebit - sumCredit).toText() + u" بدهکار"_s;
        s.textColor = maroon;
        // The smaller side is marked: debit 500 against credit 300 shows 200 and colours the
        // credit footer.
        s.creditColor = maroon;
    } else if (sumCredit > sumDebit) {
        s.text = u"مغايرت سند: "_s + (sumCredit - sumDebit).toText() + u" بستانکار "_s;
        s.textColor = maroon;
        s.debitColor = maroon;
    } else if (sumDebit.isZero()) {
        s.text = u"سند رديف ندارد"_s;
    } else {
        s.text = u"سند تراز است"_s;
    }
    return s;
}

BalancingAmount BalancingAmountOf(Money sumDebit, Money sumCredit)
{
    // The difference goes to the smaller side: 300 against 500 gives Debit 200.
    if (sumCredit > sumDebit)
        return {BalancingAmount::Debit, sumCredit - sumDebit};
    if (sumDebit > sumCredit)
        return {BalancingAmount::Credit, sumDebit - sumCredit};
    return {};
}
