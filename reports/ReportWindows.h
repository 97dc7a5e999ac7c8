#pragma once
// Registers the report windows with the main window: the trial balance "H31C"
// (opened by its menu item) and the account detail view "View_DetailC" (opened
// by the reports' drill-down). Run once at program start, after the parts of
// the lower subsystems.
void RegisterReportWindows();
