#pragma once
// Confirming, finalising and reverting vouchers of the login fiscal year.
//
// The bulk operations (confirm the drafts up to a date, finalise every voucher
// up to a date, return the confirmed vouchers from a date on to draft) each run
// as one VoucherBulkChange: whole or nothing, under the year's voucher lock.
// The one-voucher commands change the data module's current header and save it
// through the voucher save, whose rules, transaction and lock apply.
//
// Questions are the window's; these functions only refuse or act.
#include "shell/Money.h"
#include "vouchers/VoucherBulkChange.h"
#include "vouchers/VoucherKinds.h"

#include <QString>
#include <functional>
#include <vector>

namespace fb {
class Dataset;
}
namespace voucher {
class VoucherHeaderRules;
}

class VoucherConfirmation {
public:
    explicit VoucherConfirmation(voucher::VoucherEnvironment &env);

    // "لطفا تاريخ را وارد نمائيد" (0), "تاريخ وارد شده صحيح نيست" (not a date), or empty.
    static QString dateRefusal(int date);

    // Probes of the login year.
    bool temporaryUpTo(int date) const; // a temporary voucher dated up to the date
    bool draftsUpTo(int date) const;    // a draft dated up to the date
    bool finalFrom(int date) const;     // a final voucher dated from the date on
    int lastDateIn(const QString &state) const; // largest DAT of the year's vouchers in that state; 0 when none
    int lastDate() const;                       // largest DAT of the year's vouchers; 0 when none

    // The bulk operations. Done carries the closing notice (kind 1).
    VoucherToolOutcome confirmUpTo(int date, const VoucherKinds &kinds);
    // passOverDrafts: the list window's "confirm all" was given, so drafts
    // become final with the rest; otherwise drafts in the range refuse.
    VoucherToolOutcome finaliseUpTo(int date, bool passOverDrafts);
    VoucherToolOutcome revertFrom(int date, const VoucherKinds &kinds);

    // The list of unconfirmed vouchers: the year's drafts dated up to the date.
    struct ListedVoucher {
        int code = 0;
        qint64 shom = 0;
        int date = 0;
        QString description, state, kind;
        Money debit, credit;
    };
    std::vector<ListedVoucher> draftsListUpTo(int date) const;

    // One voucher: the header table's current voucher gets the state and is
    // saved through the voucher save `save` (while it is being edited only its
    // state is set, saved with the user's own post). True when the state is
    // stored or pending in the edit; false when the save refused or failed (it
    // showed why, and the header stays as the save left it).
    enum class ConfirmingUser { Set, Clear, Keep };
    bool setStateOfCurrent(fb::Dataset &header, voucher::VoucherHeaderRules &save, const QString &state,
                           ConfirmingUser user);

    // The refusal of a user without the management right (empty with it).
    QString rightsRefusal() const;

    // The voucher named in a refusal: "سند 12 با کد مطلق 345".
    static QString voucherName(qint64 shom, qint64 code);

    // Test seam: runs inside each bulk change just before its commit.
    std::function<void()> beforeCommit;

private:
    int year() const;
    VoucherToolOutcome runBulk(const std::function<void(fb::Transaction &)> &work, const QString &notice);
    // The first temporary voucher dated in [from, to] whose rows do not balance,
    // named for the refusal; empty when none.
    QString unbalancedTemporary(fb::Transaction &tr, int from, int to) const;

    voucher::VoucherEnvironment &m_env;
};
