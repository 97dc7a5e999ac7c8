#pragma once
#include "accounts/LinkList.h"

#include <QString>

// Searching names by a piece of typed text. The text is taken literally
// (no wildcard: "%", "_" and quotes are ordinary characters) and the Arabic
// and Persian forms of yeh (ي ی) and kaf (ك ک) count as one letter, so a
// name typed with either form is found whichever form the user types.
namespace namematch {

// The text with the Arabic forms of yeh and kaf written as the Persian ones.
QString foldLetters(const QString &text);

// "<column> contains <typed>" as a condition with its values; an empty text
// matches every row. The column is a name of the program's own lists
// ("NAME", "Koll.Name"); anything else is refused (fb::DbError).
BoundCondition contains(const QString &column, const QString &typed);

} // namespace namematch
