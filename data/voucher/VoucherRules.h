#pragma once
#include "data/voucher/VoucherEnvironment.h"
#include "data/voucher/VoucherHeaderRules.h"
#include "data/voucher/VoucherRowRules.h"

class DataModule;

namespace voucher {

// The voucher rules of one data module: the environment they read (filled
// from the data module, the session and the shell), the row rules on
// sanad_d and the header rules on sanad_m, hung on the tables' events.
//
// What the voucher window calls:
//   dm.sanad_m.append();                         new voucher (defaults filled)
//   dm.sanad_d.append(); dm.sanad_d.setValue("KCOD", ...) ...
//   rules.rows.setDebitText("1500") / setCreditText(...)   amounts (totals follow)
//   dm.sanad_d.post();                           the row check
//   rules.header.saveVoucher();                  checks and save: Saved, Refused or
//                                                Failed (dm.sanad_m.post() runs the
//                                                same save and ends in SilentAbort
//                                                unless nested)
//   dm.sanad_m.cancel(); dm.sanad_m.remove();    discard, delete the voucher
//   rules.rows.recomputeTotals();                "recompute the totals" command
// and fills env.voucherWindowOpen, env.showTotals, env.restoreRows and
// env.focusField while it is open.
class VoucherRules {
public:
    explicit VoucherRules(DataModule &dm);
    VoucherRules(const VoucherRules &) = delete;
    VoucherRules &operator=(const VoucherRules &) = delete;

    VoucherEnvironment env;
    VoucherRowRules rows;
    VoucherHeaderRules header;
};

// Creates the rules of a data module and binds them to its voucher tables
// (once per data module). The global one is VoucherRulesOf(*DM).
VoucherRules &InstallVoucherRules(DataModule &dm);
// The rules installed on a data module; nullptr when none.
VoucherRules *VoucherRulesOf(const DataModule &dm);

} // namespace voucher
