#pragma once
// The indexes of the company schema script, made again where a company lacks
// them: a company made before an index joined the script gets it when it is
// next opened, without waiting for a version upgrade.
#include <QString>
#include <QStringList>
#include <vector>

namespace fb {
class Attachment;
}

namespace ScriptIndexes {

struct IndexStatement {
    QString name;  // upper case
    QString table; // upper case
    QString sql;   // the CREATE ... INDEX statement as the script writes it
};

// The CREATE [UNIQUE] [ASC|DESC] INDEX statements of a schema script; empty
// when the file cannot be read.
std::vector<IndexStatement> fromScript(const QString &scriptPath);

// Creates the script's indexes that the database lacks (on tables it has),
// each in its own committed transaction; one that cannot be made now (the
// table busy, duplicate keys for a unique index) is skipped and tried at the
// next opening. Returns the names created.
QStringList createMissing(fb::Attachment &db, const QString &scriptPath);

} // namespace ScriptIndexes
