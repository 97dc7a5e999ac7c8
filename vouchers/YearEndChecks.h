#pragma once
// The refusals the year-end vouchers share: a locked fiscal year, a voucher
// pending in the data module, a date outside the fiscal year. Each gives the
// message to show, or an empty text.
#include <QString>
#include <exception>

class DataModule;

namespace yearend {

// Rights nodes (and help contexts) of the three commands.
constexpr int OpeningVoucherNode = 1381;
constexpr int TemporaryClosingNode = 1382;
constexpr int ClosingVoucherNode = 1383;

// The menu item's right (its node's view bit) is what lets a user reach a
// command; the command itself refuses only a locked login year (in the
// session or, since the login, in SAL_MALI): nothing may be written into it.
QString lockedYearRefusal(DataModule &dm);

// A voucher is being entered or edited in the data module's voucher tables:
// it must be saved or dropped before a generated voucher takes its place.
QString pendingVoucherRefusal(DataModule &dm);

// The start and end dates of a fiscal year (0, 0 when it has no row).
struct YearDates {
    int start = 0;
    int end = 0;
};
YearDates yearDates(DataModule &dm, int year);

// "the voucher date is outside the fiscal year" when `date` is; `spacing` is
// the blanks around the year, as each window writes the message.
QString dateOutsideYearRefusal(DataModule &dm, int date, int year, const QString &spacing);

// "the voucher of `kind` of `year` has been issued already" (kind: the
// voucher kind, "سند افتتاحيه" or "سند اختتاميه").
QString alreadyIssuedRefusal(const QString &kind, int year);
// What a generated voucher was made from changed before its save (another
// workstation saved a voucher on its accounts meanwhile): issue it again.
QString balancesChangedRefusal();

// The message of an exception that reached a command's edge.
QString failureText(const std::exception &e);

// Shows an error or a notice through the shared message dialog.
void showError(const QString &text);
// Shows a refusal; false (nothing shown) when `refusal` is empty.
bool showRefusal(const QString &refusal);
void showNotice(const QString &text);
bool isSilentAbort(const std::exception &e);

// Runs a command's work: a silent abort (its message already shown) or any
// other failure (shown here) ends it with `refused`.
template <typename Outcome, typename Work>
Outcome atCommandEdge(Outcome refused, Work &&work)
{
    try {
        return work();
    } catch (const std::exception &e) {
        if (!isSilentAbort(e))
            showError(failureText(e));
    } catch (...) {
    }
    return refused;
}

} // namespace yearend
