#pragma once
#include "data/admin/AdminContext.h"

#include <QString>
#include <functional>

class BackgroundWork;
class DatabaseRegistry;

// Creates the database of a new company: an empty one from the schema
// script, or a copy of a registered company (made by backup and restore, so
// a database others have open is copied consistently) of which only the
// chosen parts stay. Registers it in Databases.xml and writes the supervisor
// with the chosen password and every right, the fiscal year, the company row
// and the report layouts of ReportSettings.Ini.
struct CreateRequest {
    QString name;      // company name: the caption in the list
    QString yearText;  // the fiscal year as typed
    QString user;      // the supervisor
    QString password;  // empty: the installation's first supervisor password
    QString fileName;  // the short name that names the database file

    // Copy of an existing company.
    bool copy = false;
    QString sourceCaption;
    QString sourcePassword; // the source supervisor's password
    bool keepChart = true;          // groups, general and subsidiary accounts
    bool keepSubSubsidiary = false; // needs the chart
    bool keepDetails = false;       // detail accounts and kinds; needs the chart
    bool keepYearVouchers = false;  // vouchers of the chosen year; needs all three above
    bool keepOtherVouchers = false; // vouchers of the other years; needs all three above

    // The boxes the copy options allow (a box that is not allowed is off).
    void normalize();
};

struct CreateOutcome {
    bool ok = false;
    bool cancelled = false; // stopped by the user while the database was made: nothing of it stays
    QString path; // the new database
    QString shortName;
};

class CompanyCreator {
public:
    explicit CompanyCreator(AdminContext context);

    // The database work (script, copy, filling) runs on a worker thread with
    // its own attachment while the calling thread serves its events; the
    // callbacks below are called on the calling thread.
    // How far the making of the database has come, 0..1: the schema script's
    // statements for an empty company, the backup and restore for a copy.
    std::function<void(double fraction)> onFraction;
    // Polled every 50 ms while the database is made; true stops the engine's
    // work and nothing of the new company stays (file, entry).
    std::function<bool()> cancelRequested;
    // The progress text of the copy's steps (empty when a step ends).
    std::function<void(const QString &text)> onProgress;
    // The data module opens every working table of the new database once
    // (which writes the account types and level rows into the empty tables).
    std::function<bool(const QString &database)> openTables;
    // The company maintenance on the new database ("sort").
    std::function<void(const QString &database)> runMaintenance;

    CreateOutcome run(const CreateRequest &request);

    // The file name proposed for a new company: SYSTEM1, SYSTEM2... the
    // first that no registered short name takes.
    static QString proposedFileName(const DatabaseRegistry &registry);

private:
    bool makeCopy(const CreateRequest &r, const DatabaseRegistry &registry, const QString &path);
    bool makeEmpty(const QString &path);
    void seed(fb::Attachment &db, const CreateRequest &r, int year);
    void keepChosenParts(fb::Attachment &db, const CreateRequest &r, int year);

    // Tells the user that the making stopped and takes the half-made file away.
    void stopped(const QString &path);

    AdminContext ctx_;
    bool cancelled_ = false;
    BackgroundWork *work_ = nullptr; // the worker the filling runs on: progress goes through it
};
