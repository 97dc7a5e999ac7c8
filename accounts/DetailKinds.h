#pragma once
#include "accounts/LinkList.h"

#include <QList>
#include <QString>
#include <optional>

namespace fb { class Attachment; }

// Kinds of detail accounts and their members: the BLNK rows (CODE, PTYP)
// that make a detail account a member of a kind, the check of a member
// against an account's kind list, the proposal of a new detail code and the
// items of the kind check lists.
namespace detailkinds {

// The kinds a detail account belongs to, of the kinds that exist, by code.
QList<int> kindsOf(fb::Attachment &db, qint64 code);
// Makes the account a member of exactly these kinds (its rows are
// rewritten in one transaction, committed at once).
void writeKinds(fb::Attachment &db, qint64 code, const QList<int> &kinds);
// Whether the detail account belongs to one of the listed kinds; false for
// a list without kinds.
bool belongsTo(fb::Attachment &db, qint64 code, const LinkList &kinds);

// The next code of a kind's member: the highest code of the kind plus one,
// or, when that code is taken by any detail account, the highest code of
// all plus one. None for a kind without members (its first member's code is
// typed).
std::optional<qint64> proposeDetailCode(fb::Attachment &db, int kind);

// Check-list items. The chart window shows a kind as its code in two
// characters, a point and its name ("04.بانکها"); the detail window as its
// code padded to three characters ("7  .بانکها").
QString chartKindItem(int code, const QString &name);
QString detailKindItem(int code, const QString &name);
// The kind code at the start of an item (2 or 3 characters); 0 when none.
int kindOfItem(const QString &item, int width);

} // namespace detailkinds
