/*
 * Runs SQL statements through the Firebird client's DSQL calls and turns their rows into Qt
 * values. prepare() gets a server handle and has the engine describe parameters and columns into
 * two XSQLDA descriptors. The bind methods then store typed copies of the values, execute() lays
 * those into the input descriptor, fetch() has the client fill the row buffers, and value() and
 * the to... methods decode them. Everything shares one Impl, whose flags say whether a cursor is
 * open and whether the buffers hold a row. The order is prepare, bind every parameter, execute,
 * fetch, read; reading without a current row throws DbError.
 */
#include "data/fb/Statement.h"

#include "data/fb/Attachment.h"
#include "data/fb/BlobIo.h"
#include "data/fb/DbError.h"
#include "data/fb/Transaction.h"

#include <QLocale>
#include <cstring>
#include <optional>
#include <ibase.h>

namespace fb {

namespace {

constexpr short kDialect = 3;
constexpr short kCharsetOctets = 1;
constexpr short kCharsetUtf8 = 4;
// A VARCHAR travels with a 2-byte length in front, so 32765 bytes of text make 32767 in all, the
// most a signed short can count.
constexpr int kMaxVarchar = 32765;

// Both directions count from here: encodeDate() turns 1858-11-18 into 1 and 1970-01-01 into 40587,
// and value() adds the days back. Earlier dates give negative numbers.
const QDate kBaseDate(1858, 11, 17); // day 0 of ISC_DATE

// The descriptors come from calloc as one block with a variable number of entries at the end, so
// they must go back through free, not delete.
struct XsqldaDeleter {
    void operator()(XSQLDA *p) const { std::free(p); }
};
using XsqldaPtr = std::unique_ptr<XSQLDA, XsqldaDeleter>;

// Makes a zeroed descriptor with room for n columns or parameters. sqln tells the client how many
// entries it may fill; the client answers in sqld with how many the statement has.
XsqldaPtr allocSqlda(int n)
{
    // XSQLDA declares one entry in its own body, so a statement without columns or parameters
    // still gets a descriptor with one.
    const int count = std::max(n, 1);
    auto *p = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(count)));
    p->version = SQLDA_VERSION1;
    p->sqln = short(count);
    return XsqldaPtr(p);
}

// The lowest bit of sqltype only says that NULL is possible, so it is masked off first. An integer
// type with a scale is a NUMERIC or DECIMAL: SQL_LONG with sqlscale -2 becomes Numeric, with 0
// Integer.
ColumnType typeOf(const XSQLVAR &v)
{
    switch (v.sqltype & ~1) {
    case SQL_NULL: return ColumnType::Null;
    case SQL_SHORT: return v.sqlscale ? ColumnType::Numeric : ColumnType::SmallInt;
    case SQL_LONG: return v.sqlscale ? ColumnType::Numeric : ColumnType::Integer;
    case SQL_INT64: return v.sqlscale ? ColumnType::Numeric : ColumnType::BigInt;
    case SQL_FLOAT: return ColumnType::Float;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return ColumnType::Double;
    case SQL_TEXT: return ColumnType::Char;
    case SQL_VARYING: return ColumnType::VarChar;
    case SQL_TYPE_DATE: return ColumnType::Date;
    case SQL_TYPE_TIME: return ColumnType::Time;
    case SQL_TIMESTAMP: return ColumnType::Timestamp;
    case SQL_BLOB: return v.sqlsubtype == 1 ? ColumnType::TextBlob : ColumnType::Blob;
    case SQL_BOOLEAN: return ColumnType::Boolean;
    default: return ColumnType::Unknown;
    }
}

// Bytes of the longest character of a character set, by its id (RDB$CHARACTER_SETS).
int bytesPerCharacter(int charset)
{
    switch (charset) {
    case 3: return 3; // UNICODE_FSS
    case kCharsetUtf8:
    case 69: return 4; // GB18030
    case 5: case 6: case 44: case 56: case 57: case 67: case 68: return 2; // the double-byte sets
    default: return 1;
    }
}

