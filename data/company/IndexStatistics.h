#pragma once
// Index selectivity of a company database. The engine plans a query from the
// selectivity stored with each index, and stores it only when an index is
// built or when asked. A company's indexes are made in the empty template, so
// without a refresh a grown company is planned as if it were empty (and walks
// every voucher row through the wrong index).
//
// Stale rule, cheap enough to run at every opening: the voucher header key's
// unique index knows how many headers there were when it was last measured
// (1 / selectivity). The statistics are stale when the headers now are at
// least StaleMinimumHeaders and their number is more than half again, or
// less than half, of that. The headers now are not counted row by row (a
// year may hold a hundred thousand): the serials of a fiscal year run
// without gaps, so each year's last serial, one index look-up, is its number
// of headers. Only when that sum says stale are the rows counted to confirm.
#include "data/fb/Attachment.h"

#include <QString>

namespace fb {
struct Credentials;
}

namespace IndexStatistics {

constexpr qint64 StaleMinimumHeaders = 200;

// Recomputes the selectivity of every active index of the program's tables,
// each in its own committed transaction. Returns the number of indexes.
int refresh(fb::Attachment &db);
// As refresh(), on a database file not yet opened by the program (after a
// restore, a copy or an upgrade). Throws DbError when it cannot be attached.
int refreshFile(const QString &database, const fb::Credentials &credentials);

struct Staleness {
    qint64 headersNow = 0;      // the years' last serials, or the rows counted when that looked stale
    qint64 headersMeasured = 0; // 0: never measured with rows in the table
    bool stale = false;
};
Staleness check(fb::Attachment &db);

// Refreshes when check() says so; true when it did.
bool refreshWhenStale(fb::Attachment &db);

} // namespace IndexStatistics
