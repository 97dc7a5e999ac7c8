#pragma once
// The second account detail view "ريز حساب" (ViewDetailC): the voucher rows
// a caller selects, shown as read, without running balances. Commands,
// voucher call-up, printing and layouts are those of the first view.
#include "reports/AccountDetailWindow.h"

class VoucherRowsWindow : public AccountDetailWindow {
    Q_OBJECT
public:
    explicit VoucherRowsWindow(QWidget *parent = nullptr);

    // Opens the one rows view (or reuses the open one), fills it with the
    // rows of `request` and brings it forward. A database error becomes the
    // error message; the view is shown whatever happens.
    static VoucherRowsWindow *openWithRows(const AccountDetailRequest &request);
    // The same for windows that reach the view by its key (the chart's
    // windows): the rows of the voucher view under the alias `vs` that meet
    // `condition` with its values.
    Q_INVOKABLE void showSelection(const QString &condition, const QVariantList &params);
};