// Copies what the engine described into a ColumnInfo that stays as it is when the descriptor's own
// fields are changed later, by prepare() for columns and by execute() for parameters.
ColumnInfo infoOf(const XSQLVAR &v)
{
    ColumnInfo c;
    c.field = QString::fromUtf8(v.sqlname, v.sqlname_length);
    c.table = QString::fromUtf8(v.relname, v.relname_length);
    c.name = QString::fromUtf8(v.aliasname, v.aliasname_length);
    if (c.name.isEmpty())
        c.name = c.field;
    c.type = typeOf(v);
    // The engine gives scales as negative powers of ten: -2 here becomes 2 digits after the point.
    c.scale = -v.sqlscale;
    c.byteLength = v.sqllen;
    c.nullable = (v.sqltype & 1) != 0;
    const int t = v.sqltype & ~1;
    // For text types the low byte of sqlsubtype is the character set; the byte above it holds the
    // collation and must be masked off before comparing.
    c.octets = (t == SQL_TEXT || t == SQL_VARYING) && (v.sqlsubtype & 0xff) == kCharsetOctets;
    // sqllen counts bytes: a VARCHAR(20) in UTF-8 is described with 80, and 80 / 4 gives back 20
    // characters.
    if ((t == SQL_TEXT || t == SQL_VARYING) && !c.octets)
        c.charLength = v.sqllen / bytesPerCharacter(v.sqlsubtype & 0xff);
    return c;
}

ISC_DATE encodeDate(const QDate &d)
{
    return ISC_DATE(kBaseDate.daysTo(d));
}

// ISC_TIME counts ten-thousandths of a second, hence the factor 10: noon is 43,200,000 ms and
// becomes 432,000,000.
ISC_TIME encodeTime(const QTime &t)
{
    return ISC_TIME(t.msecsSinceStartOfDay()) * 10;
}

// Copies the bytes of a value in this machine's own layout, which is what the client library
// expects behind sqldata. Suits only plain types without pointers, such as the integers and ISC
// structures passed here.
template <typename T>
QByteArray raw(const T &v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
}

// One bound parameter value, held until the next execution.
struct Param {
    bool bound = false;
    short type = SQL_NULL; // SQL_* without the null bit
    short scale = 0;
    short subtype = 0;
    bool isNull = true;
    QByteArray data;          // the value in the wire layout of `type`
    QByteArray blobBytes;     // for blob parameters: written at execution
    bool isBlob = false;
};

} // namespace

// All state of a statement. The pointers inside `out` lead into outBuf and outInd, so those two
// must not be resized or reassigned while the descriptor is in use; prepare() sets up all three
// together.
struct Statement::Impl {
    Attachment &db;
    // Not owned: the transaction must outlive its use here, or be exchanged with setTransaction().
    Transaction *tr;
    isc_stmt_handle handle = 0;
    QString sql;
    Kind kind = Kind::Other;
    XsqldaPtr in;
    XsqldaPtr out;
    // The parameters as first described. isBlobParam() relies on this copy, because execute()
    // overwrites the types in `in` with those of the bound values.
    std::vector<ColumnInfo> inInfo;
    std::vector<ColumnInfo> outInfo;
    // One entry per parameter. execute() leaves them in place, so a second execute() without new
    // binds sends the same values again.
    std::vector<Param> params;
    std::vector<QByteArray> outBuf;
    std::vector<short> outInd;
    std::vector<QByteArray> inBuf;
    std::vector<short> inInd;
    bool cursorOpen = false;
    bool singletonPending = false; // row of EXECUTE PROCEDURE / RETURNING not yet fetched
    // True only while outBuf holds a row that fetch() has delivered; requireRow() checks it before
    // a column is read.
    bool rowValid = false;

    Impl(Attachment &d, Transaction &t) : db(d), tr(&t) {}

    void fail(ISC_STATUS *st) const { throw DbError(st, sql); }

    // Drops the statement on the server. The status is not looked at, since the destructor comes
    // through here too and must not throw. Does nothing when there is no handle.
    void freeHandle()
    {
        if (handle) {
            ISC_STATUS_ARRAY st;
            isc_dsql_free_statement(st, &handle, DSQL_drop);
            handle = 0;
        }
    }

    void requireRow(int i) const
    {
        if (!rowValid)
            throw DbError(QStringLiteral("no current row"), sql);
        if (i < 0 || i >= int(outInfo.size()))
            throw DbError(QStringLiteral("column %1 out of range").arg(i), sql);
    }

