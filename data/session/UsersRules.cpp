/*
 * Hooks the events of the users dataset so that inserting, editing, posting and deleting follow
 * the same rules wherever they are started. attach() installs the handlers, which reach the users
 * window only through the callbacks in Window. A refusal shows its message and then aborts the
 * operation. A shared counter switches the edit and post handlers off for a while; the insert and
 * delete handlers do not look at it.
 */
#include "data/session/UsersRules.h"
#include "data/session/UserPasswords.h"

#include "data/fb/Attachment.h"
#include "data/fb/Dataset.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "data/SessionIdentity.h"
#include "shell/SilentAbort.h"

namespace UsersRules {

// A counter and not a flag, so guards can nest: with two alive it is 2, and ending the inner one
// leaves 1, still suspended.
static int g_suspended = 0;
Suspended::Suspended() { ++g_suspended; }
Suspended::~Suspended() { --g_suspended; }
bool suspended() { return g_suspended > 0; }

QString caption() { return QStringLiteral("كاربران"); }

// Abort() leaves by exception, so the handler's remaining steps do not run after a refusal.
static void refuse(const QString &text)
{
    MainWindow::showMessage(text, MsgErrorIn, caption());
    Abort();
}

static bool isSupervisorRow(const fb::Dataset &u)
{
    return u.asString(QStringLiteral("U_NAME")).trimmed() == SupervisorName();
}

// The session keeps the code as text, so the row's number is turned into text for the comparison.
static bool isLoggedInRow(const fb::Dataset &u)
{
    return QString::number(u.asInt(QStringLiteral("U_CODE"))) == Session().Label_Code;
}

void attach(fb::Dataset &users, fb::Attachment &db, Window window)
{
    // window is captured by copy but db by reference, so the attachment must live as long as this
    // handler can be called.
    users.afterInsert = [window, &db](fb::Dataset &u) {
        const QVariantList out = fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
            return fb::executeProcedure(db, tr, QStringLiteral("USERS_CODE"));
        });
        u.setValue(QStringLiteral("U_CODE"), out.value(0));
        u.setValue(QStringLiteral("SCUR"), 0);
        if (window.focusName)
            window.focusName();
    };
    users.beforeEdit = [](fb::Dataset &u) {
        if (suspended())
            return;
        if (isSupervisorRow(u))
            refuse(QStringLiteral("ویرایش مدير سيستم امكانپذير نيست"));
        if (isLoggedInRow(u))
            refuse(QStringLiteral("ویرایش كاربر وارد شونده به سيستم امكانپذير نيست"));
    };
    users.beforePost = [window](fb::Dataset &u) {
        if (suspended())
            return;
        // The rights are saved first because their result supplies ISMANAGER for the row about to
        // be posted.
        if (window.saveRights)
            u.setValue(QStringLiteral("ISMANAGER"), window.saveRights(u) ? 1 : 0);
        const QString typed = window.takePassword ? window.takePassword() : QString();
        // With nothing typed, P_WORD is left alone, so editing other fields keeps the old
        // password.
        if (!typed.isEmpty())
            u.setValue(QStringLiteral("P_WORD"), UserPasswords::StorePasswordHash(typed));
    };
    // The refusals come before the question, so the user is not asked to confirm a deletion that
    // cannot happen.
    users.beforeDelete = [](fb::Dataset &u) {
        if (isSupervisorRow(u))
            refuse(QStringLiteral("حذف مدير سيستم امكانپذير نيست"));
        if (isLoggedInRow(u))
            refuse(QStringLiteral("حذف كاربر وارد شونده به سيستم امكانپذير نيست"));
        if (MainWindow::showMessage(QStringLiteral("حذف كاربر ؟"), MsgConfirmAsk) == MsgNo)
            Abort();
    };
}

} // namespace UsersRules
