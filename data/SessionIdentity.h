#pragma once
#include <QString>

// Who is working on which company and year: the login window's hidden labels,
// which every window reads. Login writes them; the fiscal-year switch writes
// Label_Year. Kept as plain text, as the labels hold it.
struct SessionIdentity {
    QString Label_Code = QStringLiteral("0"); // user code (U_CODE)
    QString Label_User;                       // user name, trimmed
    QString Label_Year;                       // current fiscal year, four digits
    QString Label_Lock = QStringLiteral("N"); // "Y" when that year is locked
    QString Label_db;                         // database path given to the connection
    QString Label_Alias;                      // company short name

    // The user's access level (USERS.SCUR), read by the detail-account filter.
    // (The user code, working date and supervisor flag the login also sets are
    // s_Main->CurrentUser, WorkingDate and IsSupervisor.)
    int UserAccessLevel = 0;
    // The user may change print layouts (access right of node 117): the print
    // manager enables its layout pages and save button by it.
    bool PrintLayoutAllowed = true;

    // Label_Year as a number; 0 when it is not one.
    int year() const;
    // Label_Code as a number; 0 when it is not one.
    int userCode() const;
    bool yearLocked() const { return Label_Lock == QLatin1String("Y"); }
};

// The built-in supervisor's user name.
inline QString SupervisorName() { return QStringLiteral("مدير سيستم"); }

// The one session record of the process.
SessionIdentity &Session();
