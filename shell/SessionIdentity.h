#pragma once
#include <QString>

// Who is working, in which company and fiscal year: written by the login
// (and by the fiscal-year switch), read by every window. The field names are
// those of the login window's hidden labels that held them.
struct SessionIdentity {
    QString Label_Code;  // the user's U_CODE as text ("0" while the user check runs)
    QString Label_User;  // user name, trimmed
    QString Label_Year;  // fiscal year, four digits
    QString Label_Lock;  // "Y" when that year is locked, else "N"
    QString Label_db;    // connection string handed to the database layer
    QString Label_Alias; // company short name

    // The user's access level (USERS.SCUR), read by the detail-account filter.
    // (The user code, working date and supervisor flag the login also sets are
    // s_Main->CurrentUser, WorkingDate and IsSupervisor.)
    int UserAccessLevel = 0;

    int year() const { bool ok = false; const int y = Label_Year.toInt(&ok); return ok ? y : 0; }
    int userCode() const { bool ok = false; const int c = Label_Code.toInt(&ok); return ok ? c : 0; }
    bool yearLocked() const { return Label_Lock == QLatin1String("Y"); }
};

// The one session of the process.
SessionIdentity &Session();

// The built-in supervisor's name.
inline QString SupervisorName() { return QStringLiteral("مدير سيستم"); }
