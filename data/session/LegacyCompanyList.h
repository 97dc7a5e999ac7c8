#pragma once
#include "data/session/DatabaseRegistry.h"

#include <QString>
#include <QVector>

// The company list of the older program: a Paradox table `System.db` in the
// working folder with the registry's six fields. It is read once, when it is
// there and Databases.xml is not: its rows go into Databases.xml and the table
// is renamed `OldSystem.Db`. A table that cannot be read changes nothing.
namespace LegacyCompanyList {

struct Rows {
    bool readable = false;
    QString why;               // the reader's complaint when not readable
    QVector<RegistryRow> rows; // rows that copied whole
    int skipped = 0;           // rows that did not
};

// Reads the Paradox table `file` (alpha fields from the table's code page).
Rows read(const QString &file);

struct Outcome {
    enum Kind { NothingToDo, Converted, Unreadable, NotSaved } kind = NothingToDo;
    int copied = 0;
    int skipped = 0;
    QString message; // a Persian message for Unreadable and NotSaved (and skipped rows)
};

// The legacy table of `workDir` when it should be converted (empty otherwise).
QString pendingTable(const QString &workDir);

// Converts `System.db` of the folder of `registryFile` into `registryFile` when
// the one exists and the other does not; otherwise does nothing.
Outcome convertIfPending(const QString &registryFile);

} // namespace LegacyCompanyList
