#include "data/admin/DatabaseFiles.h"

#include "data/admin/AdminChecks.h"
#include "data/admin/AdminFiles.h"
#include "data/fb/DbError.h"
#include "data/fb/Services.h"

namespace DatabaseFiles {

Move moveAside(const fb::Credentials &credentials, const QString &database, const QString &dest)
{
    fb::ServiceManager sm(credentials);
    const int others = AdminChecks::otherAttachments(database, credentials);
    if (others > 0)
        return Move::InUse;
    const bool opens = others == 0;
    if (opens) {
        try {
            sm.shutdownFull(database);
        } catch (const fb::DbError &) {
            return Move::InUse; // someone attached meanwhile
        }
    }
    if (!AdminFiles::moveFile(database, dest)) {
        if (opens)
            sm.bringOnline(database);
        return Move::Failed;
    }
    if (opens) {
        try {
            sm.bringOnline(dest);
        } catch (const fb::DbError &) {
        }
    }
    return Move::Moved;
}

} // namespace DatabaseFiles
