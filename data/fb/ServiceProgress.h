#pragma once
#include <QHash>
#include <QString>

namespace fb {

class Attachment;

// A line of the backup and restore services without its "gbak:" and the
// indent of its level.
QString serviceLineBody(const QString &line);

// How far a backup or a restore has come, read from the service's output
// (the engine prints a line per table it starts and one per so many records,
// see ServiceManager's progress interval) and counted against the rows each
// table is known to hold:
//   backup:  "writing data for table X", then "N records written";
//   restore: the metadata first (a twentieth of the way, up to "committing
//            metadata"), then "restoring data for table X", "N records
//            restored", then the indexes, every one built after all the data
//            ("activating and creating deferred index X").
// A table weighs one step plus its rows (an estimate: a table's count is not
// passed beyond it); so does the building of each of its indexes. Without
// estimates every table weighs the same; a restore without a list of tables
// counts those its metadata lines name.
// The fraction never goes back and stays below 1 until finish().
class ServiceProgress {
public:
    enum class Kind { Backup, Restore };
    using RowEstimates = QHash<QString, qint64>; // table name (upper case) -> rows
    using IndexTables = QHash<QString, QString>; // index name (upper case) -> its table

    // What a database holds: the measure of its backup or of a restore of it.
    struct Measure {
        RowEstimates tables;
        IndexTables indexes;
    };

    ServiceProgress(Kind kind, RowEstimates tables, IndexTables indexes = {});
    ServiceProgress(Kind kind, const Measure &measure) : ServiceProgress(kind, measure.tables, measure.indexes) {}

    // Takes one output line; true when the fraction rose.
    bool take(const QString &line);
    void finish() { finished_ = true; }

    double fraction() const;
    int value(int maximum) const { return int(fraction() * maximum + 0.5); }

    // The tables of a database (no views) with the rows their primary keys'
    // statistics give (0 without a key or statistics). Reads the catalogue only.
    static RowEstimates estimateRows(Attachment &db);
    // The user indexes of a database with their tables.
    static IndexTables indexTables(Attachment &db);

private:
    double measured() const;
    qint64 weight(const QString &table) const { return 1 + tables_.value(table, 0); }
    void closeCurrent();

    Kind kind_;
    RowEstimates tables_;
    IndexTables indexes_;
    qint64 total_ = 0;       // sum of the weights of tables_
    qint64 done_ = 0;        // weights of the tables finished
    QString current_;        // the table being copied
    QString currentIndex_;   // restore: the index being built
    qint64 currentRows_ = 0; // its records so far
    int tablesNamed_ = 0;    // restore without estimates: tables of the metadata (views left out)
    int tablesStarted_ = 0;
    bool metadataDone_ = false;
    bool finished_ = false;
    double shown_ = 0;
};

} // namespace fb
