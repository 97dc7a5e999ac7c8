#pragma once

class DataModule;

// Rules of the voucher groups (GSND), currencies (ARZ) and their dated rates
// (ARZ_D), bound to the data module's tables: new codes, the defaults of a
// new rate row and the checks before a rate row is saved.
namespace currencyrules {

void install(DataModule &dm);

} // namespace currencyrules
