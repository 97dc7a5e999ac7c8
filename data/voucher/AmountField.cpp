/*
 * Carries amounts between dataset fields and Money, passing through fb::Decimal in both
 * directions.
 */
#include "data/voucher/AmountField.h"

namespace voucher {

Money amountOf(const fb::Decimal &d)
{
    return Money::fromScaled(d.value, d.scale);
}

fb::Decimal decimalOf(Money amount)
{
    // The scale is fixed at 2, so 1234 cents leaves as value 1234, scale 2: 12.34.
    return fb::Decimal(amount.cents(), 2);
}

Money amountOf(const fb::Dataset &ds, const QString &field)
{
    return amountOf(ds.asDecimal(field));
}

void setAmount(fb::Dataset &ds, const QString &field, Money amount)
{
    ds.setValue(field, QVariant::fromValue(decimalOf(amount)));
}

} // namespace voucher
