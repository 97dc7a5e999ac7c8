/*
 * Connects to, creates and drops databases through the fbclient C API, with one handle whose
 * nonzero value means attached. attach and create share open, which packs credentials and settings
 * into a parameter buffer and hands it over with the UTF-8 path. Failures there become DbError;
 * the destructor and the cancel drop theirs, since neither may throw.
 */
#include "data/fb/Attachment.h"

#include "data/fb/DbError.h"
#include "data/fb/Engine.h"

#include <QByteArray>
#include <ibase.h>

namespace fb {

namespace {

constexpr int kPageSize = 8192;

// Writes the tag, one length byte, then the bytes, so a value must fit in 255 bytes: "UTF8"
// becomes the tag, 4 and the four letters.
void addString(QByteArray &dpb, char tag, const QByteArray &value)
{
    dpb.append(tag);
    dpb.append(char(value.size()));
    dpb.append(value);
}

// Lowest byte first, whatever the machine's own order: 8192 (0x2000) goes out as 00 20 00 00.
void addInt(QByteArray &dpb, char tag, quint32 v)
{
    dpb.append(tag);
    dpb.append(char(4));
    for (int i = 0; i < 4; ++i)
        dpb.append(char((v >> (8 * i)) & 0xff));
}

QByteArray makeDpb(const Credentials &c, bool creating, bool forcedWrites)
{
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    addString(dpb, isc_dpb_lc_ctype, "UTF8");
    // Declares the path as UTF-8, matching toUtf8() in open; the flag carries no value, hence
    // length 0.
    dpb.append(char(isc_dpb_utf8_filename));
    dpb.append(char(0));
    if (!c.user.isEmpty())
        addString(dpb, isc_dpb_user_name, c.user.toUtf8());
    if (!c.password.isEmpty())
        addString(dpb, isc_dpb_password, c.password.toUtf8());
    if (!c.role.isEmpty())
        addString(dpb, isc_dpb_sql_role_name, c.role.toUtf8());
    if (creating) {
        addInt(dpb, isc_dpb_page_size, kPageSize);
        addInt(dpb, isc_dpb_sql_dialect, 3);
        addString(dpb, isc_dpb_set_db_charset, "UTF8");
        addInt(dpb, isc_dpb_force_write, forcedWrites ? 1 : 0);
    }
    return dpb;
}

} // namespace

Attachment::~Attachment()
{
    if (handle_) {
        ISC_STATUS_ARRAY st;
        isc_detach_database(st, &handle_);
        handle_ = 0;
    }
}

void Attachment::attach(const QString &connectionString, const Credentials &credentials)
{
    // The last argument has no effect here: makeDpb reads forcedWrites only when creating.
    open(connectionString, credentials, false, true);
}

void Attachment::create(const QString &connectionString, const Credentials &credentials, bool forcedWrites)
{
    open(connectionString, credentials, true, forcedWrites);
}

void Attachment::open(const QString &connectionString, const Credentials &credentials, bool creating,
                      bool forcedWrites)
{
    if (handle_)
        throw DbError(QStringLiteral("already attached"), connectionString);
    prepareEngine();
    const QByteArray name = connectionString.toUtf8();
    const QByteArray dpb = makeDpb(credentials, creating, forcedWrites);
    ISC_STATUS_ARRAY st;
    const ISC_STATUS failed =
        creating ? isc_create_database(st, short(name.size()), name.constData(), &handle_, short(dpb.size()), dpb.constData(), 0)
                 : isc_attach_database(st, short(name.size()), name.constData(), &handle_, short(dpb.size()), dpb.constData());
    if (failed) {
        // Keeps isAttached() false after a failure, so the destructor has nothing to detach and
        // open may be tried again.
        handle_ = 0;
        throw DbError(st, (creating ? QStringLiteral("create ") : QStringLiteral("attach ")) + connectionString);
    }
    connectionString_ = connectionString;
}

void Attachment::detach()
{
    if (!handle_)
        return;
    ISC_STATUS_ARRAY st;
    if (isc_detach_database(st, &handle_)) {
        DbError e(st, QStringLiteral("detach ") + connectionString_);
        // A lost connection counts as detached; any other error leaves before the handle is
        // zeroed.
        if (!e.isConnectionLost())
            throw e;
    }
    handle_ = 0;
}

void Attachment::dropDatabase()
{
    if (!handle_)
        throw DbError(QStringLiteral("not attached"), QStringLiteral("drop database"));
    ISC_STATUS_ARRAY st;
    if (isc_drop_database(st, &handle_))
        throw DbError(st, QStringLiteral("drop ") + connectionString_);
    handle_ = 0;
}

void Attachment::cancelRunningStatement() noexcept
{
    if (!handle_)
        return;
    ISC_STATUS_ARRAY st;
    fb_cancel_operation(st, &handle_, fb_cancel_raise);
}

} // namespace fb
