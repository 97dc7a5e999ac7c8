#pragma once
// Brings the voucher window forward on a stored voucher, as the windows that
// list vouchers do (the check's error list, the unconfirmed list, the merge
// dialog): the main menu's voucher command opens or raises it, then the header
// is located by CODE and, when given, the row by its key SRT.
#include <QString>

class QObject;

struct VoucherWindowOpening {
    // Empty when shown; otherwise the refusal to show (error kind 0).
    static QString show(int code, int srt, QObject *sender);
    // Only locates the voucher when the voucher window is already open; false when it is not open or not found.
    static bool locateIfOpen(int code);
    static QString editingRefusal() { return QStringLiteral("سند حسابداري در وضعيت ويرايش است و قابل احضار نيست"); }
    static QString notFoundRefusal() { return QStringLiteral("سند حسابداري مرتبط پيدا نشد"); }
};
