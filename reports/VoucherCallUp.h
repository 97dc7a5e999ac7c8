#pragma once
// Opening the voucher window on the voucher row behind a line of a report
// view: refused while a voucher is being entered or edited; the voucher and
// its row are found in the data module's voucher tables, the voucher window
// is opened through the voucher menu item (which applies the user's rights)
// and shows that row. Refusals show their message and end in the silent abort.
class QObject;

// `refreshHeaders`: re-read the header table first (vouchers saved since it
// was opened can be found).
void ShowVoucherOfLine(int voucherCode, int rowOrder, bool refreshHeaders);
// Brings an open voucher window to normal size with its current row marked.
void ShowVoucherWindowAtCurrentRow(QObject *dataset);