    const XSQLVAR &var(int i) const { return out->sqlvar[i]; }

    // A fresh, bound, non-null slot for parameter i, optionally with its value.
    Param &slot(int i, short type = SQL_NULL, const QByteArray &data = {})
    {
        if (i < 0 || i >= int(params.size()))
            throw DbError(QStringLiteral("parameter %1 out of range").arg(i), sql);
        Param &p = params[i];
        // Resetting the whole entry keeps nothing of an earlier bind, such as a scale or blob
        // bytes, that would otherwise be sent with the new value.
        p = Param();
        p.bound = true;
        p.isNull = false;
        p.type = type;
        p.data = data;
        return p;
    }

    bool isBlobParam(int i) const
    {
        if (i < 0 || i >= int(inInfo.size()))
            throw DbError(QStringLiteral("parameter %1 out of range").arg(i), sql);
        return inInfo[i].type == ColumnType::Blob || inInfo[i].type == ColumnType::TextBlob;
    }

    // Text or bytes: a blob for a blob parameter, else VARCHAR in `charset`.
    void bindVarying(int i, const QByteArray &bytes, short charset)
    {
        // Asked before the slot is touched, so an index out of range throws with the earlier binds
        // unchanged.
        const bool blob = isBlobParam(i);
        Param &p = slot(i);
        if (blob) {
            p.isBlob = true;
            p.blobBytes = bytes;
            return;
        }
        if (bytes.size() > kMaxVarchar)
            throw DbError(QStringLiteral("parameter %1 too long").arg(i), sql);
        p.type = SQL_VARYING;
        p.subtype = charset;
        // Length first, then the bytes: "abc" gives 5 bytes here, and execute() takes the 2 off
        // again to set sqllen to 3.
        p.data = raw(short(bytes.size())) + bytes;
    }
};

Statement::Statement(Attachment &db, Transaction &tr) : d(std::make_unique<Impl>(db, tr)) {}

Statement::Statement(Attachment &db, Transaction &tr, const QString &sql) : Statement(db, tr)
{
    prepare(sql);
}

Statement::~Statement()
{
    d->freeHandle();
}

QString Statement::sql() const
{
    return d->sql;
}

Statement::Kind Statement::kind() const
{
    return d->kind;
}

// A cursor belongs to the transaction it was opened in, so it is closed before the switch, and the
// current row goes with it. The prepared handle and the bound values stay usable.
void Statement::setTransaction(Transaction &tr)
{
    closeCursor();
    d->tr = &tr;
}

