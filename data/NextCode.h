#pragma once
#include <QString>

namespace fb { class Attachment; class Transaction; }

// The next free code of a small table: the largest value of the column plus
// one, 1 for a table without rows. Both names come from the program's own
// lists; a name that is not a plain identifier is refused (DbError).
int nextFreeCode(fb::Attachment &db, fb::Transaction &tr, const QString &table, const QString &field);
// The same in a read transaction of its own.
int nextFreeCode(fb::Attachment &db, const QString &table, const QString &field);
