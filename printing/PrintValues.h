#pragma once
// Exact numbers of cells as the print engine sums and shows them.
#include "data/fb/Decimal.h"

#include <QString>
#include <QVariant>

namespace printvalues {

// The mask of printed amounts and totals: separators, up to three decimals,
// negatives in parentheses, zero blank.
inline const QString &amountMask()
{
    static const QString mask = QStringLiteral("###,###,###,##0.###;(###,###,###,##0.###); ");
    return mask;
}

// A cell value as an exact number: Decimal, Money, integers, or exact decimal
// text (Latin or Persian digits, separators); anything else is 0.
fb::Decimal exactValue(const QVariant &value);

// The amount in the amount mask.
QString amountText(const fb::Decimal &value);

} // namespace printvalues
