#pragma once

// Registers the windows of the chart of accounts with the main window's
// factories ("H20C" chart, "B11C" detail accounts, "B121C" kinds; the
// long-lived "h_hesabc" picker, "h_SrchNamC" search by name, "SearchPopupC"
// generic picker and "GrdsC" turnover box) and plugs the account picker into
// the main window's look-up routine (MainWindow::pickAccount). Run once at program
// start, before the start-up creates the long-lived windows.
void RegisterAccountWindows();
