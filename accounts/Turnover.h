#pragma once
// The turnover of one account: the debit and credit sums of its voucher rows
// in the login year, over all rows or a date range, and the balance.
#include "accounts/AccountTree.h"
#include "shell/Money.h"

#include <QString>
#include <QVariantList>
#include <optional>

namespace fb {
class Attachment;
}

// Which voucher rows: a condition on V_SANAD with its values, and the
// caption of the turnover box ("كل : " + name...).
struct TurnoverQuery {
    QString condition;
    QVariantList params;
    QString caption;
};

// The codes of one account at its level (the node's codes for the tree).
struct AccountRef {
    AccountNode::Level level = AccountNode::General;
    int dcod = 0;
    int gcod = 0;
    int kcod = 0;
    int mcod = 0;
    qint64 tcod = 0;
    QString name;
};

struct TurnoverSums {
    Money debit;
    Money credit;
    Money balance() const { return debit - credit; }
    // "بدهكار" above 0, "بستانكار" below 0, empty at 0.
    QString kindText() const;
};

namespace turnover {

// Rows of one account of the chart in the given year. From a page of the
// chart window temporary vouchers are left out and a head group is called
// "نوع"; from the tree they count and it is "سرگروه".
TurnoverQuery forAccount(const AccountRef &a, int year, bool fromPage);
// Rows naming the detail account at the first detail level.
TurnoverQuery forDetailAccount(qint64 code, const QString &name, int year);

// Sums of the rows, within [from, to] when a range is given.
TurnoverSums compute(fb::Attachment &db, const TurnoverQuery &q,
                     std::optional<std::pair<int, int>> range = std::nullopt);

// "###,###,###,###; ; ": thousands separators, a zero shows blank.
QString amountText(Money m);

} // namespace turnover
