#pragma once
#include "data/fb/Dataset.h"
#include "shell/Money.h"

// Amount fields (NUMERIC(18,2)) of a dataset read and written as exact Money.
namespace voucher {

Money amountOf(const fb::Dataset &ds, const QString &field);
void setAmount(fb::Dataset &ds, const QString &field, Money amount);
Money amountOf(const fb::Decimal &d);
fb::Decimal decimalOf(Money amount);

} // namespace voucher
