#pragma once
#include "data/fb/Attachment.h"
#include <QString>

// Settings of the installation (Pelmaraan.ini in the working folder) that
// take the place of values the older program had built in.
namespace InstallSettings {

// The database administrator's sign-in (group "Database": AdminUser, default
// "SYSDBA"; AdminPassword, default empty). The embedded engine needs none.
fb::Credentials DatabaseAdmin();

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
