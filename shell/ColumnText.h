#pragma once
// Text as a text column holds it. The database counts a column's length in
// characters (Unicode code points), while a QString counts UTF-16 units: a
// letter outside the basic plane (an emoji, say) is two units but one
// character. Boxes, cells and the data layer measure and cut with these.
#include <QString>

namespace ColumnText {

// The characters of `text` as a column counts them.
qsizetype length(const QString &text);
// The first `characters` characters of `text`, never half of a pair.
QString left(const QString &text, qsizetype characters);
// `text` without the control characters a column must not keep (NUL and the
// others), save tab and line breaks; direction marks and the zero-width
// non-joiner are format characters, not controls, and stay.
QString storable(const QString &text);
// The hint beside a box or cell whose column is full: how long the column
// is, and how many characters at the end of what was typed or pasted were
// not taken (none: only the length).
QString lengthHint(int columnLength, qsizetype charactersNotTaken);

} // namespace ColumnText
