#include "data/NextCode.h"

#include "data/fb/Queries.h"

int GenCode(fb::Attachment &db, fb::Transaction &tr, const QString &table, const QString &field)
{
    const QString sql = QStringLiteral("Select Max(%1) MaxCode from %2")
                            .arg(fb::checkedIdentifier(field), fb::checkedIdentifier(table));
    return int(fb::queryValue(db, tr, sql).toLongLong()) + 1; // null (no rows) reads as 0
}
