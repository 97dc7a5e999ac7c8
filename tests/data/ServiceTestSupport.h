#pragma once
// Helpers of the tests of the service manager and the database administration.
#include <QMap>
#include <QString>
#include <QStringList>

namespace fb {
class Attachment;
}

namespace testsupport {

// Creates table T (ID INTEGER, S VARCHAR(200)) when missing and adds `rows` rows.
void fillTestTable(fb::Attachment &db, int rows);

// Overwrites part of the record area of one data page of `table` in the closed
// database file (page header and line index stay), as a failing disk would.
bool damageDataPage(const QString &databaseFile, const QString &table);

struct GbakResult {
    int exitCode = -1;
    QString output;
};
// Runs the engine's gbak tool embedded with this process's engine root
// (argument list, no credentials).
GbakResult runGbak(const QStringList &args);

// Every row of every table of a database, as text, sorted per table (the
// order rows come back in is not part of what a copy must keep).
QMap<QString, QStringList> dumpTables(const QString &database);

} // namespace testsupport
