/*
 * Moves whole blobs through the engine's segment calls, one open blob handle per call, inside the
 * caller's transaction. Both directions work in pieces of up to kSegment bytes.
 */
#include "data/fb/BlobIo.h"

#include "data/fb/Attachment.h"
#include "data/fb/DbError.h"
#include "data/fb/Transaction.h"

namespace fb {

namespace {

// Must fit the unsigned short lengths of the segment calls; 70000 bytes are written as 32000,
// 32000 and 6000.
constexpr int kSegment = 32000;

} // namespace

ISC_QUAD writeBlob(Attachment &db, Transaction &tr, const QByteArray &bytes, const QString &context)
{
    ISC_STATUS_ARRAY st;
    isc_blob_handle blob = 0;
    ISC_QUAD id{};
    if (isc_create_blob2(st, db.handle(), tr.handle(), &blob, &id, 0, nullptr))
        throw DbError(st, context);
    for (qsizetype pos = 0; pos < bytes.size(); pos += kSegment) {
        const auto len = std::min<qsizetype>(kSegment, bytes.size() - pos);
        if (isc_put_segment(st, &blob, static_cast<unsigned short>(len), bytes.constData() + pos)) {
            // The error is built first because the cancel reuses st.
            DbError e(st, context);
            isc_cancel_blob(st, &blob);
            throw e;
        }
    }
    if (isc_close_blob(st, &blob))
        throw DbError(st, context);
    return id;
}

QByteArray readBlob(Attachment &db, Transaction &tr, ISC_QUAD id, const QString &context)
{
    ISC_STATUS_ARRAY st;
    isc_blob_handle blob = 0;
    if (isc_open_blob2(st, db.handle(), tr.handle(), &blob, &id, 0, nullptr))
        throw DbError(st, context);
    QByteArray out;
    char buf[kSegment];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS r = isc_get_segment(st, &blob, &got, sizeof buf, buf);
        // isc_segment means the stored segment is longer than buf: these bytes count and the next
        // call brings more of it.
        if (r == 0 || r == isc_segment) {
            out.append(buf, got);
            continue;
        }
        if (r == isc_segstr_eof)
            break;
        DbError e(st, context);
        isc_close_blob(st, &blob);
        throw e;
    }
    if (isc_close_blob(st, &blob))
        throw DbError(st, context);
    return out;
}

} // namespace fb
