#pragma once
// Printing the voucher shown in the voucher window: its rows through the
// print manager under "Sanad_Sadeh", with the voucher's page header and
// footer.
class QWidget;

namespace voucherprint {

// Refuses a voucher being edited or no voucher with the program's message.
void printCurrentVoucher(QWidget *parent);

} // namespace voucherprint
