#pragma once
// The voucher rows as the voucher view shows them, for queries that filter
// (and sum) them before any name is joined: the row table joined to its
// header, plus the general account (and its group) or the row's detail
// account only when a condition names GRUP (GRUPDEF) or PERSON_<column>. Conditions are written over the
// view under the alias `vs`. The view's one-year limit of the company
// (COMPANY.ACTIVEYEAR) is read once and becomes a bound condition.
#include <QString>
#include <QVariantList>
#include <optional>

namespace fb {
class Attachment;
class Transaction;
}

namespace results {

// Which table the engine reads first.
enum class RowSourceOrder {
    // Its own choice: for a year's or a period's sums, the headers by date.
    Engine,
    // The rows by the account index, each joined to its header by key: for
    // one account's rows (detail views, ledgers), which would otherwise be
    // found by walking every header of the year. Only when the condition
    // names the general account (KCOD); else as Engine.
    RowsByAccount,
};

// "(SELECT ... FROM SANAD_D D JOIN SANAD_M M ...) vs" for a condition (the
// GRUP column when `withGroup`, the account type GRUPDEF when `withAccountType`;
// with `withNames` also the view's RSIGN and its KOLL_NAME, MOIN_NAME,
// TFSL_NAME and PERSON_NAME, each name joined to the row by its key).
QString voucherRowSource(const QString &condition, bool withGroup, bool withAccountType = false,
                         RowSourceOrder order = RowSourceOrder::Engine, bool withNames = false);

// True when the condition names the general account of the rows (vs.KCOD).
bool conditionNamesAccount(const QString &condition);

// The share of a fiscal year that a condition's date bounds on vs.DAT keep
// (bound values from `params`), from 0 to 1; 1 without bounds.
double periodShareOfYear(const QString &condition, const QVariantList &params);

// Which table to read first for one account's rows. By the account's index
// the engine reads every row of the account, however short the period; by
// the period's headers it reads every row of the period, whatever the
// account. The rows go first unless the period keeps a smaller share of the
// year than one account (or one subsidiary account when the condition names
// MCOD) holds on average of the rows, by the engine's index statistics (no
// statistics yet: rows first).
RowSourceOrder accountRowOrder(fb::Attachment &db, fb::Transaction *transaction, const QString &condition,
                               const QVariantList &params);

// The WHERE clause (empty when there is nothing to ask) and its parameters:
// the condition with its values, then the company's year limit when set.
struct VoucherRowFilter {
    QString where;
    QVariantList params;
};
VoucherRowFilter voucherRowFilter(const QString &condition, const QVariantList &params,
                                  std::optional<qint64> activeYear);

// COMPANY.ACTIVEYEAR: in `transaction` when given, else in a short read-only one.
std::optional<qint64> companyActiveYear(fb::Attachment &db, fb::Transaction *transaction);

} // namespace results
