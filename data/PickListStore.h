#pragma once
#include <QString>
#include <QStringList>

namespace fb { class Attachment; }

// Description pick lists (SHRHSETTINGS) and the words excluded from the
// repeated-text warning (RPTWORDS). Every write takes effect at once.
namespace picklists {

// The items of the list stored under the key; empty when there is none.
QStringList load(fb::Attachment &db, const QString &key);
// Stores the items in order, one per line: the row of the key is updated,
// or added when missing. The key is cut to the column's 30 characters.
void save(fb::Attachment &db, const QString &key, const QStringList &items);

// Whether the word is excluded from the check for the table.
bool isExcluded(fb::Attachment &db, const QString &table, const QString &word);
// Adds the exclusion (table cut to 15, word to 25 characters); an existing
// one is kept.
void exclude(fb::Attachment &db, const QString &table, const QString &word);

} // namespace picklists
