/*
 * Zeroes the whole record before a single notification, so listeners find it cleared.
 */
#include "data/WorkingDates.h"

void WorkingDates::clear()
{
    CDay = FDay = TDay = SDay = PersonType = C2Day = MCod = CNo = 0;
    notify();
}
