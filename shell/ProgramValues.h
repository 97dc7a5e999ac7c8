#pragma once
#include <QString>

// Program-wide values shared by the windows of every subsystem. Dates are Solar
// Hijri integers yyyymmdd (0 = none).
extern bool MainFormShown;         // true once the main window has been shown
extern int WorkingDate;            // working date chosen at login
extern int MaxValidDate;           // upper bound for date checks; 0 = no bound
extern int LastSanadCode;          // CODE of the voucher current when the voucher window last closed
extern bool RepeatedTextCheckOff;  // skip the repeated-text warning
extern bool ProcessCancelled;      // the one cancel flag of long operations
extern bool IsSupervisor;          // the logged-in user is the built-in system administrator
extern bool ArzActive;             // the company's currency system is on
extern bool TcodLevelActive;       // sub-subsidiary level in use
extern bool BcodLevelActive;       // first detail-account level in use
extern bool Bcod2LevelActive;
extern bool Bcod3LevelActive;
extern int PrintCopies;            // copies chosen in the print manager
extern QString ProgramFontName;    // program font applied to every window
extern int ProgramFontSize;

// The short and long date formats of the program ("yyyy/mm/dd"); set at start-up
// and again whenever a child window is activated.
extern QString ShortDateFormat;
extern QString LongDateFormat;
void SetDateFormats();
