#pragma once
#include <QObject>

// The one-record in-memory table of working dates (TD). Never stored. Dates
// are integers yyyymmdd, 0 = none. Windows write the fields directly and call
// notify() so that bound controls follow.
class WorkingDates : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    int CDay = 0;       // the working date
    int FDay = 0;       // period start: the fiscal year's, then the last period chosen
    int TDay = 0;       // period end
    int SDay = 0;       // the fiscal year's end or the working date, whichever is earlier
    int PersonType = 0; // voucher-group filter of the statements, 0 = none
    int C2Day = 0;      // date of the voucher merge tool
    int MCod = 0;       // kept for the detail-accounts window
    int CNo = 0;

    void clear();
    void notify() { emit changed(); }

signals:
    void changed();
};
