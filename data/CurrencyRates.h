#pragma once
#include "data/fb/Decimal.h"

#include <QString>
#include <optional>

namespace fb { class Attachment; class Transaction; }

// Dated currency rates (ARZ_D): one rate in rials per currency and day,
// belonging to a fiscal year.
namespace currencyrates {

// The rate in force for a currency on a date within a fiscal year: the
// ZARIB of that currency's row of the year with the greatest DAT not after
// the date; none when there is no such row.
std::optional<fb::Decimal> rateInForce(fb::Attachment &db, fb::Transaction &tr, int currency, int date, int fiscalYear);

// The checks of a rate row before it is saved, in order.
struct RateRowCheck {
    enum Outcome { Accept, DropSilently, Refuse };
    Outcome outcome = Accept;
    QString message; // for Refuse
    QString field;   // the field to focus
};
// `zarib` compared exactly (not through floating point): "0 or less" is its sign.
RateRowCheck checkRateRow(int code, int date, const fb::Decimal &zarib, int fiscalYear);

} // namespace currencyrates
