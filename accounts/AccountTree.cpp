/*
 * Reads the five chart tables into one flat, ordered list of nodes and gives each node its own
 * identifier and its parent's. load runs one query per level inside one transaction, sorts the
 * result by the full key and hands it to assignIds. There the band identifiers are counted first,
 * then an id is chosen for each node, then parents are looked up by text key. Each of these passes
 * needs the one before it to be complete, so they cannot be merged into one loop.
 */
#include "accounts/AccountTree.h"

#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <tuple>

namespace accounttree {

// Different accounts can get the same number here: general 1 with subsidiary 10001 and general 2
// with subsidiary 1 both give 400020001. Callers that need a unique value must use the id set by
// assignIds.
qint64 bandId(const AccountNode &n)
{
    switch (n.level) {
    case AccountNode::HeadGroup: return qint64(n.dcod) + 100000000;
    case AccountNode::Group: return qint64(n.gcod) + 200000000;
    case AccountNode::General: return qint64(n.kcod) + 300000000;
    case AccountNode::Subsidiary: return qint64(n.kcod) * 10000 + n.mcod + 400000000;
    case AccountNode::SubSubsidiary: return n.tcod + 500000000;
    }
    return 0;
}

namespace {

// Above every band identifier (those fit 32 bits): level, then the full key.
// Codes: group < 100, general and subsidiary < 100000 (16-bit), sub-subsidiary < 10^10.
qint64 mendedId(const AccountNode &n)
{
    constexpr qint64 base = qint64(1) << 32;
    switch (n.level) {
    case AccountNode::HeadGroup: return base + n.dcod;
    case AccountNode::Group: return base * 2 + n.gcod;
    case AccountNode::General: return base * 3 + n.kcod;
    case AccountNode::Subsidiary: return base * 4 + qint64(n.kcod) * 100000 + n.mcod;
    // For codes 101, 5 and 7 the key part is 10100005 * 10^10 + 7, so equal sub-subsidiary codes
    // under different subsidiaries stay apart.
    case AccountNode::SubSubsidiary:
        // (kcod, mcod) < 10^10 pairs, tcod < 10^10: 10^18 + 10^10 keys below 2^62.
        return base * 5 + (qint64(n.kcod) * 100000 + n.mcod) * 10000000000LL + n.tcod;
    }
    return 0;
}

// The letter keeps the levels apart and the dots keep the codes apart: M1.23 and M12.3 are
// different accounts.
QString keyOf(AccountNode::Level level, int dcod, int gcod, int kcod, int mcod, qint64 tcod)
{
    switch (level) {
    case AccountNode::HeadGroup: return QStringLiteral("D%1").arg(dcod);
    case AccountNode::Group: return QStringLiteral("G%1").arg(gcod);
    case AccountNode::General: return QStringLiteral("K%1").arg(kcod);
    case AccountNode::Subsidiary: return QStringLiteral("M%1.%2").arg(kcod).arg(mcod);
    case AccountNode::SubSubsidiary: return QStringLiteral("T%1.%2.%3").arg(kcod).arg(mcod).arg(tcod);
    }
    return {};
}

// A node carries the codes of all its ancestors, so the parent's key is built without searching:
// T1.2.3 leads to M1.2. The zeros fill arguments that keyOf does not read at that level.
QString parentKey(const AccountNode &n)
{
    switch (n.level) {
    case AccountNode::HeadGroup: return {};
    case AccountNode::Group: return keyOf(AccountNode::HeadGroup, n.dcod, 0, 0, 0, 0);
    case AccountNode::General: return keyOf(AccountNode::Group, 0, n.gcod, 0, 0, 0);
    case AccountNode::Subsidiary: return keyOf(AccountNode::General, 0, 0, n.kcod, 0, 0);
    case AccountNode::SubSubsidiary: return keyOf(AccountNode::Subsidiary, 0, 0, n.kcod, n.mcod, 0);
    }
    return {};
}

} // namespace

int assignIds(QList<AccountNode> &nodes)
{
    // The count runs over all levels together, because bands can meet: general 10000 with
    // subsidiary 1 gives 500000001, and so does sub-subsidiary 1.
    QHash<qint64, int> uses;
    for (AccountNode &n : nodes) {
        n.bandId = bandId(n);
        ++uses[n.bandId];
    }
    QHash<QString, qint64> idOfKey;
    int mended = 0;
    for (AccountNode &n : nodes) {
        // When nodes share a band identifier, none of them keeps it. The largest sub-subsidiary
        // code that still fits is 1647483647.
        const bool keep = uses.value(n.bandId) == 1 && n.bandId <= std::numeric_limits<qint32>::max()
                          && n.bandId > 0;
        n.id = keep ? n.bandId : mendedId(n);
        n.mended = !keep;
        mended += n.mended ? 1 : 0;
        idOfKey.insert(keyOf(n.level, n.dcod, n.gcod, n.kcod, n.mcod, n.tcod), n.id);
    }
    // A separate pass, so that a parent is found wherever it stands in the list.
    for (AccountNode &n : nodes)
        n.parentId = n.level == AccountNode::HeadGroup ? 0 : idOfKey.value(parentKey(n), 0);
    return mended;
}

QList<AccountNode> load(fb::Attachment &db)
{
    // Every level as (head group, group, general, subsidiary, sub-subsidiary, name, kind).
    static const struct { AccountNode::Level level; const char *sql; } levels[] = {
        {AccountNode::HeadGroup, "Select Code, 0, 0, 0, 0, Name, '    ' From GrupDef"},
        {AccountNode::Group, "Select FType, Code, 0, 0, 0, Name, '    ' From Grup"},
        {AccountNode::General, "Select G.FType, K.GCod, K.KCod, 0, 0, K.Name, K.FType From Koll K "
                               "Join Grup G On G.Code = K.GCod"},
        {AccountNode::Subsidiary, "Select G.FType, K.GCod, M.KCod, M.MCod, 0, M.Name, K.FType From Moin M "
                                  "Join Koll K On K.KCod = M.KCod Join Grup G On G.Code = K.GCod"},
        {AccountNode::SubSubsidiary, "Select G.FType, K.GCod, T.KCod, T.MCod, T.TCod, T.TName, K.FType From Tfsl T "
                                     "Join Koll K On K.KCod = T.KCod Join Grup G On G.Code = K.GCod"},
    };
    QList<AccountNode> nodes;
    // The snapshot lets all five queries see the same state of the chart, so a child is not read
    // without a parent that was saved in between.
    fb::inTransaction(db, fb::TransactionOptions::snapshot(), [&](fb::Transaction &tr) {
        for (const auto &l : levels) {
            for (const QVariantList &r : fb::queryRows(db, tr, QString::fromLatin1(l.sql))) {
                AccountNode n;
                n.level = l.level;
                n.dcod = r[0].toInt();
                n.gcod = r[1].toInt();
                n.kcod = r[2].toInt();
                n.mcod = r[3].toInt();
                // Ten digits do not fit an int; a double holds them exactly.
                n.tcod = qRound64(r[4].toDouble());
                n.name = r[5].toString().trimmed();
                n.eteb = r[6].toString().leftJustified(4);
                nodes << n;
            }
        }
    });
    // Codes below a node's own level are 0, so with positive codes a parent comes before its
    // children: (1, 2, 0, 0, 0) sorts before (1, 2, 101, 0, 0).
    std::stable_sort(nodes.begin(), nodes.end(), [](const AccountNode &a, const AccountNode &b) {
        return std::tie(a.dcod, a.gcod, a.kcod, a.mcod, a.tcod) < std::tie(b.dcod, b.gcod, b.kcod, b.mcod, b.tcod);
    });
    assignIds(nodes);
    return nodes;
}

} // namespace accounttree
