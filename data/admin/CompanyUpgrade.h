#pragma once
#include "data/admin/AdminContext.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace fb {
class Attachment;
class Transaction;
}

// Upgrading a company database made by an older version of this program:
// a new database is made with the current schema script, every table's rows
// are copied into it by column name, and the files are swapped, the old one
// kept among the retired versions.
//
// Only databases of this engine's own on-disk format can be upgraded: a file
// written by the older server the program once ran on does not open here at
// all (the engine refuses its on-disk structure) and must first be backed up
// with that server's tools and restored here.
namespace Upgrade {

// A database needs the upgrade when it has no COMPANY.DATABASEVERSION
// column (its value is not compared with anything).
bool needed(fb::Attachment &db);

// The tables emptied in the new database (children first) and copied
// (parents first).
const QStringList &emptyingOrder();
const QStringList &copyOrder();

// The name an earlier retired file <alias>.gdb in `folder` moves to:
// ALIAS.G01, ALIAS.G02... the first free of 99; empty when none is.
QString retiredName(const QString &folder, const QString &alias);

} // namespace Upgrade

// The copy of the upgrade window: every table's rows from the old database
// into the new one, with the voucher triggers off (serials and reference
// numbers stay as they were), rows the new keys refuse skipped, and the new
// database marked with the schema version 5.0 whatever happened. The
// generators are set above the copied keys afterwards by the company
// maintenance, which the program runs on the upgraded database.
class DatabaseCopy {
public:
    DatabaseCopy(fb::Attachment &from, fb::Attachment &to);

    std::function<void(const QString &table)> onTable;  // each table as it starts
    std::function<void(int percent)> onPercent;         // within the table, when it grows
    std::function<bool()> cancelRequested;

    enum class Result { Finished, Cancelled };
    // Throws fb::DbError when the copy itself fails.
    Result run();

    int rowsCopied() const { return copied_; }
    int rowsRefused() const { return refused_; }

private:
    void copyTable(const QString &table);
    void finish();

    fb::Attachment &from_;
    fb::Attachment &to_;
    int copied_ = 0;
    int refused_ = 0;
    bool cancelled_ = false;
};

// The upgrade check and file handling of the login's connection step.
class CompanyUpgrade {
public:
    explicit CompanyUpgrade(AdminContext context);

    struct Current {
        QString path;          // the database as the connection opened it
        QString alias;         // the company's short name
        bool network = false;  // reached from another workstation
    };
    // Closes this program's connection to the database (before the swap).
    std::function<void()> closeConnection;
    // Shows the upgrade window for the copy; true when the copy finished.
    std::function<bool(const QString &from, const QString &to)> copyWindow;

    enum class Outcome { NotNeeded, Declined, Stopped, NotCopied, Upgraded };
    // `db` is this program's connection to the database. Stopped: the login
    // stops (a refusal or a failure was shown); Declined and NotCopied: the
    // login goes on with the old database; Upgraded: the new file is in place
    // of the old one and the connection is closed.
    Outcome run(fb::Attachment &db, const Current &current);

private:
    bool othersHaveLeft(fb::Attachment &db);

    AdminContext ctx_;
};
