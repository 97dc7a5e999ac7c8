/*
 * Asks the client library directly for a statement's plan: allocate, prepare, request the plan
 * item, then decode the reply. The transaction must be started first, since preparing needs its
 * handle.
 */
#include "data/fb/QueryPlan.h"

#include "data/fb/Attachment.h"
#include "data/fb/DbError.h"
#include "data/fb/Transaction.h"

#include <QByteArray>
#include <ibase.h>

namespace fb {

QString queryPlan(Attachment &db, Transaction &tr, const QString &sql)
{
    tr.ensureStarted();
    ISC_STATUS_ARRAY st;
    isc_stmt_handle handle = 0;
    if (isc_dsql_allocate_statement(st, db.handle(), &handle))
        throw DbError(st, sql);
    // Frees the handle on every way out, including the throws below. It is declared only after the
    // allocation succeeded.
    struct Drop {
        isc_stmt_handle &h;
        ~Drop()
        {
            ISC_STATUS_ARRAY ignored;
            isc_dsql_free_statement(ignored, &h, DSQL_drop);
        }
    } drop{handle};
    const QByteArray text = sql.toUtf8();
    if (isc_dsql_prepare(st, tr.handle(), &handle, 0, text.constData(), 3, nullptr))
        throw DbError(st, sql);
    const char item = isc_info_sql_get_plan;
    QByteArray buf(32 * 1024, '\0');
    // 32 * 1024 - 1 = 32767 is the largest length a short can hold; a larger buffer would overflow
    // the cast.
    if (isc_dsql_sql_info(st, &handle, 1, &item, short(buf.size() - 1), buf.data()))
        throw DbError(st, sql);
    if (buf[0] != isc_info_sql_get_plan)
        return {};
    // The reply is one item byte, a two-byte length with the low byte first, then the text from
    // offset 3.
    const int length = int(isc_vax_integer(buf.constData() + 1, 2));
    return QString::fromUtf8(buf.constData() + 3, length).trimmed();
}

} // namespace fb
