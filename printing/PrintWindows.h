#pragma once
// Registers the print manager ("HPrintC") with the program's window factories.
void RegisterPrintWindows();
