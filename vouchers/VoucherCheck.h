#pragma once
// The voucher check: walks the login year's vouchers up to a date in serial
// order, tests every row against the chart's entry rules, every header against
// its rows, the fiscal year and the serial sequence, and lists each defect as
// one line. It reads only: no transaction of the update kind, no lock.
//
// The chart's rules are read once into memory and the vouchers and their rows
// are read in two parallel streams ordered by serial, so a year of a hundred
// thousand vouchers costs two queries, not one per voucher.
#include "data/voucher/VoucherEnvironment.h"
#include "vouchers/VoucherKinds.h"

#include <QString>
#include <functional>
#include <vector>

class VoucherCheck {
public:
    struct Options {
        int endDate = 0;               // the range ends here (the working date TD.TDay)
        bool recheckConfirmed = true;  // CheckConfirm: confirmed and final vouchers again
        bool openingLinks = true;      // CB_Control_Eft: account links of opening vouchers
        bool closingLinks = true;      // CB_Control_Ekh: account links of closing vouchers
        bool decimals = true;          // CB_AAshar: amounts with a fraction
        VoucherKinds kinds;
        QString tcodLabel = QStringLiteral("جزءمعين");   // the row grid's captions
        QString bcodLabel = QStringLiteral("کدتفصيلي");
    };

    // One line of the error table: the voucher's CODE, the SRT of the row
    // (0 for a line about the header) and the message.
    struct ErrorLine {
        int code = 0;
        int radif = 0;
        QString text;
    };

    struct Result {
        std::vector<ErrorLine> lines; // header lines first, then row lines by SRT
        int checked = 0;              // vouchers examined
        bool cancelled = false;
        QString failure;              // a database error ended the run
        bool temporaryInRange = false;
        bool ranToEnd() const { return !cancelled && failure.isEmpty(); }
    };

    // What ends the run, shown by the window.
    struct Verdict {
        QString text;
        int kind = 1;                 // message kind
        bool offerList = false;       // ask to show the error list
        bool enableConfirm = false;   // the confirm button may be enabled
    };
    static Verdict verdictOf(const Result &result, bool canManage);

    explicit VoucherCheck(voucher::VoucherEnvironment &env);

    // Called after each voucher with its serial; false stops the run (cancel).
    std::function<bool(qint64 shom)> progress;

    // "لطفا تاريخ را وارد نمائيد" / "تاريخ وارد شده صحيح نيست" come first (VoucherConfirmation::dateRefusal).
    Result run(const Options &options);

private:
    voucher::VoucherEnvironment &m_env;
};
