#pragma once
#include "data/fb/Attachment.h"

#include <QString>

class QWidget;

// Where the administration finds and puts its files, and how it signs in.
// standard() takes the program's own folders and the installation settings;
// tests give folders of their own.
struct AdminContext {
    QString workDir;    // the working folder: Databases.xml, Backup/
    QString dataDir;    // the company databases: <short name>.gdb
    QString programDir; // System.gdb, company.sql, ReportSettings.Ini
    fb::Credentials credentials; // the database administrator (the embedded engine ignores it)
    // The program's own Firebird user, as which the workstations sign in;
    // empty: the administrator.
    fb::Credentials programUser;
    // Why the installation settings gave no password (a settings file others
    // can read); empty when they did.
    QString settingsRefusal;
    // The settings file exists but cannot be used as written (unreadable,
    // unparsable, a line the program would not read, a password others can
    // read): no company is created or restored (the same message as
    // settingsRefusal).
    QString settingsProblem;
    // The server that serves the data folder's databases ("host" or
    // "host/port", a server on this machine); empty: the embedded engine.
    QString server;
    int workingDate = 0;         // yyyymmdd; dated folders of restore and repair
    QWidget *messageParent = nullptr;

    static AdminContext standard();

    // Who creates, copies, backs up, restores and upgrades a company's
    // database, and so owns it. Through a server the administrator: the
    // workstations' password then drops, replaces and restores none of them.
    // Embedded, the program's user when one is set.
    const fb::Credentials &companyOwner() const
    {
        return !server.isEmpty() || programUser.user.isEmpty() ? credentials : programUser;
    }
    // The workstations' user when it is not the owner: it is granted what its
    // work needs (schema::grantWorkstationRights) in each company made or
    // restored. Empty when there is none to grant.
    QString workstationUser() const;
    // Grants workstationUser() its rights in the database `db` (attached as
    // the owner); nothing when there is none.
    void grantWorkstationRights(fb::Attachment &db) const;

    QString registryFile() const;   // workDir + "Databases.xml"
    QString backupWorkDir() const;  // workDir + "Backup"
    // The database file of a company short name: dataDir + trimmed name + ".gdb".
    QString databaseFile(const QString &shortName) const;
    // A database file as the engine opens it: the file itself, or
    // "server:file" when a server serves the data folder.
    QString database(const QString &file) const;
    QString schemaTemplate() const;      // programDir + "System.gdb"
    QString schemaScript() const;        // programDir + "company.sql"
    QString reportSettingsSeed() const;  // programDir + "ReportSettings.Ini" (either letter case of "ini")

    // Messages of the administration through the shared message dialog.
    int message(const QString &text, int kind) const;

    // Writes into the administration log what became of a company's file
    // ("created", "deleted"...), with the database user it was done as
    // (`as`) and the system user who ran the program.
    void logCompanyWork(const QString &done, const QString &file, const fb::Credentials &as) const;
};
