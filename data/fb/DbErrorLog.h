#pragma once
#include "data/fb/DbError.h"

namespace fb {

// Writes a database error the user is shown into the database log (category
// "pelmaraan.database"): the engine's code, SQLCODE and SQLSTATE, its text,
// what was running, and `shownAs` (the message the user saw) when given.
// Quoted passwords in statement texts are masked. A refusal of the
// installation settings is no engine error: it goes to "pelmaraan.session"
// as what it is.
void logDbError(const DbError &e, const QString &shownAs = {});
// The text with the literal after every PASSWORD (any letter case) replaced by '***'.
QString withoutPasswords(const QString &text);

} // namespace fb
