#pragma once
// The selection of voucher rows every report window shares: the range of
// vouchers (all, by date, by voucher serial), the range grid of codes, the
// voucher states, all years or the login year, the opening and closing
// voucher rules and the detail-account access level. The window reads its
// controls into a ReportChoice; build() turns it into the period condition
// (rows inside the range) and the prior condition (rows before it) over the
// voucher view under the alias "vs". Every value is a bound parameter.
#include "accounts/DetailRules.h"
#include "accounts/LinkList.h"

#include <QString>
#include <array>
#include <optional>

namespace fb {
class Attachment;
}

enum class ReportRangeKind { All = 0, ByDate = 1, ByNumber = 2 };

// Rows 1..7 of the range grid, in order.
enum class RangeGridRow { Group = 0, General, Subsidiary, SubSubsidiary, Detail, VoucherGroup, DetailKind };
constexpr int RangeGridRows = 7;
// Columns 1..3 of the range grid: lower bound, upper bound, leading digits.
enum class RangeGridColumn { From = 0, To, StartsWith };

struct ReportChoice {
    ReportRangeKind range = ReportRangeKind::All;
    int fromDate = 0; // TD.FDay, 0 = not set
    int toDate = 0;   // TD.TDay
    QString fromNumber; // R_F as typed
    QString toNumber;   // R_T
    // The state list: final, confirmed, draft.
    bool finalVouchers = true;
    bool confirmedVouchers = true;
    bool draftVouchers = true;
    bool allYears = false;
    int loginYear = 0;
    bool openingVoucher = true;        // CB_Eft
    bool closingVoucher = true;        // CB_Ekt
    bool openingBeforePeriod = false;  // openingBeforePeriodCheck (eight and twelve columns only)
    // Cells of rows 1..7, columns 1..3 of the range grid as typed.
    std::array<std::array<QString, 3>, RangeGridRows> grid;
    // Column 4 of the range grid, where the window has it: the code is one of
    // these comma-separated values (cleaned with cleanValueList()).
    std::array<QString, RangeGridRows> lists;
    // The voucher-group and detail-kind rows compare their cells as text.
    bool kindRowsAsText = false;
    detailrules::SecurityFilter detailAccess;

    QString &cell(RangeGridRow r, RangeGridColumn c) { return grid[size_t(r)][size_t(c)]; }
};

// The first and last fiscal year of the vouchers in range (the opening and
// closing voucher rules with all years); 0 when no voucher qualifies.
struct ReportYears {
    int first = 0;
    int last = 0;
};

// The first and last voucher of a year's range as the printed page header
// shows it: serials (empty when no voucher qualifies) and dates (0 then).
struct VoucherSpan {
    std::optional<qint64> firstNumber;
    std::optional<qint64> lastNumber;
    int firstDate = 0;
    int lastDate = 0;
};

struct ReportConditions {
    BoundCondition period;
    BoundCondition prior;
};

namespace reportframe {

inline const QString OpeningVoucher = QStringLiteral("سند افتتاحيه");
inline const QString ClosingVoucher = QStringLiteral("سند اختتاميه");

// The Persian message for a choice that cannot be reported (a period or a
// number range that ends before it starts, a voucher number or a range-grid
// cell that is not a number); empty when the choice is sound.
QString checkChoice(const ReportChoice &choice);

// Whether build() needs the first and last years (the opening or closing
// voucher rule with all years).
bool needsYears(const ReportChoice &choice);
// Reads them from the voucher headers.
ReportYears readYears(fb::Attachment &db, const ReportChoice &choice);

// The serials and dates of a year's vouchers: all of them, those between two
// dates (serials only), or those between two serials (dates only).
VoucherSpan yearSpan(fb::Attachment &db, int year);
VoucherSpan spanBetweenDates(fb::Attachment &db, int year, int fromDate, int toDate);
VoucherSpan spanBetweenNumbers(fb::Attachment &db, int year, qint64 fromNumber, qint64 toNumber);

// A condition narrowed to one voucher group (GSND); group 0 leaves it as it is.
BoundCondition withVoucherGroup(const BoundCondition &condition, int voucherGroup);

// A comma-separated list with runs of commas made one and no comma at
// either end.
QString cleanValueList(const QString &list);

// The two conditions. Call checkChoice() first.
ReportConditions build(const ReportChoice &choice, const ReportYears &years = {});

} // namespace reportframe
