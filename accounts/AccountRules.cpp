#include "accounts/AccountRules.h"

#include "accounts/ChartRules.h"
#include "accounts/DetailRules.h"
#include "data/CurrencyRules.h"

void InstallAccountRules(TDM &dm)
{
    currencyrules::install(dm);
    chartrules::install(dm);
    detailrules::install(dm);
}
