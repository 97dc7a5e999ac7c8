#pragma once
// Registers the voucher tools with the main window: the check-and-confirm
// window "SndConfirmC" and its error list "ViewErrorSanadC" (child windows),
// the list of unconfirmed vouchers "ViewConfirmC", the merge dialog "EdghamC"
// and the swap dialog "RplcC" (created at program start). Run once at start.
void RegisterVoucherToolWindows();
