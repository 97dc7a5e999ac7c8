/*
 * Turns the text output of a backup or restore into a fraction that only rises. Lines go through
 * take(), which tracks the table or index at work and credits its full weight to done_ when the
 * next one begins; measured() then sets done_ and the current rows against total_. Names are
 * upper-cased both in the catalogue queries and in take(), because they are the keys that join the
 * two.
 */
#include "data/fb/ServiceProgress.h"

#include "data/fb/Attachment.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace fb {

QString serviceLineBody(const QString &line)
{
    // Trimmed twice, as the indent follows the prefix: "gbak:   writing data" becomes "writing
    // data".
    QString s = line.trimmed();
    if (s.startsWith(QLatin1String("gbak:")))
        s = s.mid(5).trimmed();
    return s;
}

namespace {

constexpr double kMetadataShare = 0.05;
constexpr double kAlmostDone = 0.99;

} // namespace

ServiceProgress::ServiceProgress(Kind kind, RowEstimates tables, IndexTables indexes)
    : kind_(kind), tables_(std::move(tables))
{
    // Reads the member, since the parameter has been moved from. Tables of 99 and 0 rows give 100
    // + 1 = 101, so an empty table still counts.
    for (auto it = tables_.cbegin(); it != tables_.cend(); ++it)
        total_ += 1 + std::max<qint64>(0, it.value());
    // A backup copies no index; a restore builds each one over its table's rows.
    if (kind_ == Kind::Restore) {
        indexes_ = std::move(indexes);
        for (auto it = indexes_.cbegin(); it != indexes_.cend(); ++it)
            total_ += weight(it.value());
    }
}

// Adds the full weight however many rows were counted, so a wrong estimate does not carry over to
// the next table. Names absent from the maps add nothing, as total_ never held them. Clearing
// makes the names null, so a second call has no effect.
void ServiceProgress::closeCurrent()
{
    if (!current_.isNull() && tables_.contains(current_))
        done_ += weight(current_);
    current_.clear();
    currentRows_ = 0;
    if (!currentIndex_.isNull() && indexes_.contains(currentIndex_))
        done_ += weight(indexes_.value(currentIndex_));
    currentIndex_.clear();
}

bool ServiceProgress::take(const QString &line)
{
    static const QRegularExpression records(QStringLiteral("^(\\d+) records (written|restored)$"));
    const QString s = serviceLineBody(line);
    const QString dataLine = kind_ == Kind::Backup ? QStringLiteral("writing data for table ")
                                                   : QStringLiteral("restoring data for table ");
    if (s.startsWith(dataLine)) {
        closeCurrent();
        current_ = s.mid(dataLine.size()).trimmed().toUpper();
        ++tablesStarted_;
        metadataDone_ = true;
    } else if (const QRegularExpressionMatch m = records.match(s); m.hasMatch()) {
        // The printed number is a running total for the table: 10000 then 20000 gives 20000, not
        // 30000.
        currentRows_ = std::max(currentRows_, m.captured(1).toLongLong());
    } else if (kind_ == Kind::Restore) {
        if (s.startsWith(QLatin1String("restoring table ")))
            ++tablesNamed_;
        else if (s.startsWith(QLatin1String("table ")) && s.endsWith(QLatin1String(" is a view")))
            tablesNamed_ = std::max(0, tablesNamed_ - 1);
        else if (s.startsWith(QLatin1String("committing metadata")))
            metadataDone_ = true;
        else if (s.startsWith(QLatin1String("activating and creating deferred index "))) {
            closeCurrent();
            // 39 is the length of the prefix tested above, final space included; change both
            // together.
            currentIndex_ = s.mid(39).trimmed().toUpper();
            metadataDone_ = true;
        }
    }
    const double now = std::min(measured(), kAlmostDone);
    if (now > shown_) {
        shown_ = now;
        return true;
    }
    return false;
}

double ServiceProgress::measured() const
{
    double data = 0;
    if (total_ > 0) {
        qint64 inCurrent = 0;
        // Capped at the estimate: with 100 rows expected and 150 counted, 100 of the weight 101 is
        // credited, and the last step comes with closeCurrent(). An index earns nothing until the
        // next one starts.
        if (tables_.contains(current_))
            inCurrent = std::min(currentRows_, weight(current_) - 1);
        data = double(done_ + inCurrent) / double(total_);
    } else if (kind_ == Kind::Restore && tablesNamed_ > 0) {
        // Only tables that hold rows print a data line: counted as started.
        data = double(std::max(0, tablesStarted_ - 1)) / tablesNamed_;
    }
    data = std::min(1.0, data);
    if (kind_ == Kind::Backup)
        return data;
    // A restore without estimates that named 4 tables and began the third has data = 2 / 4, giving
    // 0.05 + 0.95 * 0.5 = 0.525.
    return metadataDone_ ? kMetadataShare + (1.0 - kMetadataShare) * data : 0.0;
}

double ServiceProgress::fraction() const { return finished_ ? 1.0 : shown_; }

ServiceProgress::RowEstimates ServiceProgress::estimateRows(Attachment &db)
{
    RowEstimates out;
    const std::vector<QVariantList> rows = inTransaction(db, TransactionOptions::readOnlyCommitted(), [&](Transaction &tr) {
        return queryRows(db, tr,
                         QStringLiteral("SELECT TRIM(r.RDB$RELATION_NAME), i.RDB$STATISTICS FROM RDB$RELATIONS r"
                                        " LEFT JOIN RDB$RELATION_CONSTRAINTS c ON c.RDB$RELATION_NAME = r.RDB$RELATION_NAME"
                                        " AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"
                                        " LEFT JOIN RDB$INDICES i ON i.RDB$INDEX_NAME = c.RDB$INDEX_NAME"
                                        " WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL"));
    });
    for (const QVariantList &r : rows) {
        // A key's selectivity is one over its distinct values: its table's rows.
        const double selectivity = r.value(1).toDouble();
        // A selectivity of 0.001 gives 1000 rows. A null from the outer joins reads as 0 and gives
        // 0, without dividing.
        const qint64 estimate = selectivity > 0 ? qint64(std::llround(1.0 / selectivity)) : 0;
        out.insert(r.value(0).toString().toUpper(), estimate);
    }
    return out;
}

ServiceProgress::IndexTables ServiceProgress::indexTables(Attachment &db)
{
    IndexTables out;
    const std::vector<QVariantList> rows = inTransaction(db, TransactionOptions::readOnlyCommitted(), [&](Transaction &tr) {
        return queryRows(db, tr,
                         QStringLiteral("SELECT TRIM(RDB$INDEX_NAME), TRIM(RDB$RELATION_NAME) FROM RDB$INDICES"
                                        " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    });
    for (const QVariantList &r : rows)
        out.insert(r.value(0).toString().toUpper(), r.value(1).toString().toUpper());
    return out;
}

} // namespace fb
