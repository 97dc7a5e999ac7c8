/*
 * Reads and writes the kinds a detail account belongs to, proposes codes for new accounts and
 * converts kinds to and from check-list texts. Database work runs in short transactions of its
 * own, so it sees committed data and not the pending changes of a caller's transaction.
 */
#include "accounts/DetailKinds.h"

#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

namespace detailkinds {

namespace {

// Runs work in a read-only transaction and passes its result through, whatever its type.
template <typename F> auto reading(fb::Attachment &db, F &&work)
{
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(),
                             [&](fb::Transaction &tr) { return work(tr); });
}

} // namespace

QList<int> kindsOf(fb::Attachment &db, qint64 code)
{
    // The join leaves out memberships whose kind is no longer in PersonType.
    return reading(db, [&](fb::Transaction &tr) {
        QList<int> kinds;
        for (const QVariantList &r :
             fb::queryRows(db, tr,
                           QStringLiteral("Select B.PTyp From Blnk B Join PersonType P On P.Code = B.PTyp "
                                          "Where B.Code = ? Order By B.PTyp"),
                           {code}))
            kinds << r.value(0).toInt();
        return kinds;
    });
}

void writeKinds(fb::Attachment &db, qint64 code, const QList<int> &kinds)
{
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        // Deleting and inserting share one transaction, so no other transaction sees the account
        // stripped of its kinds.
        fb::executeSql(db, tr, QStringLiteral("Delete From Blnk Where Code = ?"), {code});
        QList<int> done;
        for (int k : kinds) {
            // A repeated kind is written once: 4, 7, 4 gives two rows.
            if (done.contains(k))
                continue;
            done << k;
            fb::executeSql(db, tr, QStringLiteral("Insert Into Blnk (Code, PTyp) Values (?, ?)"), {code, k});
        }
    });
}

bool belongsTo(fb::Attachment &db, qint64 code, const LinkList &kinds)
{
    // Without this test the query would end in an empty "in ()", which is not valid SQL.
    if (kinds.isEmpty())
        return false;
    // Parameters are positional: the account code comes first, then one value for each placeholder
    // of the kind list.
    QVariantList params{code};
    for (int k : kinds.kinds)
        params << k;
    return reading(db, [&](fb::Transaction &tr) {
        return fb::queryValue(db, tr,
                              QStringLiteral("Select Code From Blnk Where Code = ? and PTyp in (")
                                  + linkcond::placeholders(int(kinds.kinds.size())) + QStringLiteral(") Rows 1"),
                              params)
            .isValid();
    });
}

std::optional<qint64> proposeDetailCode(fb::Attachment &db, int kind)
{
    return reading(db, [&](fb::Transaction &tr) -> std::optional<qint64> {
        const qint64 top = qRound64(fb::queryValue(db, tr, QStringLiteral("Select Max(Code) From Person Where Attr = ?"),
                                                   {kind})
                                        .toDouble());
        // Max over no rows is null and becomes 0 here, which stands for a kind without members.
        if (top == 0)
            return std::nullopt;
        const qint64 next = top + 1;
        if (!fb::queryValue(db, tr, QStringLiteral("Select Code From Person Where Code = ?"), {next}).isValid())
            return next;
        // If the kind's highest code is 120, 121 is tried first; if 121 is taken and the highest
        // code of all is 340, the proposal is 341.
        return qRound64(fb::queryValue(db, tr, QStringLiteral("Select Max(Code) From Person")).toDouble()) + 1;
    });
}

QString chartKindItem(int code, const QString &name)
{
    // Code 4 becomes "04". The fixed width lets kindOfItem() read the code back with width 2.
    return QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0')).left(2).leftJustified(2) + QLatin1Char('.') + name;
}

QString detailKindItem(int code, const QString &name)
{
    return QString::number(code).leftJustified(3) + QLatin1Char('.') + name;
}

int kindOfItem(const QString &item, int width)
{
    bool ok = false;
    // The width must match the function that built the item: "04.x" gives 4 with width 2, but with
    // width 3 the point is included, the conversion fails and the result is 0.
    const int k = item.left(width).trimmed().toInt(&ok);
    return ok ? k : 0;
}

} // namespace detailkinds
