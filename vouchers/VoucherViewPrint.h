#pragma once
// Printing the standard form the voucher window shows in place of its rows:
// "Sanad_Standard" (down to sub-subsidiary and detail accounts) or
// "Sanad_Standard_Koll" (general accounts), over the shown lines, with the
// voucher's rows numbered 1, 2, 3 ... in the order shown.
#include "printing/PrintManager.h"
#include "printing/PrintSource.h"
#include "vouchers/VoucherStandardView.h"

#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace voucherviewprint {

struct Prepared {
    std::shared_ptr<TablePrintSource> source;
    PrintRequest request;
};

QString reportIdOf(VoucherStandardView::Level level);

// The lines as a print source with the current voucher's request; refuses a
// voucher being edited or no voucher with the program's message (nullopt).
std::optional<Prepared> prepare(const std::vector<VoucherStandardLine> &lines, VoucherStandardView::Level level);

// prepare() and the print manager.
void print(const std::vector<VoucherStandardLine> &lines, VoucherStandardView::Level level, QWidget *parent);

} // namespace voucherviewprint
