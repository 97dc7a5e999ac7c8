#pragma once
// Registers the voucher window with the main window: the factory "H1C" (the
// voucher menu opens it), the header table as its navigator's dataset, the
// move to the last voucher shown when the menu opens it, and the data
// module's call of its recovery command. Run once at program start.
void RegisterVoucherWindows();
