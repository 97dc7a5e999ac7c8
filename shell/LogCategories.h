#pragma once
#include <QLoggingCategory>

// The program's logging categories. Messages go to standard error (a desktop
// session's journal keeps them); QT_LOGGING_RULES turns them on and off, for
// example "pelmaraan.database.debug=true". Informational messages and above
// are on by default. Passwords never go into a log message.
Q_DECLARE_LOGGING_CATEGORY(lcDatabase)       // "pelmaraan.database": engine errors, with their codes
Q_DECLARE_LOGGING_CATEGORY(lcPrinting)       // "pelmaraan.printing": printers, PDF and spreadsheet files
Q_DECLARE_LOGGING_CATEGORY(lcAdministration) // "pelmaraan.administration": backup, restore, repair, new companies
Q_DECLARE_LOGGING_CATEGORY(lcSession)        // "pelmaraan.session": start-up, folders, logins

// Log lines with time, category and level, to standard error, unless the
// environment already chose (QT_MESSAGE_PATTERN, QT_FORCE_STDERR_LOGGING).
void SetUpProgramLogging();
