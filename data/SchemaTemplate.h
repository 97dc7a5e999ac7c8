#pragma once
// Reading table definitions out of a database's own metadata (RDB$ tables)
// and re-creating a missing table or column from them. The source is the
// schema template System.gdb beside the program; every identifier that goes
// into the generated statements comes from that metadata and is checked to be
// a plain name.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace fb {
class Attachment;
class Transaction;
}

namespace schema {

struct ColumnDef {
    QString name;
    QString type;          // "INTEGER", "CHAR(60)", "NUMERIC(18,2)", "BLOB SUB_TYPE 0 SEGMENT SIZE 80" ...
    QString defaultSource; // "DEFAULT 'N'" or empty
    bool notNull = false;
};

struct ForeignKeyDef {
    QString name;          // empty for a system-generated name
    QStringList columns;
    QString refTable;
    QStringList refColumns;
    QString updateRule;    // "CASCADE", "SET NULL", "SET DEFAULT" or empty (no action)
    QString deleteRule;
};

struct IndexDef {
    QString name;
    QStringList columns;
    bool unique = false;
    bool descending = false;
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QString primaryKeyName;   // empty for a system-generated name
    QString primaryKeyIndex;  // index name when it differs from the constraint's
    QStringList primaryKey;
    QList<IndexDef> uniqueConstraints; // name + columns
    QList<ForeignKeyDef> foreignKeys;
    QStringList checks;       // "CHECK (...)" texts, each with its constraint name in front when named
    QList<IndexDef> indices;  // plain indices, not behind a constraint

    std::optional<ColumnDef> column(const QString &name) const;
};

// Whether a table or view of that name exists (names compared in upper case).
bool relationExists(fb::Attachment &db, fb::Transaction &tr, const QString &name);
// The columns of a table in position order; empty when there is no such table.
QStringList relationColumns(fb::Attachment &db, fb::Transaction &tr, const QString &name);

// The definition of a table as the database holds it; nullopt when the
// database has no such table. Throws fb::DbError on a metadata name that is
// not a plain identifier or a column type this reader does not know.
std::optional<TableDef> readTableDef(fb::Attachment &db, const QString &table);

// "NAME TYPE [DEFAULT ...] [NOT NULL]".
QString columnClause(const ColumnDef &c, bool withNotNull = true);
// The statements that create the table with its keys, checks and indices;
// foreign keys only towards tables listed in `existingTables` (upper case) or
// towards the table itself.
QStringList createStatements(const TableDef &t, const QSet<QString> &existingTables);

// Creates `table` in `target` as `source` defines it; each statement is
// committed on its own. Returns false (creating nothing) when the source
// has no such table. Throws fb::DbError when a statement fails.
bool createTableFrom(fb::Attachment &target, fb::Attachment &source, const QString &table);

// Adds `column` of `table` to `target` as `source` defines it. A NOT NULL
// column without a default cannot be added to a table that holds rows; it is
// then added without NOT NULL so that the table opens. Returns false when the
// source does not define that column. Throws fb::DbError when the addition fails.
bool addColumnFrom(fb::Attachment &target, fb::Attachment &source, const QString &table, const QString &column);

// Makes `view` of `target` again with the definition `source` holds when the
// two differ in their columns' names or types (the view of an older schema).
// Returns true when it did. Throws fb::DbError when that fails (for example
// while another connection uses the view).
bool renewViewFrom(fb::Attachment &target, fb::Attachment &source, const QString &view);

} // namespace schema
