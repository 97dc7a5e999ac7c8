#pragma once
// Registers the print manager ("HPrintC"), the voucher batch print ("snd_prnC")
// and the report builder ("S_SearchDlg") with the program's window factories.
void RegisterPrintWindows();
