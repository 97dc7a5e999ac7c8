/*
 * Decides whether administration work may go ahead on a company database. supervisorGate joins the
 * single checks: it attaches, tests the password, counts the other attachments and shows a message
 * for whichever step refuses. The smaller functions can also be used alone, and checkSupervisor
 * only reports its finding, leaving the message to supervisorAccepted.
 */
#include "data/admin/AdminChecks.h"

#include "data/admin/AdminContext.h"
#include "shell/MessageDialog.h"

#include "data/fb/Attachment.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/session/PasswordHash.h"
#include "data/session/UserPasswords.h"

namespace AdminChecks {

Supervisor checkSupervisor(fb::Attachment &db, const QString &userName, const QString &typed, bool storeHash)
{
    const std::vector<QVariantList> rows =
        fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
            return fb::queryRows(db, tr, QStringLiteral("SELECT P_WORD FROM USERS WHERE U_NAME = ?"), {userName.trimmed()});
        });
    if (rows.empty())
        return Supervisor::NoSuchUser;
    const QString stored = rows.front().value(0).toString();
    // With storeHash the test goes through PasswordMatches, which gets the database and the user
    // name as well and may store a hash. Without it only the two values are compared, and any
    // result but NoMatch is accepted.
    const bool matches = storeHash ? UserPasswords::PasswordMatches(db, userName.trimmed(), stored, typed)
                                   : PasswordHash::check(stored, typed) != PasswordHash::Check::NoMatch;
    return matches ? Supervisor::Matches
               : Supervisor::WrongPassword;
}

bool supervisorAccepted(const AdminContext &ctx, Supervisor check)
{
    if (check == Supervisor::Matches)
        return true;
    ctx.message(check == Supervisor::WrongPassword ? QStringLiteral("رمز عبور صحيح نيست !")
                                                   : QStringLiteral("نام كاربر و رمز عبور صحيح نيست"),
                MsgCaution);
    return false;
}

int otherAttachments(fb::Attachment &db)
{
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        // The caller's own connection and the engine's system attachments are left out, so 0 means
        // nobody else is connected. With two workstations attached besides `db` the result is 2.
        return fb::queryValue(db, tr,
                              QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 "
                                             "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"))
            .toInt();
    });
}

int otherAttachments(const QString &database, const fb::Credentials &credentials)
{
    try {
        fb::Attachment db;
        db.attach(database, credentials);
        const int n = otherAttachments(db);
        db.detach();
        return n;
    } catch (const fb::DbError &) {
        // Kept apart from 0, so a caller must not read a negative result as "nobody attached".
        return -1;
    }
}

QString inUseText(const QString &name)
{
    return QStringLiteral("بانك اطلاعاتي ") + name
           + QStringLiteral(" در حال استفاده است ، ابتدا بايد همه كاربران از آن خارج شوند");
}

bool supervisorGate(const AdminContext &ctx, fb::Attachment &db, const QString &file, const QString &name,
                    const QString &userName, const QString &password, const QString &cannotOpenText)
{
    try {
        db.attach(ctx.database(file), ctx.credentials);
        // The password comes before the count, so a refused user is not told whether the database
        // is in use.
        if (!supervisorAccepted(ctx, checkSupervisor(db, userName, password))) {
            db.detach();
            return false;
        }
        if (otherAttachments(db) > 0) {
            // Detached before the message, so the connection is not held while the message waits
            // to be closed.
            db.detach();
            ctx.message(inUseText(name), MsgErrorIn);
            return false;
        }
        // The attachment stays open for the caller's work, and the caller has to detach it.
        return true;
    } catch (const fb::DbError &) {
        // Any database error ends up here, also one from the queries after a successful attach.
        // Detaching may fail in its turn; that second error is dropped so that the message below
        // is still shown.
        try {
            db.detach();
        } catch (const fb::DbError &) {
        }
        ctx.message(cannotOpenText, MsgErrorIn);
        return false;
    }
}

} // namespace AdminChecks
