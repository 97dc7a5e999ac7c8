#pragma once
#include "data/fb/Attachment.h"

struct AdminContext;

#include <QString>

// Checks the administration makes on a company database before it changes it.
namespace AdminChecks {

enum class Supervisor { Matches, WrongPassword, NoSuchUser };

// Looks the user up in USERS and tests the typed password (PasswordMatches:
// an empty or clear value is hashed on use). A restore checks its new copy
// with `storeHash` false, so the copy stays what the backup holds.
Supervisor checkSupervisor(fb::Attachment &db, const QString &userName, const QString &typed, bool storeHash = true);

// True for Matches; otherwise shows the refusal (a caution): "wrong
// password" or "no such user".
bool supervisorAccepted(const AdminContext &ctx, Supervisor check);

// Attachments to the database other than `db` itself (user attachments of
// any program on any machine, from the monitoring tables). `db` should be
// signed in as the administrator, who sees every attachment.
int otherAttachments(fb::Attachment &db);

// Opens `database` as the administrator and counts the others; -1 when it
// cannot be opened.
int otherAttachments(const QString &database, const fb::Credentials &credentials);

// The message refusing to replace or remove a database someone still has open.
QString inUseText(const QString &name);

// The gate of repair and delete: opens `file` as
// the administrator into `db`, checks the supervisor's password and that
// nobody else is attached. Shows the refusal (`cannotOpenText` when the file
// does not open) and returns false; on true `db` stays attached.
bool supervisorGate(const AdminContext &ctx, fb::Attachment &db, const QString &file, const QString &name,
                    const QString &userName, const QString &password, const QString &cannotOpenText);

} // namespace AdminChecks
