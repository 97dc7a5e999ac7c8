#pragma once

class DataModule;

// Binds the rules of the chart of accounts, the detail accounts, the voucher
// groups and currencies and the shared table handlers to the data module's
// tables, and plugs the company database into the pick lists and the
// repeated-text warning. Run once after the data module is made, before its
// tables open.
void InstallAccountRules(DataModule &dm);
