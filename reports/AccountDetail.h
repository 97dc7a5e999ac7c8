#pragma once
// The voucher rows behind a figure of a report: one line per voucher row of
// the voucher view (its selection is written over the view's columns under
// the alias "vs"), in fiscal year, serial and row order, with the running
// balance, the running currency balance and the running quantity.
#include "accounts/LinkList.h"
#include "data/fb/Decimal.h"
#include "shell/Money.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

namespace fb {
class Attachment;
}

struct AccountDetailLine {
    int fyear = 0;
    qint64 shom = 0;
    int code = 0;
    qint64 satf = 0;
    int dat = 0;
    int kcod = 0;
    int mcod = 0;
    qint64 tcod = 0;
    qint64 bcod = 0;
    QString shrh;
    Money bedh, best, mandeh;
    fb::Decimal vale, mandVale; // quantities, three decimals
    QString pcod;
    int pdat = 0;
    int srt = 0;
    QString mShrh, attr, grpdfName, grupName, kollName, kollFtype, moinName, tfslName, personName;
    int typz = 0;
    QString arzName;
    Money bedz, besz, mandehZ;
};

// What a report hands the detail view.
struct AccountDetailRequest {
    QString view = QStringLiteral("V_SANAD"); // V_SANAD, V_SANAD2 or V_SANAD3
    BoundCondition selection;                // over the alias "vs"
    bool allYears = false;
    bool currencyColumns = false;            // the currency columns are shown
    QString sumFormat = QStringLiteral(" ###,###,###,###,### ");
    QString balanceFormat = QStringLiteral(" ###,###,###,###,### ; (###,###,###,###,###) ; ");
    // The accounts the rows were chosen by (the account review's path: level,
    // codes, description), printed in the page header.
    QList<QStringList> criteria;
};

struct AccountDetailTotals {
    Money bedh, best, bedz, besz;
    fb::Decimal vale{0, 3};
};

class AccountDetail {
public:
    // Polled every 500 lines of the running columns; false stops them.
    using KeepGoing = std::function<bool()>;
    enum class Outcome { Done, Cancelled };

    // Reads every line, then writes the running columns. A cancel leaves the
    // later lines at 0 and the totals as they were.
    Outcome fill(fb::Attachment &db, const AccountDetailRequest &request, const KeepGoing &keepGoing = {});
    // The running balances again over the lines in `order` (indexes into
    // lines(), e.g. the grid's sorted and filtered rows); the quantity stays.
    void recomputeRunning(const std::vector<int> &order);
    // Sums over the lines in `order`.
    AccountDetailTotals totalsOf(const std::vector<int> &order) const;

    const std::vector<AccountDetailLine> &lines() const { return m_lines; }
    std::vector<AccountDetailLine> &lines() { return m_lines; }
    const AccountDetailTotals &totals() const { return m_totals; }
    const AccountDetailRequest &request() const { return m_request; }

    // The statement and, into `params`, its values (the company's one-year
    // limit last when it is set).
    static QString selectSql(const AccountDetailRequest &request, std::optional<qint64> activeYear,
                             QVariantList *params);

private:
    std::vector<AccountDetailLine> m_lines;
    AccountDetailTotals m_totals;
    AccountDetailRequest m_request;
};
