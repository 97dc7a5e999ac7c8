/*
 * Reads whole voucher rows as a forward stream and can copy them into a table with the names
 * filled in. open() reads the company's year, picks the table order and hands the statement and
 * its values to a stream; appendTo() opens the stream the same way and, when names are wanted, has
 * RowNames write them row by row. The statement from sql() and the values bound in open() must
 * agree on whether there is a year limit, or question marks and values would no longer match in
 * number.
 */
#include "data/results/VoucherRowsQuery.h"

#include "data/results/StreamToTable.h"
#include "data/results/VoucherRowSource.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace results {

namespace {

// The names of the chosen rows, looked up once per code instead of joined to
// every row: a ledger's rows mostly share one or a few accounts, and a join
// per row doubles the engine's work for the same few names.
class RowNames {
public:
    // Needs the stream already open, because the key columns are resolved to positions once, here.
    // A name column the table lacks gets no lookup and so costs no query.
    RowNames(fb::Attachment &db, const fb::RowStream &stream, ResultTable &table)
        : db_(db), tr_(db, fb::TransactionOptions::readOnlyCommitted())
    {
        const auto add = [&](const char *name, const char *sql, std::initializer_list<const char *> keys) {
            const int column = table.columnIndex(QLatin1String(name));
            if (column < 0)
                return;
            Lookup l;
            l.column = column;
            l.sql = QLatin1String(sql);
            // The keys must stand in the order of the question marks in the SQL, since fill()
            // binds them in this order.
            for (const char *key : keys)
                l.keys.push_back(stream.requireColumn(QLatin1String(key)));
            lookups_.push_back(std::move(l));
        };
        add("KOLL_NAME", "SELECT NAME FROM KOLL WHERE KCOD = ?", {"KCOD"});
        add("MOIN_NAME", "SELECT NAME FROM MOIN WHERE KCOD = ? AND MCOD = ?", {"KCOD", "MCOD"});
        add("TFSL_NAME", "SELECT TNAME FROM TFSL WHERE KCOD = ? AND MCOD = ? AND TCOD = ?", {"KCOD", "MCOD", "TCOD"});
        add("PERSON_NAME", "SELECT NAME FROM PERSON WHERE CODE = ?", {"BCOD"});
    }

    void fill(const fb::RowStream &stream, ResultTable &table, int row)
    {
        for (Lookup &l : lookups_) {
            // Unused places stay 0: account 101 gives {101, 0, 0} for KOLL_NAME. Each lookup has
            // its own cache, so this cannot be mixed up with a longer key.
            Key key{};
            bool missing = false;
            for (size_t k = 0; k < l.keys.size(); ++k) {
                missing = missing || stream.isNull(l.keys[k]);
                key[k] = missing ? 0 : wholeCode(stream, l.keys[k]);
            }
            if (missing)
                continue; // the view's outer join gives NULL
            // The previous row's key is tried first, then the cache, and only then the database.
            // hasLast is needed because the initial key of zeros would otherwise pass for a real
            // code 0 already looked up.
            if (!l.hasLast || key != l.lastKey) {
                l.lastKey = key;
                l.hasLast = true;
                const auto found = l.cache.find(key);
                if (found != l.cache.end()) {
                    l.lastName = found->second;
                } else {
                    QVariantList values;
                    // The query gets the row's own values; the whole-number key serves only for
                    // comparing and caching.
                    for (int k : l.keys)
                        values << stream.value(k);
                    const QVariant name = fb::queryValue(db_, tr_, l.sql, values);
                    // A code without a name is remembered too, as an empty optional, so it is not
                    // queried again for later rows.
                    l.lastName = name.isNull() ? std::optional<QString>() : std::optional<QString>(name.toString());
                    l.cache.emplace(key, l.lastName);
                }
            }
            if (l.lastName)
                table.setText(row, l.column, *l.lastName);
        }
    }

private:
    // The codes of a lookup's key (account codes are whole numbers, some
    // kept as DOUBLE PRECISION), compared as numbers rather than as text.
    using Key = std::array<qint64, 3>;
    static qint64 wholeCode(const fb::RowStream &stream, int column)
    {
        const fb::ColumnType type = stream.column(column).type;
        // Rounding instead of cutting off makes a stored 100.9999999 the code 101, so both forms
        // share one cache entry.
        if (type == fb::ColumnType::Double || type == fb::ColumnType::Float)
            return qint64(std::llround(stream.statement().toDouble(column)));
        return stream.decimal(column).rescaled(0).value;
    }
    struct Lookup {
        int column = -1;
        QString sql;
        std::vector<int> keys;
        bool hasLast = false;
        Key lastKey{};
        std::optional<QString> lastName;
        std::map<Key, std::optional<QString>> cache;
    };
    fb::Attachment &db_;
    fb::Transaction tr_;
    std::vector<Lookup> lookups_;
};

} // namespace

QString VoucherRowsQuery::sql(const VoucherRowsRequest &request, bool activeYear, RowSourceOrder order)
{
    // Only the text of the filter is used here, so the 0 merely says that a year is set; open()
    // binds the real one.
    QString sql = QStringLiteral("SELECT vs.* FROM ")
        + voucherRowSource(request.condition, false, false, order)
        + voucherRowFilter(request.condition, request.params, activeYear ? std::optional<qint64>(0) : std::nullopt)
              .where;
    switch (request.order) {
    case VoucherRowOrder::None: break;
    case VoucherRowOrder::DateSerialRow: sql += QStringLiteral(" ORDER BY vs.DAT, vs.SHOM, vs.RADF"); break;
    case VoucherRowOrder::SerialRow: sql += QStringLiteral(" ORDER BY vs.SHOM, vs.RADF"); break;
    }
    return sql;
}

std::unique_ptr<fb::RowStream> VoucherRowsQuery::open(fb::Attachment &db, const VoucherRowsRequest &request,
                                                      fb::Transaction *transaction)
{
    // The year is read once and serves both the text and the values below, so the two cannot
    // disagree.
    const std::optional<qint64> activeYear = companyActiveYear(db, transaction);
    const RowSourceOrder order = accountRowOrder(db, transaction, request.condition, request.params);
    return std::make_unique<fb::RowStream>(db, sql(request, activeYear.has_value(), order),
                                           voucherRowFilter(request.condition, request.params, activeYear).params,
                                           transaction);
}

qint64 VoucherRowsQuery::appendTo(ResultTable &table, fb::Attachment &db, const VoucherRowsRequest &request,
                                  fb::Transaction *transaction, const fb::RowStream::CancelCheck &cancelled)
{
    if (!request.names)
        return appendOpenedRows(table, [&] { return open(db, request, transaction); }, cancelled);
    std::unique_ptr<fb::RowStream> stream;
    // Optional because it can be built only after the stream is open, yet must outlive the try
    // block for the row callback.
    std::optional<RowNames> names;
    try {
        stream = open(db, request, transaction);
        names.emplace(db, *stream, table);
    } catch (...) {
        // A failure while opening or resolving columns happens before appendStreamRows() takes
        // over, so the table is cleared here to keep to all or nothing.
        table.clear();
        throw;
    }
    stream->setCancelCheck(cancelled);
    return appendStreamRows(*stream, table,
                            [&](const fb::RowStream &s, int row) { names->fill(s, table, row); });
}

} // namespace results
