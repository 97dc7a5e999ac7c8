#pragma once
// Which columns of the voucher row grid may show: the sub-subsidiary column
// only with its level, the detail column only with the detail level, the
// currency columns only with the currency system.
#include "data/fb/Statement.h"

#include <QSet>
#include <QString>

QSet<QString> lockedRowColumns(bool tcodLevel, bool bcodLevel, bool currency);

// Zeros a numeric-keypad key types in a row-grid column: "*" three and "/"
// two in the amount columns and in columns of 32-bit integer or floating
// fields; none elsewhere (a code of a small integer, a text) or for another key.
int keypadZeros(const QString &field, fb::ColumnType type, int key);
