/*
 * Drops a chosen company's database through the engine, then takes its entry out of the registry.
 * The choice, the supervisor's password and the answer to the warning must all pass before the
 * drop; a refusal at any of them returns false with the database still there. The attachment
 * opened by the password check is the one that drops the database.
 */
#include "data/admin/CompanyDelete.h"

#include "data/admin/AdminChecks.h"
#include "data/admin/ChosenCompany.h"
#include "data/fb/DbError.h"
#include "shell/MessageDialog.h"

#include <QFileInfo>

CompanyDelete::CompanyDelete(AdminContext context) : ctx_(std::move(context)) {}

bool CompanyDelete::run(const DeleteRequest &r)
{
    ChosenCompany chosen;
    if (!chosen.choose(ctx_, r.caption, r.supervisor))
        return false;
    if (closeDatabase)
        closeDatabase();
    fb::Attachment db;
    if (!AdminChecks::supervisorGate(ctx_, db, chosen.file, chosen.row.SNam.trimmed(), r.supervisor, r.password,
                                     QStringLiteral("امكان بازكردن پرونده وجود ندارد !")))
        return false;
    if (ctx_.message(QStringLiteral("در صورت ادامه  ") + r.caption
                         + QStringLiteral(" بصورت برگشت ناپذير حذف خواهد شد ، ادامه عمليات ؟"),
                     MsgWarningAsk)
        == MsgNo)
        return false;
    if (forgetChoice)
        forgetChoice(r.caption);
    // Dropping through the engine fails while anyone else has the database open.
    try {
        db.dropDatabase();
    } catch (const fb::DbError &) {
    }
    // The file's presence decides, since the drop's error is swallowed above; while the file
    // exists its registry entry stays.
    if (QFileInfo::exists(chosen.file)) {
        ctx_.message(QStringLiteral("پروندة اطلاعاتي  ") + chosen.row.SNam.trimmed() + QStringLiteral("  قابل دسترسي نيست"),
                     MsgErrorIn);
        return false;
    }
    ctx_.logCompanyWork(QStringLiteral("deleted:"), chosen.file, ctx_.credentials);
    chosen.registry.remove(chosen.index);
    QString error;
    // A failed save returns false although the database is already dropped.
    if (!chosen.registry.save(&error)) {
        ctx_.message(error, MsgErrorIn);
        return false;
    }
    ctx_.message(r.caption + QStringLiteral(" حذف  گرديد "), MsgNotice);
    return true;
}
