#pragma once
// The Persian captions of the voucher view's columns (V_SANAD), as grids and
// lists that show its rows title them.
#include <QString>

// The caption of a column of the voucher view; the name itself when it has none.
QString VoucherViewCaption(const QString &column);
