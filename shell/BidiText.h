#pragma once
#include <QString>

// Right-to-left messages carry numbers, dates and paths that must read left
// to right: a minus sign stays on the number's left, a path keeps the order
// of its folders. Each such run is wrapped in a left-to-right isolate
// (U+2066 ... U+2069); the rest of the text is left as it is.
QString IsolateLeftToRightRuns(const QString &text);

// One value (a path, a number) as a left-to-right isolate.
QString LeftToRightIsolate(const QString &value);
