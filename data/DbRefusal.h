#pragma once
// What kind of refusal a database error is, decided by Firebird status codes
// and the data layer's own error kinds, with the names the error carries.
// Every translation of database errors into Persian messages starts here;
// English message texts are never compared.
#include <QString>
#include <QStringList>

namespace fb {
class Attachment;
class DbError;
}

enum class RefusalKind {
    Other,              // none of the below
    UniqueKey,          // PRIMARY KEY or UNIQUE constraint violated
    DuplicateValue,     // unique index (without a constraint) violated
    ForeignKeyTarget,   // the value refers to a row that does not exist
    ReferencedByOthers, // the row is still used by rows of another table
    Check,              // CHECK constraint violated
    Exception,          // a user exception raised by a trigger or procedure
    Required,           // NOT NULL column, or a required field, left empty
    RecordGone,         // the row was deleted (or its key changed) by another user
    ChangedByOther,     // another transaction holds or changed the row
    EmptyDataset,       // delete or edit asked of a dataset without rows
    TooLong,            // a text longer than its column
    ConnectionLost,     // the server or the database file is out of reach
    DamagedFile,        // the engine cannot read the database file
    WriteRefused,       // the database file, or its folder, may not be written
};

struct DbRefusal {
    RefusalKind kind = RefusalKind::Other;
    QString table;            // table named by the error (for a foreign key: the referencing table)
    QString column;           // column left empty (Required)
    QString constraint;       // constraint name (UniqueKey, ForeignKey*, Check)
    QString index;            // index name (DuplicateValue)
    QString exceptionName;    // Exception
    QString exceptionMessage; // Exception
    int limit = 0;            // TooLong: the column's length, 0 when not told
    QString file;             // WriteRefused: the database file
};

DbRefusal ClassifyDbError(const fb::DbError &e);

// Names behind a constraint, read from the database's metadata: the
// constrained columns and, for a foreign key, the referenced table. Empty
// when the constraint is unknown; never throws.
struct ConstraintColumns {
    QStringList columns;
    QString refTable;
};
ConstraintColumns ConstraintColumnsOf(fb::Attachment &db, const QString &constraint);
