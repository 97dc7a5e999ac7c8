#pragma once
// Which columns of the voucher row grid may show: the sub-subsidiary column
// only with its level, the detail column only with the detail level, the
// currency columns only with the currency system.
#include <QSet>
#include <QString>

QSet<QString> lockedRowColumns(bool tcodLevel, bool bcodLevel, bool currency);
