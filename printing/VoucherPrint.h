#pragma once
// Printing the voucher shown in the voucher window: its rows through the
// print manager under "Sanad_Sadeh", with the voucher's page header and
// footer.
#include "printing/PrintManager.h"

#include <optional>

class QWidget;

namespace voucherprint {

// The request of the current voucher's print; refuses a voucher being
// edited or no voucher with the program's message (nullopt).
std::optional<PrintRequest> currentVoucherRequest();
// The request with the voucher's rows through the print manager.
void printCurrentVoucher(QWidget *parent);

} // namespace voucherprint
