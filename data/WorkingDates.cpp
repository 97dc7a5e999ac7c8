#include "data/WorkingDates.h"

void TWorkingDates::clear()
{
    CDay = FDay = TDay = SDay = PersonType = C2Day = MCod = CNo = 0;
    notify();
}
