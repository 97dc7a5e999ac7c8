#pragma once
// Helpers of the tests of the service manager and the database administration.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace fb {
class Attachment;
}

namespace testsupport {

// A file's bytes (empty when it cannot be read); writes `bytes` as a whole file.
QByteArray readFileBytes(const QString &path);
bool writeFileBytes(const QString &path, const QByteArray &bytes);

// A whole backup, written into `folder`, of a database of another program:
// table T of 500 rows, none of a company's tables.
QByteArray anotherProgramsBackup(const QString &folder);

// Changes the company row of the company database `db`, so a restore of an
// earlier backup shows whether it replaced the database.
void changeCompanyRow(const QString &db);

// Creates table T (ID INTEGER, S VARCHAR(200)) when missing and adds `rows` rows.
void fillTestTable(fb::Attachment &db, int rows);

// Overwrites everything but the page header of one data page of `table` in
// the closed database file, as a failing disk would. The file must not have
// been opened by this process (its engine could hold the page in memory).
bool damageDataPage(const QString &databaseFile, const QString &table);

struct ToolResult {
    int exitCode = -1;
    QString output;
};
// Runs one of the engine's tools embedded with this process's engine root
// (argument list, no credentials).
ToolResult runTool(const QString &program, const QStringList &args);
ToolResult runGbak(const QStringList &args);

// Errors a read-only validation finds (gfix -v -full -n), counted in a
// process of its own: this process's engine keeps what it read in memory.
int validationErrors(const QString &databaseFile);

// Every row of every table of a database, as text, sorted per table (the
// order rows come back in is not part of what a copy must keep).
QMap<QString, QStringList> dumpTables(const QString &database);

// The objects of a database besides the rows: each table's columns with their
// types, procedures and triggers with their source, generators with their
// values; keyed "TABLE name", "PROCEDURE name", ... (a checksum of the file
// would not do: every attach rewrites its header page).
QMap<QString, QString> dumpObjects(const QString &database);

} // namespace testsupport
