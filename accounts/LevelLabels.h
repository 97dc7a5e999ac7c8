#pragma once
#include <QString>

// The title of an optional level (ACCLEVEL.LABEL of row `code`: 0 the
// sub-subsidiary level, 1..3 the detail levels); `fallback` when the row or
// the company database is missing.
QString levelLabel(int code, const QString &fallback = {});
