/*
 * Copies a failed call's status vector into a list of codes with their arguments, and answers
 * questions about the failure from that list. The constructor parses the vector once; the yes/no
 * checks then look for a code anywhere in the list, and the name getters read an argument by its
 * position after a code. Errors raised without a status vector have an empty list, so the code
 * checks are false for them and their layer kind and column tell what happened. The checks are not
 * exclusive: one error can satisfy several.
 */
#include "data/fb/DbError.h"

#include <cerrno>
#include <ibase.h>

namespace fb {

namespace {

// Only what() gets the context cut to 500 characters; context() still returns it whole.
std::string whatText(const QString &text, const QString &context)
{
    QString w = text;
    if (!context.isEmpty())
        w += QStringLiteral("\n[") + context.left(500) + u']';
    return w.toStdString();
}

QString interpret(const ISC_STATUS *status)
{
    QStringList lines;
    char buf[1024];
    const ISC_STATUS *p = status;
    // Each call writes one message and moves p on to the next, until it returns 0 at the end of
    // the vector.
    while (fb_interpret(buf, sizeof buf, &p) > 0)
        lines << QString::fromUtf8(buf);
    return lines.join(u'\n');
}

// The vector is a run of clusters, each a kind followed by its values. A code opens a new entry
// and the arguments after it belong to that entry, so arguments that come before any code are
// dropped. The step for each kind must match its cluster's size, or the next value would be read
// as a kind.
std::vector<StatusEntry> parseStatus(const ISC_STATUS *s)
{
    std::vector<StatusEntry> out;
    for (int i = 0; s[i] != isc_arg_end;) {
        const ISC_STATUS kind = s[i];
        switch (kind) {
        case isc_arg_gds:
            out.push_back(StatusEntry{qint64(s[i + 1]), {}});
            i += 2;
            break;
        case isc_arg_string:
        case isc_arg_interpreted:
            if (!out.empty())
                out.back().args << QString::fromUtf8(reinterpret_cast<const char *>(s[i + 1]));
            i += 2;
            break;
        // The one cluster here of three slots: the kind, the byte length, then a pointer to text
        // that need not end in a zero byte.
        case isc_arg_cstring:
            if (!out.empty())
                out.back().args << QString::fromUtf8(reinterpret_cast<const char *>(s[i + 2]), int(s[i + 1]));
            i += 3;
            break;
        case isc_arg_number:
            if (!out.empty())
                out.back().args << QString::number(qint64(s[i + 1]));
            i += 2;
            break;
        case isc_arg_unix: // the system's error number of a file operation, after its code
            if (!out.empty())
                out.back().args << QString::number(qint64(s[i + 1]));
            i += 2;
            break;
        case isc_arg_warning:
            // Warnings follow the error part of the vector; they are not part of the error.
            return out;
        default: // sql_state and system error codes: one value each
            i += 2;
            break;
        }
    }
    return out;
}

// "T"."C" or C -> C; quotes removed.
QString unquotedLastPart(const QString &name)
{
    QString n = name;
    // Searches for quote and dot together, so a dot inside a quoted name does not split it. For
    // "T"."C" the match is at 2, the rest from 4 is "C" in quotes, and the result is C.
    const int dot = n.lastIndexOf(QStringLiteral("\"."));
    if (dot >= 0)
        n = n.mid(dot + 2);
    if (n.startsWith(u'"') && n.endsWith(u'"') && n.size() >= 2)
        n = n.mid(1, n.size() - 2);
    return n;
}

QString unquotedFirstPart(const QString &name)
{
    const int dot = name.indexOf(QStringLiteral("\"."));
    if (dot < 0)
        return {};
    // Keeps the closing quote, so that "T" is still a quoted pair when the quotes are stripped
    // below.
    QString t = name.left(dot + 1);
    if (t.startsWith(u'"') && t.endsWith(u'"') && t.size() >= 2)
        t = t.mid(1, t.size() - 2);
    return t;
}

} // namespace

// The base class is built before the members, when the full text is not yet there, so it starts
// with a fixed text that the last line of the body replaces.
DbError::DbError(const intptr_t *status, const QString &context)
    : std::runtime_error("database error"),
      entries_(parseStatus(status)),
      sqlCode_(int(isc_sqlcode(status))),
      text_(interpret(status)),
      context_(context)
{
    char state[FB_SQLSTATE_SIZE] = {};
    fb_sqlstate(state, status);
    sqlState_ = QString::fromLatin1(state);
    if (hasCode(isc_cancelled))
        layerKind_ = LayerKind::Cancelled; // the engine stopped the statement on request
    static_cast<std::runtime_error &>(*this) = std::runtime_error(whatText(text_, context_));
}

DbError::DbError(const QString &message, const QString &context)
    : std::runtime_error(whatText(message, context)), text_(message), context_(context)
{
}

// A delegating constructor cannot initialise members itself, so kind and column are set in the
// body.
DbError::DbError(LayerKind kind, const QString &message, const QString &column, const QString &context)
    : DbError(message, context)
{
    layerKind_ = kind;
    layerColumn_ = column;
}

std::vector<qint64> DbError::codes() const
{
    std::vector<qint64> c;
    for (const auto &e : entries_)
        c.push_back(e.code);
    return c;
}

// Returns the first entry with the code, or nullptr. The pointer leads into entries_ and must not
// outlive this object.
const StatusEntry *DbError::find(qint64 code) const
{
    for (const auto &e : entries_)
        if (e.code == code)
            return &e;
    return nullptr;
}

bool DbError::hasCode(qint64 gdsCode) const
{
    return find(gdsCode) != nullptr;
}

// A missing code and a missing argument both give an empty string, which toInt() then turns into
// 0. The index must not be negative.
QString DbError::arg(qint64 code, int index) const
{
    const StatusEntry *e = find(code);
    return e && index < e->args.size() ? e->args[index] : QString();
}

bool DbError::isLockConflict() const
{
    return hasCode(isc_lock_conflict) || hasCode(isc_update_conflict) || hasCode(isc_deadlock)
        || hasCode(isc_concurrent_transaction) || hasCode(isc_lock_timeout);
}

bool DbError::isArithmeticOverflow() const
{
    return hasCode(isc_arith_except) || hasCode(isc_exception_integer_overflow)
        || hasCode(isc_numeric_out_of_range);
}

bool DbError::isUniqueViolation() const
{
    return hasCode(isc_unique_key_violation) || hasCode(isc_no_dup);
}

bool DbError::isForeignKeyViolation() const
{
    return hasCode(isc_foreign_key);
}

bool DbError::isReferencedByOthers() const
{
    return hasCode(isc_foreign_key_references_present);
}

bool DbError::isCheckViolation() const
{
    return hasCode(isc_check_constraint);
}

bool DbError::isException() const
{
    return hasCode(isc_except) || hasCode(isc_except2);
}

bool DbError::isValidationError() const
{
    return hasCode(isc_not_valid) || hasCode(isc_not_valid_for_var);
}

bool DbError::isConnectionLost() const
{
    // isc_io_error is also the code refusedFile() reads the file name from, so an error may pass
    // both this check and isWriteRefused(); a caller that tells them apart should ask
    // isWriteRefused() first.
    return hasCode(isc_network_error) || hasCode(isc_net_read_err) || hasCode(isc_net_write_err)
        || hasCode(isc_conn_lost) || hasCode(isc_shutdown) || hasCode(isc_att_shutdown)
        || hasCode(isc_io_error);
}

bool DbError::isStringTruncation() const
{
    return hasCode(isc_string_truncation) || hasCode(isc_trunc_limits);
}

int DbError::truncationLimit() const
{
    return arg(isc_trunc_limits, 0).toInt();
}

bool DbError::isDamagedFile() const
{
    // The casts give the list one element type, which the deduction of its type needs.
    for (qint64 c : {qint64(isc_bad_db_format), qint64(isc_db_corrupt), qint64(isc_wrong_ods), qint64(isc_badodsver),
                     qint64(isc_corrupt), qint64(isc_bad_checksum), qint64(isc_page_type_err),
                     qint64(isc_no_crypt_plugin), qint64(isc_decrypt_error)})
        if (hasCode(c))
            return true;
    return false;
}

bool DbError::isWriteRefused() const
{
    // The arguments used here are the kind of object at 1 and its name at 2. Missing rights on a
    // table carry the same code, so the kind must be compared.
    if (hasCode(isc_no_priv) && arg(isc_no_priv, 1).compare(QLatin1String("database"), Qt::CaseInsensitive) == 0)
        return true;
    if (!hasCode(isc_io_create_err))
        return false;
    // parseStatus() attaches the system's error number to the code before it, here the failed
    // creation, as decimal text: EACCES arrives as "13" on Linux. Other numbers, such as a full
    // disk, are not a refusal.
    const int systemError = arg(isc_io_create_err, 0).toInt();
    return systemError == EACCES || systemError == EPERM || systemError == EROFS;
}

QString DbError::refusedFile() const
{
    if (hasCode(isc_no_priv))
        return arg(isc_no_priv, 2);
    return arg(isc_io_error, 1);
}

QString DbError::constraintName() const
{
    for (qint64 c : {qint64(isc_unique_key_violation), qint64(isc_foreign_key), qint64(isc_check_constraint)})
        if (const StatusEntry *e = find(c); e && !e->args.isEmpty())
            return e->args[0];
    return {};
}

QString DbError::tableName() const
{
    // These three codes carry the constraint's name first and the table second. A validation error
    // instead carries "T"."C" as one argument, which is split below.
    for (qint64 c : {qint64(isc_unique_key_violation), qint64(isc_foreign_key), qint64(isc_check_constraint)})
        if (const StatusEntry *e = find(c); e && e->args.size() > 1)
            return e->args[1];
    if (const StatusEntry *e = find(isc_not_valid); e && !e->args.isEmpty())
        return unquotedFirstPart(e->args[0]);
    return {};
}

QString DbError::indexName() const
{
    return arg(isc_no_dup, 0);
}

// Firebird 3 reports a user exception as isc_except <number>, then
// isc_random <name>, then isc_random <message>.
QString DbError::exceptionName() const
{
    // isc_except2 carries the name itself; the older form has it in the entry after isc_except.
    if (const StatusEntry *e = find(isc_except2); e && !e->args.isEmpty())
        return e->args[0];
    // Written as i + 1 < size() because size() - 1 would wrap round to a huge number on an empty
    // list.
    for (size_t i = 0; i + 1 < entries_.size(); ++i)
        if (entries_[i].code == isc_except && entries_[i + 1].code == isc_random && !entries_[i + 1].args.isEmpty())
            return entries_[i + 1].args[0];
    return {};
}

QString DbError::exceptionMessage() const
{
    // The message is the second isc_random after the code. For isc_except, isc_random E_X,
    // isc_random "no stock" the result is "no stock"; with only one isc_random after the code it
    // is empty.
    for (size_t i = 0; i + 2 < entries_.size(); ++i)
        if (entries_[i].code == isc_except && entries_[i + 1].code == isc_random && entries_[i + 2].code == isc_random
            && !entries_[i + 2].args.isEmpty())
            return entries_[i + 2].args[0];
    return {};
}

QString DbError::columnName() const
{
    // Errors of the layer have no status entries, so their column must come from this field.
    if (!layerColumn_.isEmpty())
        return layerColumn_;
    if (const StatusEntry *e = find(isc_not_valid); e && !e->args.isEmpty())
        return unquotedLastPart(e->args[0]);
    if (const StatusEntry *e = find(isc_not_valid_for_var); e && !e->args.isEmpty())
        return unquotedLastPart(e->args[0]);
    return {};
}

} // namespace fb
