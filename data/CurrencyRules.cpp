/*
 * Hooks new codes, defaults and save checks onto the dataset events of voucher groups, currencies
 * and dated rates. The shared table rules are installed first; handlers are chained with
 * AddHandler, so one added here runs after those already on the same event. Posting a currency
 * posts a rate row still being edited, which in turn runs the rate check.
 */
#include "data/CurrencyRules.h"

#include "data/CurrencyRates.h"
#include "data/DataModule.h"
#include "data/NextCode.h"
#include "data/SharedTableRules.h"
#include "data/SessionIdentity.h"
#include "shell/SilentAbort.h"

namespace currencyrules {

namespace {

bool editing(const fb::Dataset &ds)
{
    return ds.state() == fb::DatasetState::Edit || ds.state() == fb::DatasetState::Insert;
}

// Without a window to take the focus, FocusField is unset and nothing happens.
void focus(DataModule &dm, fb::Dataset &ds, const QString &field)
{
    if (dm.FocusField)
        dm.FocusField(ds, field);
}

} // namespace

void install(DataModule &dm)
{
    tablerules::install(dm);

    AddHandler(dm.GSnd.afterInsert, [&dm](fb::Dataset &ds) {
        // An earlier handler in the chain may have ended the insert; a value set then would not
        // belong to a new row.
        if (ds.state() != fb::DatasetState::Insert)
            return;
        ds.setValue(QStringLiteral("CODE"), nextFreeCode(dm.DB, QStringLiteral("GSnd"), QStringLiteral("Code")));
        focus(dm, ds, QStringLiteral("NAME"));
    });

    AddHandler(dm.Arz.afterInsert, [&dm](fb::Dataset &ds) {
        ds.setValue(QStringLiteral("CODE"), nextFreeCode(dm.DB, QStringLiteral("Arz"), QStringLiteral("code")));
        ds.setValue(QStringLiteral("ZRIB"), 0);
        focus(dm, ds, QStringLiteral("NAME"));
    });

    // A rate row being typed is saved with its currency.
    AddHandler(dm.Arz.beforePost, [&dm](fb::Dataset &) {
        if (editing(dm.Arz_D))
            dm.Arz_D.post();
    });

    AddHandler(dm.Arz_D.afterInsert, [&dm](fb::Dataset &ds) {
        if (ds.state() != fb::DatasetState::Insert)
            return;
        // A new rate belongs to the currency the master table stands on and to the session's
        // fiscal year.
        ds.setValue(QStringLiteral("CODE"), dm.Arz.value(QStringLiteral("CODE")));
        ds.setValue(QStringLiteral("FYEAR"), Session().year());
        focus(dm, ds, QStringLiteral("DAT"));
    });

    AddHandler(dm.Arz_D.beforePost, [](fb::Dataset &ds) {
        // A rate that yields no number is checked as a default Decimal.
        const auto zarib = fb::toDecimal(ds.value(QStringLiteral("ZARIB")));
        const auto check = currencyrates::checkRateRow(int(ds.asInt(QStringLiteral("CODE"))),
                                                       int(ds.asInt(QStringLiteral("DAT"))),
                                                       zarib.value_or(fb::Decimal()),
                                                       int(ds.asInt(QStringLiteral("FYEAR"))));
        switch (check.outcome) {
        case currencyrates::RateRowCheck::Accept:
            return;
        case currencyrates::RateRowCheck::DropSilently:
            // The row is discarded first; Abort then leaves by exception, so the post does not go
            // on and the next case is not reached.
            ds.cancel();
            Abort();
        case currencyrates::RateRowCheck::Refuse:
            tablerules::refuse(ds, check.message, check.field);
        }
    });
}

} // namespace currencyrules
