/*
 * Finds the rate of a currency that applies on a day and decides whether a rate row may be saved.
 * Neither function keeps state: the lookup runs one query in the caller's transaction, and the
 * check looks only at the values passed in and returns an outcome, leaving it to the caller to
 * cancel or refuse.
 */
#include "data/CurrencyRates.h"

#include "data/fb/Queries.h"
#include "data/fb/Statement.h"
#include "shell/PersianDate.h"
#include "shell/ProgramValues.h"

namespace currencyrates {

std::optional<fb::Decimal> rateInForce(fb::Attachment &db, fb::Transaction &tr, int currency, int date, int fiscalYear)
{
    // Newest first, one row: with rates dated 14030101 and 14030701, the date 14030615 gets the
    // first.
    const QVariant v = fb::queryValue(db, tr,
                                      QStringLiteral("Select Zarib From Arz_d Where Code = ? And Dat <= ? And FYear = ? "
                                                     "Order By Dat Descending Rows 1"),
                                      {currency, date, fiscalYear});
    if (!v.isValid())
        return std::nullopt;
    return fb::toDecimal(v);
}

RateRowCheck checkRateRow(int code, int date, const fb::Decimal &zarib, int fiscalYear)
{
    const bool noRate = zarib.value <= 0;
    // Tested before the rest, so a row with neither rate nor date is dropped without a message
    // even if its currency or year is missing too.
    if (noRate && date <= 0)
        return {RateRowCheck::DropSilently, {}, {}};
    if (noRate)
        return {RateRowCheck::Refuse, QStringLiteral("نرخ ارز بريال مشخص نشده است"), QStringLiteral("ZARIB")};
    if (code <= 0)
        return {RateRowCheck::Refuse, QStringLiteral("کد ارز مشخص نشده است"), QStringLiteral("CODE")};
    if (date <= 0)
        return {RateRowCheck::Refuse, QStringLiteral("تاريخ تغيير نرخ ارز مشخص نشده است"), QStringLiteral("DAT")};
    if (!IsValidDate(date, MaxValidDate))
        return {RateRowCheck::Refuse, QStringLiteral("تاريخ تغيير نرخ ارز صحيح نيست"), QStringLiteral("DAT")};
    if (fiscalYear == 0)
        return {RateRowCheck::Refuse, QStringLiteral("سال مالي تغيير نرخ ارز صحيح نيست"), QStringLiteral("FYEAR")};
    return {};
}

} // namespace currencyrates