// Replaces whatever was prepared before: the old cursor and handle go first, then the new text is
// prepared, both sides are described, the kind is asked for and the row buffers are laid out.
// Bound values do not survive, since their number and types belong to the old text.
void Statement::prepare(const QString &sql)
{
    closeCursor();
    d->freeHandle();
    d->sql = sql;
    d->params.clear();
    d->inInfo.clear();
    d->outInfo.clear();
    d->rowValid = false;
    ISC_STATUS_ARRAY st;
    if (!d->db.isAttached())
        throw DbError(QStringLiteral("not attached"), sql);
    if (isc_dsql_allocate_statement(st, d->db.handle(), &d->handle))
        d->fail(st);
    // Preparing needs a transaction but must not start the caller's: when it
    // is not active a short read-only one is used (the prepared statement
    // stays valid after it ends).
    std::optional<Transaction> own;
    isc_tr_handle *trh = d->tr->handle();
    if (!d->tr->isActive()) {
        own.emplace(d->db, TransactionOptions::readOnlyCommitted());
        own->start();
        trh = own->handle();
    }
    const QByteArray text = sql.toUtf8();
    // The number of columns is not known yet, so the first try has room for one. With 5 columns
    // the client reports sqld 5 against sqln 1, and the describe below repeats the work with a
    // descriptor of the right size.
    d->out = allocSqlda(1);
    if (isc_dsql_prepare(st, trh, &d->handle, 0, text.constData(), kDialect, d->out.get())) {
        // The error is built before the handle is dropped. With the handle back at 0, a later
        // execute() is refused as not prepared.
        DbError e(st, sql);
        d->freeHandle();
        throw e;
    }
    if (own)
        own->commit();
    if (d->out->sqld > d->out->sqln) {
        d->out = allocSqlda(d->out->sqld);
        if (isc_dsql_describe(st, &d->handle, kDialect, d->out.get()))
            d->fail(st);
    }
    d->in = allocSqlda(1);
    if (isc_dsql_describe_bind(st, &d->handle, kDialect, d->in.get()))
        d->fail(st);
    if (d->in->sqld > d->in->sqln) {
        d->in = allocSqlda(d->in->sqld);
        if (isc_dsql_describe_bind(st, &d->handle, kDialect, d->in.get()))
            d->fail(st);
    }
    // Statement type.
    const char item = isc_info_sql_stmt_type;
    // The answer is one item byte, a 2-byte length with the low byte first, then the number itself
    // in that many bytes; isc_vax_integer reads this byte order on any machine.
    char buf[16] = {};
    if (isc_dsql_sql_info(st, &d->handle, 1, &item, sizeof buf, buf))
        d->fail(st);
    int type = 0;
    if (buf[0] == isc_info_sql_stmt_type) {
        const short len = short(isc_vax_integer(buf + 1, 2));
        type = int(isc_vax_integer(buf + 3, len));
    }
    // The kind decides in execute() whether a cursor is opened, so both select types must be told
    // apart from the rest. Statement types not listed become Other.
    switch (type) {
    case isc_info_sql_stmt_select: d->kind = Kind::Select; break;
    case isc_info_sql_stmt_select_for_upd: d->kind = Kind::SelectForUpdate; break;
    case isc_info_sql_stmt_insert: d->kind = Kind::Insert; break;
    case isc_info_sql_stmt_update: d->kind = Kind::Update; break;
    case isc_info_sql_stmt_delete: d->kind = Kind::Delete; break;
    case isc_info_sql_stmt_ddl: d->kind = Kind::Ddl; break;
    case isc_info_sql_stmt_exec_procedure: d->kind = Kind::ExecProcedure; break;
    default: d->kind = Kind::Other; break;
    }

    const int nOut = d->out->sqld;
    d->outBuf.assign(nOut, QByteArray());
    d->outInd.assign(nOut, 0);
    for (int i = 0; i < nOut; ++i) {
        XSQLVAR &v = d->out->sqlvar[i];
        // Must come before sqltype gets its null bit below, or every column would be reported as
        // nullable.
        d->outInfo.push_back(infoOf(v));
        int size = v.sqllen;
        if ((v.sqltype & ~1) == SQL_VARYING)
            size += 2;
        // Room for the value, a VARCHAR's length prefix and some spare: sqllen 80 gives 82 + 8 =
        // 90 bytes, a SMALLINT max(2, 8) + 8 = 16.
        d->outBuf[i] = QByteArray(std::max(size, 8) + 8, '\0');
        v.sqldata = d->outBuf[i].data();
        v.sqlind = &d->outInd[i];
        v.sqltype |= 1; // always read the null indicator
    }
    const int nIn = d->in->sqld;
    for (int i = 0; i < nIn; ++i)
        d->inInfo.push_back(infoOf(d->in->sqlvar[i]));
    d->params.assign(nIn, Param());
    d->inBuf.assign(nIn, QByteArray());
    d->inInd.assign(nIn, 0);
}

int Statement::paramCount() const
{
    return int(d->inInfo.size());
}

const ColumnInfo &Statement::paramInfo(int i) const
{
    if (i < 0 || i >= paramCount())
        throw DbError(QStringLiteral("parameter %1 out of range").arg(i), d->sql);
    return d->inInfo[i];
}

// Keeps the number of parameters but marks each as unbound, so execute() throws until all are
// bound again.
void Statement::clearParams()
{
    d->params.assign(d->params.size(), Param());
}

// Needs no type: execute() takes the described one for the NULL.
Statement &Statement::bindNull(int i)
{
    Param &p = d->slot(i);
    p.isNull = true;
    return *this;
}

// Always sent as 64 bits, whatever the column's width; the server converts it and reports a value
// that does not fit. A blob parameter gets the decimal digits as text instead.
Statement &Statement::bindInt(int i, qint64 v)
{
    if (d->isBlobParam(i))
        return bindText(i, QString::number(v));
    d->slot(i, SQL_INT64, raw(ISC_INT64(v)));
    return *this;
}

