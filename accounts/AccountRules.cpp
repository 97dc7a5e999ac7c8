/*
 * Runs the separate rule installers on one data module; Label_User is read from the session
 * whenever the callback runs, not at installation.
 */
#include "accounts/AccountRules.h"

#include "accounts/ChartRules.h"
#include "accounts/DetailRules.h"
#include "data/CurrencyRules.h"
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/TextLists.h"

void InstallAccountRules(DataModule &dm)
{
    currencyrules::install(dm);
    chartrules::install(dm);
    detailrules::install(dm);
    textlists::install(dm.DB, [] { return Session().Label_User; });
}
