#pragma once
#include <QString>
#include <QStringList>

// Right-to-left messages carry numbers, dates and paths that must read left
// to right: a minus sign stays on the number's left, a path keeps the order
// of its folders. Each such run is wrapped in a left-to-right isolate
// (U+2066 ... U+2069); the rest of the text is left as it is.
QString IsolateLeftToRightRuns(const QString &text);

// One value (a path, a number) as a left-to-right isolate.
QString LeftToRightIsolate(const QString &value);

// The same text with every isolated path kept on one line: a word-wrapping
// label would otherwise break it after a '-' or a '/'. Numbers and dates are
// left as they are (they never break there).
QString KeepIsolatedPathsWhole(const QString &text);

// The isolated paths of a text (without their isolate marks), in order.
QStringList IsolatedPaths(const QString &text);
