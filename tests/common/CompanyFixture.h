#pragma once
// Company databases for tests: copies of the schema template System.gdb that
// the build makes from the schema script, each in its own temporary folder
// with a copy of the template beside it.
//
//     testsupport::OpenCompany c;            // fresh company, data module open
//     c.dm().sanad_m ...                     // the tables, scratch queries, TD
//
//     testsupport::TempCompany company;      // only the files
//     company.execute("DROP TABLE TATIL");   // change it before opening
//     auto dm = company.makeDataModule();    // connected, tables still closed
#include "data/DataModule.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <memory>

namespace testsupport {

// The schema template made by the build (app/System.gdb in the build tree).
QString templateFile();

// From now on the company fixtures of this process reach their databases
// through a Firebird server at `address` ("host/port"), signed in as `admin`;
// an empty address goes back to the embedded engine.
void serveCompaniesThrough(const QString &address, const fb::Credentials &admin);

class TempCompany {
public:
    explicit TempCompany(const QString &name = QStringLiteral("company"));

    QString path() const { return path_; }                 // the company database file
    // The database as the data module opens it: the file, or "host/port:file"
    // while the companies are served (serveCompaniesThrough).
    QString connectionString() const;
    QString templatePath() const { return templatePath_; } // its System.gdb
    QString folder() const { return dir_.path(); }

    // Runs one statement on the company database and commits.
    void execute(const QString &sql, const QVariantList &params = {}) const;
    // Runs the statements in order in one transaction and commits (one
    // attachment for all of them: a fixture's chart of many rows).
    void executeAll(const QStringList &statements) const;
    // A fiscal year row (SAL_MALI) with its start and end dates.
    void addFiscalYear(int year, int sdat, int edat) const;

    // A data module connected to this company, with its template set; its
    // tables are still closed. It becomes the global DM when none is set.
    std::unique_ptr<DataModule> makeDataModule() const;

private:
    QTemporaryDir dir_;
    QString path_;
    QString templatePath_;
};

// A company with one fiscal year (1403/01/01 .. 1403/12/30) and the data
// module open on it: session year set, all tables opened, year switched.
class OpenCompany {
public:
    OpenCompany();
    ~OpenCompany();
    TempCompany &company() { return company_; }
    DataModule &dm() { return *dm_; }

private:
    TempCompany company_;
    std::unique_ptr<DataModule> dm_;
};

} // namespace testsupport
