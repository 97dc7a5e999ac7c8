/*
 * Drives one database transaction through the C client API of ibase.h, again and again if wanted.
 * The options are turned into a parameter block at each start, and from then on handle_ alone
 * tells whether a transaction is active: zero means none. Starting needs an attached database and
 * a zero handle, both commits need a non-zero one, and rollback accepts either. Failures of the
 * API calls leave as DbError, except a rollback on a lost connection and whatever happens in the
 * destructor.
 */
#include "data/fb/Transaction.h"

#include "data/fb/Attachment.h"
#include "data/fb/DbError.h"

#include <QByteArray>
#include <ibase.h>

namespace fb {

TransactionOptions TransactionOptions::update(int lockTimeoutSeconds)
{
    TransactionOptions o;
    o.lockTimeoutSeconds = lockTimeoutSeconds;
    return o;
}

TransactionOptions TransactionOptions::readWrite()
{
    return TransactionOptions{};
}

TransactionOptions TransactionOptions::readOnlyCommitted()
{
    TransactionOptions o;
    o.readOnly = true;
    return o;
}

TransactionOptions TransactionOptions::snapshot(bool readOnly)
{
    TransactionOptions o;
    o.isolation = Isolation::Snapshot;
    o.readOnly = readOnly;
    // A negative timeout makes makeTpb() ask for a wait without adding a limit.
    o.lockTimeoutSeconds = -1;
    return o;
}

namespace {

// Builds the parameter block, 11 bytes at most, so the cast to short in start() cannot cut it.
QByteArray makeTpb(const TransactionOptions &o)
{
    QByteArray tpb;
    tpb.append(char(isc_tpb_version3));
    tpb.append(char(o.readOnly ? isc_tpb_read : isc_tpb_write));
    if (o.isolation == TransactionOptions::Isolation::Snapshot) {
        tpb.append(char(isc_tpb_concurrency));
    } else {
        tpb.append(char(isc_tpb_read_committed));
        tpb.append(char(isc_tpb_rec_version));
    }
    if (o.lockTimeoutSeconds == 0) {
        tpb.append(char(isc_tpb_nowait));
    } else {
        tpb.append(char(isc_tpb_wait));
        if (o.lockTimeoutSeconds > 0) {
            tpb.append(char(isc_tpb_lock_timeout));
            tpb.append(char(4));
            const quint32 t = quint32(o.lockTimeoutSeconds);
            // The value follows its length byte, lowest byte first: 300 seconds is 0x12C and goes
            // out as 2C 01 00 00.
            for (int i = 0; i < 4; ++i)
                tpb.append(char((t >> (8 * i)) & 0xff));
        }
    }
    return tpb;
}

} // namespace

Transaction::Transaction(Attachment &db, TransactionOptions options) : db_(db), options_(options) {}

Transaction::~Transaction()
{
    if (handle_) {
        ISC_STATUS_ARRAY st;
        if (isc_rollback_transaction(st, &handle_))
            handle_ = 0; // the attachment is gone; nothing left to undo here
    }
}

void Transaction::setOptions(const TransactionOptions &o)
{
    if (handle_)
        throw DbError(QStringLiteral("transaction options changed while active"));
    options_ = o;
}

void Transaction::start()
{
    if (handle_)
        throw DbError(QStringLiteral("transaction already active"));
    if (!db_.isAttached())
        throw DbError(QStringLiteral("not attached"), QStringLiteral("start transaction"));
    const QByteArray tpb = makeTpb(options_);
    ISC_STATUS_ARRAY st;
    if (isc_start_transaction(st, &handle_, 1, db_.handle(), short(tpb.size()), tpb.constData())) {
        handle_ = 0;
        throw DbError(st, QStringLiteral("start transaction"));
    }
}

void Transaction::ensureStarted()
{
    if (!handle_)
        start();
}

void Transaction::commit()
{
    if (!handle_)
        throw DbError(QStringLiteral("transaction not active"), QStringLiteral("commit"));
    ISC_STATUS_ARRAY st;
    // On failure the handle is kept, so the transaction still counts as active and can be rolled
    // back.
    if (isc_commit_transaction(st, &handle_))
        throw DbError(st, QStringLiteral("commit"));
    handle_ = 0;
}

void Transaction::commitRetaining()
{
    if (!handle_)
        throw DbError(QStringLiteral("transaction not active"), QStringLiteral("commit retaining"));
    ISC_STATUS_ARRAY st;
    if (isc_commit_retaining(st, &handle_))
        throw DbError(st, QStringLiteral("commit retaining"));
}

void Transaction::rollback()
{
    if (!handle_)
        return;
    ISC_STATUS_ARRAY st;
    if (isc_rollback_transaction(st, &handle_)) {
        DbError e(st, QStringLiteral("rollback"));
        // With the connection lost there is nothing to roll back through, so the transaction
        // counts as ended. Other errors keep the handle.
        if (!e.isConnectionLost())
            throw e;
    }
    handle_ = 0;
}

} // namespace fb
