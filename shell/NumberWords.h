#pragma once
// Amounts spelled in Persian words for printed totals:
// 1,250.5 -> "يك هزار و دويست و پنجاه و پنجاه صدم".
#include "shell/Money.h"

#include <QString>

// The whole part (truncated toward zero) in words, then " و " and the
// hundredths in words with " صدم" when there are any. The hundredths are the
// fraction times 100 rounded half to even, so 2.999 reads "... و يكصد صدم".
// A negative amount starts with "منفي" (also when its whole part is 0).
// Not a finite number, or a whole part beyond eighteen digits: empty text.
QString NumberToWords(double amount);
// The same for an exact amount: the hundredths are its own two decimals.
QString NumberToWords(const Money &amount);
