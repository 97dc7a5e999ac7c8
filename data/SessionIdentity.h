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

    // Label_Year as a number; 0 when it is not one.
    int year() const;
};

// The one session record of the process.
SessionIdentity &Session();
