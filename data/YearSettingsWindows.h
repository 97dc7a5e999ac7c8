#pragma once
// The windows of fiscal years, date picking, the working date and the
// company settings, and what they need of the data module: the holidays
// table, the per-user values, the working-date record and the company rules.
#include <QString>

class DataModule;

// Registers the factories of FSalC, COMPANYC, DatePickerC, DatePickerLC and
// CurDateC, plugs the data module (the global DM, whenever it exists) into
// the shell's holiday table, per-user values and working-date record, and
// gives the exit backup its routine (BackUpOpenCompany). Call
// before the start-up creates the long-lived windows.
void RegisterYearAndSettingsWindows();

// The automatic backup on exit: the open company (the session's database
// and short name) backed up into `folder` without the final notice.
bool BackUpOpenCompany(const QString &folder, QString *why);

// The save events of COMPANY on a data module (once per data module; the
// company window's factory also makes sure of it).
void InstallCompanyRules(DataModule &dm);

// The shell hooks of this part over a data module (RegisterYearAndSettingsWindows
// installs them for the global DM; tests call it for theirs).
void InstallSettingsHooks();
