/*
 * Works out the next free code under a parent by asking the database for the largest one in use.
 * The four functions differ in their query and in what they do with a parent that has no children
 * yet.
 */
#include "accounts/ChartCodes.h"

#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

namespace chartcodes {

namespace {

// The maximum of the query, 0 when there is none.
qint64 maxOf(fb::Attachment &db, const QString &sql, const QVariantList &params)
{
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        // Max over no rows gives NULL, which becomes 0 here.
        return qRound64(fb::queryValue(db, tr, sql, params).toDouble());
    });
}

std::optional<qint64> nextAfter(qint64 max)
{
    // A largest code of 104 proposes 105; 0 means there are no children to count on from.
    return max > 0 ? std::optional<qint64>(max + 1) : std::nullopt;
}

} // namespace

std::optional<qint64> proposeGroupCode(fb::Attachment &db, int headGroup)
{
    if (headGroup <= 0)
        return std::nullopt;
    return nextAfter(maxOf(db, QStringLiteral("Select Max(CODE) MaxCode from GRup Where FType = ?"), {headGroup}));
}

std::optional<qint64> proposeGeneralCode(fb::Attachment &db, int group)
{
    if (group <= 0)
        return std::nullopt;
    return nextAfter(maxOf(db, QStringLiteral("Select Max(Kcod) MaxCode from Koll Where GCod = ?"), {group}));
}

std::optional<qint64> proposeSubsidiaryCode(fb::Attachment &db, int kcod)
{
    if (kcod <= 0)
        return std::nullopt;
    return nextAfter(maxOf(db, QStringLiteral("Select Max(Mcod) MaxCode from Moin Where Kcod = ?"), {kcod}));
}

std::optional<qint64> proposeSubSubsidiaryCode(fb::Attachment &db, int kcod, int mcod)
{
    if (mcod <= 0)
        return std::nullopt;
    // Adds 1 directly instead of calling nextAfter, so that an empty subsidiary gives 0 + 1 = 1.
    return maxOf(db, QStringLiteral("Select Max(Tcod) MaxCode from Tfsl Where Kcod = ? And Mcod = ?"), {kcod, mcod}) + 1;
}

} // namespace chartcodes
