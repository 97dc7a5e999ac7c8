/*
 * Turns a company caption from a dialog into its registry row and database file, and supplies the
 * captions to pick from. Both entry points load the registry through loadList(). choose() leaves
 * its findings in the object's own fields, which are meant to be read after it has returned true.
 */
#include "data/admin/ChosenCompany.h"

#include "data/admin/BackupFiles.h"
#include "data/session/CompanyList.h"
#include "data/session/DatabaseLocation.h"
#include "shell/MessageDialog.h"

namespace {

const QString kNoList = QStringLiteral("فايل مشخصات شركتها قابل دسترسي نيست");

bool loadList(const AdminContext &ctx, DatabaseRegistry &reg)
{
    // An empty list counts as loaded, so choose() then reports the caption as unknown, not the
    // list as inaccessible.
    const DatabaseRegistry::LoadStatus st = reg.load(ctx.registryFile());
    return st == DatabaseRegistry::LoadStatus::Ok || st == DatabaseRegistry::LoadStatus::Empty;
}

} // namespace

bool ChosenCompany::choose(const AdminContext &ctx, const QString &caption, const QString &supervisorBox)
{
    index = -1;
    if (caption.trimmed().isEmpty()) {
        ctx.message(QStringLiteral("نام بانك اطلاعاتي وارد نشده است"), MsgErrorIn);
        return false;
    }
    if (supervisorBox.trimmed().isEmpty()) {
        ctx.message(QStringLiteral("نام كاربر مافوق وارد نشده است"), MsgErrorIn);
        return false;
    }
    if (!loadList(ctx, registry)) {
        ctx.message(kNoList, MsgErrorIn);
        return false;
    }
    index = registry.indexOfLabel(caption);
    if (index < 0) {
        ctx.message(QStringLiteral("بانك اطلاعاتي مورد نظر وجود ندارد"), MsgErrorIn);
        return false;
    }
    row = registry.rows()[index];
    if (!BackupFiles::isSafeFileName(row.SNam)) {
        // The index was already found, so it is reset: a refused row must not look chosen.
        index = -1;
        ctx.message(QStringLiteral(" نام فايل اطلاعاتي صحيح نيست "), MsgErrorIn);
        return false;
    }
    file = ctx.databaseFile(row.SNam);
    return true;
}

QStringList ChosenCompany::captions(const AdminContext &ctx, bool localOnly, bool *listMissing)
{
    DatabaseRegistry reg;
    const bool loaded = loadList(ctx, reg);
    if (listMissing)
        *listMissing = !loaded;
    if (!loaded)
        return {};
    const CompanyList::Built built = CompanyList::build(reg, ctx.dataDir);
    if (!localOnly)
        return built.labels;
    QStringList out;
    for (const QString &label : built.labels) {
        const RegistryRow &r = reg.rows()[reg.indexOfLabel(label)];
        // A row without a stored path counts as local; a path is parsed only when there is one.
        if (r.Path.isEmpty() || !DatabaseLocation::parse(r.Path).otherMachine)
            out << label;
    }
    return out;
}