Statement &Statement::bindDecimal(int i, const Decimal &v)
{
    if (d->isBlobParam(i))
        return bindText(i, v.toString());
    // The unscaled integer and its scale travel apart: 12.34 is held as 1234 with scale 2 and sent
    // as 1234 with sqlscale -2.
    d->slot(i, SQL_INT64, raw(ISC_INT64(v.value))).scale = short(-v.scale);
    return *this;
}

Statement &Statement::bindDouble(int i, double v)
{
    // 17 significant digits are enough to get exactly the same double back from the text.
    if (d->isBlobParam(i))
        return bindText(i, QString::number(v, 'g', 17));
    d->slot(i, SQL_DOUBLE, raw(v));
    return *this;
}

Statement &Statement::bindText(int i, const QString &v)
{
    d->bindVarying(i, v.toUtf8(), kCharsetUtf8);
    return *this;
}

Statement &Statement::bindBytes(int i, const QByteArray &v)
{
    d->bindVarying(i, v, kCharsetOctets);
    return *this;
}

// An invalid date has no day number, so it is stored as NULL; bindTime() and bindTimestamp() do
// likewise.
Statement &Statement::bindDate(int i, const QDate &v)
{
    if (!v.isValid())
        return bindNull(i);
    d->slot(i, SQL_TYPE_DATE, raw(encodeDate(v)));
    return *this;
}

Statement &Statement::bindTime(int i, const QTime &v)
{
    if (!v.isValid())
        return bindNull(i);
    d->slot(i, SQL_TYPE_TIME, raw(encodeTime(v)));
    return *this;
}

// Date and time are taken as `v` shows them. The column type has no time zone, so none is
// converted or stored.
Statement &Statement::bindTimestamp(int i, const QDateTime &v)
{
    if (!v.isValid())
        return bindNull(i);
    ISC_TIMESTAMP ts;
    ts.timestamp_date = encodeDate(v.date());
    ts.timestamp_time = encodeTime(v.time());
    d->slot(i, SQL_TIMESTAMP, raw(ts));
    return *this;
}

