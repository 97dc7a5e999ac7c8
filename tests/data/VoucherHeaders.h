#pragma once
// A voucher header straight into SANAD_M (serial and reference number come
// from the triggers), for tests that need vouchers of a year.
#include "data/DataModule.h"

namespace testsupport {

inline void addVoucherHeader(DataModule &dm, int code, int year, int dat)
{
    dm.FreeQuery.ExecSQL(QStringLiteral("INSERT INTO SANAD_M (CODE, COMP, FYEAR, SHOM, DAT, ATTR, FTYPE, USRA) "
                                     "VALUES (?, 1, ?, 0, ?, 'تنظيم', 'سند معمولي', 1)"),
                      {code, year, dat});
}

} // namespace testsupport
