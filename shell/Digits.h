#pragma once
#include <QString>

// Typed text may carry Persian (U+06F0..U+06F9) or Arabic-Indic (U+0660..U+0669)
// digits; the readers of numbers and dates see them as the Latin digits.
QString ToLatinDigits(const QString &text);