Statement &Statement::bindBool(int i, bool v)
{
    Param &p = d->slot(i);
    const bool blobParam = d->isBlobParam(i);
    if (blobParam)
        return bindText(i, v ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    p.type = SQL_BOOLEAN;
    p.data = QByteArray(1, v ? 1 : 0);
    return *this;
}

// Picks the bind method by the type the variant holds. A type without a case throws, so nothing is
// silently turned into text.
Statement &Statement::bind(int i, const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return bindNull(i);
    // Decimal is registered at run time and has no constant for a case label, so it is tested
    // before the switch.
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return bindDecimal(i, v.value<Decimal>());
    switch (v.metaType().id()) {
    case QMetaType::Bool: return bindBool(i, v.toBool());
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return bindInt(i, v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // The value travels as a signed 64-bit integer; anything above 9223372036854775807 would
        // turn negative, so it is refused.
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            throw DbError(QStringLiteral("parameter %1 out of range").arg(i), d->sql);
        return bindInt(i, v.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double: return bindDouble(i, v.toDouble());
    case QMetaType::QString: return bindText(i, v.toString());
    case QMetaType::QByteArray: return bindBytes(i, v.toByteArray());
    case QMetaType::QDate: return bindDate(i, v.toDate());
    case QMetaType::QTime: return bindTime(i, v.toTime());
    case QMetaType::QDateTime: return bindTimestamp(i, v.toDateTime());
    default:
        throw DbError(QStringLiteral("parameter %1 has an unsupported type %2").arg(i).arg(QString::fromLatin1(v.typeName())), d->sql);
    }
}

Statement &Statement::bindAll(const QVariantList &values)
{
    // Checked before the first bind, so a list of the wrong length changes nothing. A value that
    // fails further on leaves those before it bound.
    if (values.size() != paramCount())
        throw DbError(QStringLiteral("%1 values for %2 parameters").arg(values.size()).arg(paramCount()), d->sql);
    for (int i = 0; i < values.size(); ++i)
        bind(i, values[i]);
    return *this;
}

// Ends the result set but keeps the statement prepared (DSQL_close, where freeHandle() uses
// DSQL_drop), so it can be executed again. Harmless without a cursor; a waiting or current row is
// dropped in either case.
void Statement::closeCursor()
{
    if (d->cursorOpen) {
        ISC_STATUS_ARRAY st;
        isc_dsql_free_statement(st, &d->handle, DSQL_close);
        d->cursorOpen = false;
    }
    d->singletonPending = false;
    d->rowValid = false;
}

// Sends the bound values and runs the statement. Column values can be read only after a fetch(),
// also for a statement that returns a single row.
void Statement::execute()
{
    if (!d->handle)
        throw DbError(QStringLiteral("statement not prepared"));
    // The engine refuses to execute a statement whose cursor is still open.
    closeCursor();
    // Comes before the parameters, because writing a blob already needs a running transaction.
    d->tr->ensureStarted();
    // Lay the bound values into the input descriptor.
    for (int i = 0; i < paramCount(); ++i) {
        Param &p = d->params[i];
        XSQLVAR &v = d->in->sqlvar[i];
        if (!p.bound)
            throw DbError(QStringLiteral("parameter %1 not bound").arg(i), d->sql);
        short &ind = d->inInd[i];
        QByteArray &buf = d->inBuf[i];
        if (p.isNull) {
            const int described = v.sqltype & ~1;
            // An untyped parameter has no described type to send, so its NULL goes as a VARCHAR.
            // The low bit must be set for the indicator of -1 to count.
            v.sqltype = short((described == SQL_NULL ? SQL_VARYING : described) | 1);
            buf = QByteArray(std::max<int>(v.sqllen + 2, 16), '\0');
            ind = -1;
        } else if (p.isBlob) {
            // A blob is written first and the parameter carries only its id. The id is good for
            // this transaction, so each execution writes the blob anew.
            ISC_QUAD id = writeBlob(d->db, *d->tr, p.blobBytes, d->sql);
            v.sqltype = SQL_BLOB | 1;
            v.sqlscale = 0;
            v.sqllen = sizeof(ISC_QUAD);
            buf = raw(id);
            ind = 0;
        } else {
            // The descriptor takes on the type of the bound value, not that of the column; the
            // server converts between them.
            v.sqltype = short(p.type | 1);
            v.sqlscale = p.scale;
            v.sqlsubtype = p.subtype;
            v.sqllen = short(p.type == SQL_VARYING ? p.data.size() - 2 : p.data.size());
            buf = p.data;
            ind = 0;
        }
        // data() gives buf its own copy of bytes it shared with the parameter. buf and ind are
        // references into inBuf and inInd, so the pointers stay good until the call below.
        v.sqldata = buf.data();
        v.sqlind = &ind;
    }
    ISC_STATUS_ARRAY st;
    XSQLDA *in = paramCount() ? d->in.get() : nullptr;
    // A statement that returns columns without being a select, such as INSERT ... RETURNING, has
    // no cursor. execute2 puts its one row straight into the output buffers, and fetch() only has
    // to announce it.
    const bool singleton = d->kind != Kind::Select && d->kind != Kind::SelectForUpdate && columnCount() > 0;
    if (singleton) {
        if (isc_dsql_execute2(st, d->tr->handle(), &d->handle, kDialect, in, d->out.get()))
            d->fail(st);
        d->singletonPending = true;
    } else {
        if (isc_dsql_execute(st, d->tr->handle(), &d->handle, kDialect, in))
            d->fail(st);
        d->cursorOpen = d->kind == Kind::Select || d->kind == Kind::SelectForUpdate;
    }
}

// Has three cases: a single row already in the buffers is handed out once, a cursor is moved on by
// one row, and without either the answer is false. Each row overwrites the one before.
bool Statement::fetch()
{
    if (d->singletonPending) {
        d->singletonPending = false;
        d->rowValid = true;
        return true;
    }
    if (!d->cursorOpen) {
        d->rowValid = false;
        return false;
    }
    ISC_STATUS_ARRAY st;
    const ISC_STATUS r = isc_dsql_fetch(st, &d->handle, kDialect, d->out.get());
    // 100 is the client's code for the end of the cursor, not an error. Closing here also makes
    // further calls return false without asking the server.
    if (r == 100) {
        closeCursor();
        return false;
    }
    if (r)
        d->fail(st);
    d->rowValid = true;
    return true;
}

// Starts after the current row: rows already fetched are not included. All are held in memory,
// blobs with their full contents.
std::vector<QVariantList> Statement::fetchAll()
{
    std::vector<QVariantList> rows;
    while (fetch())
        rows.push_back(row());
    return rows;
}

// Asks the server for its record counts and adds up inserts, updates and deletes. The count of
// selected records is in the same answer and is left out.
qint64 Statement::rowsAffected() const
{
    const char item = isc_info_sql_records;
    char buf[64] = {};
    ISC_STATUS_ARRAY st;
    if (isc_dsql_sql_info(st, &d->handle, 1, &item, sizeof buf, buf))
        d->fail(st);
    if (buf[0] != isc_info_sql_records)
        return 0;
    qint64 total = 0;
    // Skips the outer item byte and its 2-byte length. Inside follow entries of code, 2-byte
    // length and value; one with a 4-byte value takes 3 + 4 = 7 bytes.
    const char *p = buf + 3;
    const char *end = buf + sizeof buf;
    while (p < end && *p != isc_info_end) {
        const char code = *p;
        const short len = short(isc_vax_integer(p + 1, 2));
        const qint64 value = isc_vax_integer(p + 3, len);
        if (code == isc_info_req_insert_count || code == isc_info_req_update_count
            || code == isc_info_req_delete_count)
            total += value;
        p += 3 + len;
    }
    return total;
}

int Statement::columnCount() const
{
    return int(d->outInfo.size());
}

const ColumnInfo &Statement::column(int i) const
{
    if (i < 0 || i >= columnCount())
        throw DbError(QStringLiteral("column %1 out of range").arg(i), d->sql);
    return d->outInfo[i];
}

// With several columns of the same name the first one is found; the others can be read only by
// index.
int Statement::columnIndex(const QString &name) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (d->outInfo[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool Statement::isNull(int i) const
{
    d->requireRow(i);
    return d->outInd[i] < 0;
}

// Decodes one column of the current row by its described type. Numbers are copied out with memcpy,
// since a byte buffer may not be read through a pointer of another type.
QVariant Statement::value(int i) const
{
    d->requireRow(i);
    if (d->outInd[i] < 0)
        return {};
    const XSQLVAR &v = d->var(i);
    const ColumnInfo &c = d->outInfo[i];
    const char *data = v.sqldata;
    switch (v.sqltype & ~1) {
    case SQL_SHORT: {
        short x;
        std::memcpy(&x, data, sizeof x);
        // A raw 1234 in a column with scale 2 becomes the Decimal 12.34, without passing through a
        // double.
        return c.scale ? QVariant::fromValue(Decimal(x, c.scale)) : QVariant(int(x));
    }
    case SQL_LONG: {
        ISC_LONG x;
        std::memcpy(&x, data, sizeof x);
        return c.scale ? QVariant::fromValue(Decimal(x, c.scale)) : QVariant(int(x));
    }
    case SQL_INT64: {
        ISC_INT64 x;
        std::memcpy(&x, data, sizeof x);
        return c.scale ? QVariant::fromValue(Decimal(x, c.scale)) : QVariant(qlonglong(x));
    }
    case SQL_FLOAT: {
        float x;
        std::memcpy(&x, data, sizeof x);
        return double(x);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double x;
        std::memcpy(&x, data, sizeof x);
        return x;
    }
    case SQL_TEXT: {
        // In OCTETS a byte of 32 is data, not padding, so the full length is returned.
        if (c.octets)
            return QByteArray(data, v.sqllen);
        int n = v.sqllen;
        // The engine pads CHAR with blanks: "AB   " is read as "AB", and a value of blanks only as
        // an empty string. Blanks stored on purpose at the end are lost too.
        while (n > 0 && data[n - 1] == ' ')
            --n;
        return QString::fromUtf8(data, n);
    }
    case SQL_VARYING: {
        short n;
        std::memcpy(&n, data, sizeof n);
        if (c.octets)
            return QByteArray(data + 2, n);
        return QString::fromUtf8(data + 2, n);
    }
    case SQL_TYPE_DATE: {
        ISC_DATE x;
        std::memcpy(&x, data, sizeof x);
        return kBaseDate.addDays(x);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME x;
        std::memcpy(&x, data, sizeof x);
        // QTime stops at milliseconds, so the last digit is cut off: 12345678 becomes 1234567 ms.
        return QTime::fromMSecsSinceStartOfDay(int(x / 10));
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP x;
        std::memcpy(&x, data, sizeof x);
        return QDateTime(kBaseDate.addDays(x.timestamp_date),
                         QTime::fromMSecsSinceStartOfDay(int(x.timestamp_time / 10)));
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, data, sizeof id);
        // The row holds only the blob's id. The contents are read here, at each call, in the
        // statement's present transaction.
        const QByteArray bytes = readBlob(d->db, *d->tr, id, d->sql);
        if (c.type == ColumnType::TextBlob)
            return QString::fromUtf8(bytes);
        return bytes;
    }
    case SQL_BOOLEAN:
        return bool(*data);
    default:
        throw DbError(QStringLiteral("column %1 has an unsupported type").arg(c.name), d->sql);
    }
}

QVariant Statement::value(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("no column %1").arg(name), d->sql);
    return value(i);
}

QVariantList Statement::row() const
{
    QVariantList r;
    r.reserve(columnCount());
    for (int i = 0; i < columnCount(); ++i)
        r << value(i);
    return r;
}

// Lets toInt64() and toDecimal() read integer columns without building a QVariant.
std::optional<Decimal> Statement::exactNumber(int i) const
{
    d->requireRow(i);
    // Tested before the type, so NULL gives zero whatever the column's type is.
    if (d->outInd[i] < 0)
        return Decimal(0, d->outInfo[i].scale);
    const XSQLVAR &v = d->var(i);
    const int scale = d->outInfo[i].scale;
    switch (v.sqltype & ~1) {
    case SQL_SHORT: {
        short x;
        std::memcpy(&x, v.sqldata, sizeof x);
        return Decimal(x, scale);
    }
    case SQL_LONG: {
        ISC_LONG x;
        std::memcpy(&x, v.sqldata, sizeof x);
        return Decimal(x, scale);
    }
    case SQL_INT64: {
        ISC_INT64 x;
        std::memcpy(&x, v.sqldata, sizeof x);
        return Decimal(x, scale);
    }
    default:
        return std::nullopt;
    }
}

// Exact numbers are brought to scale 0 first. Other columns go through QVariant's conversion,
// where text that is not a number gives 0 without an error; toDecimal() throws in that case.
qint64 Statement::toInt64(int i) const
{
    if (const std::optional<Decimal> exact = exactNumber(i))
        return exact->scale == 0 ? exact->value : exact->rescaled(0).value;
    const QVariant v = value(i);
    if (v.isNull())
        return 0;
    if (v.metaType() == QMetaType::fromType<Decimal>()) {
        const Decimal x = v.value<Decimal>();
        return x.rescaled(0).value;
    }
    return v.toLongLong();
}

Decimal Statement::toDecimal(int i) const
{
    // A NULL becomes a plain Decimal(), not the zero at the column's scale that exactNumber()
    // gives.
    if (const std::optional<Decimal> exact = exactNumber(i))
        return isNull(i) ? Decimal() : *exact;
    const QVariant v = value(i);
    if (v.isNull())
        return Decimal();
    // The fb:: is needed: inside the class the plain name finds the member functions, not the free
    // one.
    if (auto x = fb::toDecimal(v))
        return *x;
    throw DbError(QStringLiteral("column %1 is not a number").arg(column(i).name), d->sql);
}

// Decimal is unknown to QVariant's own conversions and is converted by hand here and in
// toString(). NULL gives 0 here and an empty string there.
double Statement::toDouble(int i) const
{
    const QVariant v = value(i);
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toDouble();
    return v.toDouble();
}

QString Statement::toString(int i) const
{
    const QVariant v = value(i);
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    return v.toString();
}

// Text comes back as UTF-8, binary columns as they are, and NULL as an empty array.
QByteArray Statement::toBytes(int i) const
{
    const QVariant v = value(i);
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

std::optional<Decimal> toDecimal(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    switch (v.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return Decimal(v.toLongLong(), 0);
    case QMetaType::Float:
    case QMetaType::Double:
        // The 'f' format writes no exponent: 1e-7 is handed to the parser as 0.0000001.
        return Decimal::parse(QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest));
    case QMetaType::QString:
        return Decimal::parse(v.toString());
    default:
        return std::nullopt;
    }
}

} // namespace fb
