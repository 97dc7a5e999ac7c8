#pragma once
#include "data/admin/AdminContext.h"

#include <QString>

// Moving a company database file out of the way (restore, upgrade).
namespace DatabaseFiles {

enum class Move { Moved, InUse, Failed };

// Moves `database` to `dest` (never over a file). Nobody may attach while it
// moves: the database is shut down fully first, which fails when anyone is
// attached (InUse; the file stays). The moved file is brought online again
// so it opens like any database. A file the engine cannot open at all has
// nobody attached and moves as it is.
Move moveAside(const AdminContext &ctx, const QString &database, const QString &dest);

} // namespace DatabaseFiles
