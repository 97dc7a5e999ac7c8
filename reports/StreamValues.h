#pragma once
// Amounts and account codes of a summed row read from a row stream.
#include "data/fb/RowStream.h"
#include "shell/Money.h"

#include <cmath>

namespace streamvalues {

// An amount column; NULL or an absent column (-1) give 0.
inline Money moneyOf(const fb::RowStream &st, int column)
{
    if (column < 0 || st.isNull(column))
        return {};
    const fb::Decimal d = st.decimal(column);
    return Money::fromScaled(d.value, d.scale);
}

// A code column; codes kept as DOUBLE PRECISION in the voucher rows are whole numbers.
inline qint64 codeOf(const fb::RowStream &st, int column)
{
    if (column < 0 || st.isNull(column))
        return 0;
    const QVariant v = st.value(column);
    if (v.typeId() == QMetaType::Double)
        return qint64(std::llround(std::floor(v.toDouble())));
    return v.toLongLong();
}

} // namespace streamvalues
