#pragma once
#include <QString>

namespace fb {
class Attachment;
}

// Whether a database is a company database of this program. The program
// writes only into those (repairs of missing tables and columns, the upgrade,
// the login's first supervisor); any other database is left exactly as it is.
enum class CompanyDatabaseKind {
    Current, // this program's tables with the schema version column
    Older,   // this program's tables of an older schema (no version column): the upgrade takes it
    Foreign, // not this program's: another application's database
};

// Reads the system tables only. Throws fb::DbError when they cannot be read.
CompanyDatabaseKind RecogniseCompanyDatabase(fb::Attachment &db);

// What a database that is not a company database gets.
QString NotACompanyDatabaseMessage();
