#pragma once
// The voucher being typed when the program must end without asking (a logout
// or shutdown): its rows, pending edits included, are written to the
// voucher's recovery file in SaveTmp/, where the next edit of the voucher
// offers them back. Nothing of it reaches the database.
class DataModule;

// True when a voucher was being edited and its rows were kept (or none was
// being edited); false when the file could not be written.
bool KeepUnsavedVoucher(DataModule &dm);
