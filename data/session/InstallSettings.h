#pragma once
#include "data/fb/Attachment.h"
#include "data/fb/DbError.h"
#include <QString>

// Settings of the installation (Pelmaraan.ini in the working folder) that
// take the place of values the older program had built in.
namespace InstallSettings {

// The database administrator's sign-in (group "Database": AdminUser, default
// "SYSDBA"; AdminPassword, default empty, kept as InstallSecrets says). The
// embedded engine needs none. On a server it creates the program's user once,
// and creates, copies, upgrades, backs up, restores, repairs and deletes
// companies, which are its own; no workstation needs it.
// Throws fb::DbError with the Persian refusal when the settings file holding
// the password can be read by others.
// Also throws when the settings file exists but cannot be read or parsed
// (FileProblem()).
fb::Credentials DatabaseAdmin();

// The Persian message naming the settings file when it exists but cannot be
// read or parsed; empty otherwise.
QString FileProblem();

// The refusal thrown by DatabaseAdmin() and DatabaseUser(): its text() is the message to show.
bool IsSettingsRefusal(const fb::DbError &e);

// The sign-in to the company database `connection`: DatabaseUser(). The
// embedded engine needs no password, so for a local file a refusal of the
// settings does not stop it: the user name alone (User, else AdminUser, else
// SYSDBA) and the refusal's text in `refusal`. A server's company throws.
fb::Credentials DatabaseUserFor(const QString &connection, QString *refusal = nullptr);

// The sign-in of this workstation to the company databases: the program's own
// Firebird user (group "Database": User, and its Password kept as
// InstallSecrets says) when one is set; else the administrator's (the
// embedded engine, an installation without a program user). Companies made
// through a server belong to the administrator and grant this user what the
// workstations' work needs. Throws as DatabaseAdmin().
fb::Credentials DatabaseUser();

// The Firebird server that serves the company databases of this machine's
// data folder, as the server part of a connection string ("host" or
// "host/port"), from the settings of the database service check (group
// "Database": Server, Port; see shell/DbService.h). Empty (no Server): the
// embedded engine opens them. The administration creates, copies, backs up,
// restores, repairs and deletes them through it.
QString DatabaseServer();

// The password the supervisor gets when the login creates it in an empty
// users table (group "Login": SupervisorInitialPassword; default empty: no
// password, as the supervisor always started).
QString SupervisorInitialPassword();

} // namespace InstallSettings
