/*
 * Takes a database offline, moves its file and brings it online under the new path. A result of
 * InUse or Failed means the file kept its place.
 */
#include "data/admin/DatabaseFiles.h"

#include "data/admin/AdminChecks.h"
#include "data/admin/AdminFiles.h"
#include "data/fb/DbError.h"
#include "data/fb/Services.h"

namespace DatabaseFiles {

Move moveAside(const AdminContext &ctx, const QString &database, const QString &dest)
{
    fb::ServiceManager sm(ctx.credentials);
    const int others = AdminChecks::otherAttachments(ctx.database(database), ctx.credentials);
    if (others > 0)
        return Move::InUse;
    // A negative count means the file could not be opened, so the shutdown and both online steps
    // are skipped.
    const bool opens = others == 0;
    if (opens) {
        try {
            sm.shutdownFull(ctx.database(database));
        } catch (const fb::DbError &) {
            return Move::InUse; // someone attached meanwhile
        }
    }
    if (!AdminFiles::moveFile(database, dest)) {
        if (opens)
            sm.bringOnline(ctx.database(database));
        return Move::Failed;
    }
    // The move stands even if this step fails, so the result stays Moved.
    if (opens) {
        try {
            sm.bringOnline(ctx.database(dest));
        } catch (const fb::DbError &) {
        }
    }
    return Move::Moved;
}

} // namespace DatabaseFiles
