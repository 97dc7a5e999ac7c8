#pragma once
#include "data/fb/Attachment.h"

#include <QString>

// Checks the administration makes on a company database before it changes it.
namespace AdminChecks {

enum class Supervisor { Matches, WrongPassword, NoSuchUser };

// Looks the user up in USERS and tests the typed password (PasswordMatches).
Supervisor checkSupervisor(fb::Attachment &db, const QString &userName, const QString &typed);

// Attachments to the database other than `db` itself (user attachments of
// any program on any machine, from the monitoring tables). `db` should be
// signed in as the administrator, who sees every attachment.
int otherAttachments(fb::Attachment &db);

// Opens `database` as the administrator and counts the others; -1 when it
// cannot be opened.
int otherAttachments(const QString &database, const fb::Credentials &credentials);

} // namespace AdminChecks
