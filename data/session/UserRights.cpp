/*
 * Moves a user's rights masks between the USERDEF table and a RightsTree. The table is keyed by
 * node code and the tree by position, so load() and save() both walk RightsTree::nodes() to
 * translate. Reads use a read-only transaction, while save() writes its rows through one statement
 * in a read-write transaction.
 */
#include "data/session/UserRights.h"
#include "shell/Rights.h"

#include "data/fb/Attachment.h"
#include "data/fb/Queries.h"
#include "data/fb/Statement.h"
#include "data/fb/Transaction.h"

namespace UserRights {

QHash<int, int> read(fb::Attachment &db, int userCode)
{
    QHash<int, int> out;
    fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        // A null mask counts as 0, and if a node occurs twice the row read last wins.
        for (const QVariantList &r : fb::queryRows(db, tr,
                 QStringLiteral("select IMAGEINDEX, SELECTEDINDEX from USERDEF where U_CODE = ?"), {userCode}))
            out.insert(r.value(0).toInt(), r.value(1).isValid() ? r.value(1).toInt() : 0);
    });
    return out;
}

std::optional<int> mask(fb::Attachment &db, int userCode, int node)
{
    // The join with USERS makes rights rows left behind by a deleted user count as absent. A row
    // with a null mask gives 0, so "no row" stays distinct from "no rights".
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) -> std::optional<int> {
        const auto rows = fb::queryRows(db, tr,
            QStringLiteral("select d.SELECTEDINDEX from USERDEF d join USERS u on u.U_CODE = d.U_CODE "
                           "where d.U_CODE = ? and d.IMAGEINDEX = ?"), {userCode, node});
        if (rows.empty())
            return std::nullopt;
        return rows.front().value(0).isValid() ? rows.front().value(0).toInt() : 0;
    });
}

void load(RightsTree &tree, fb::Attachment &db, int userCode)
{
    const QHash<int, int> rows = read(db, userCode);
    const auto &nodes = RightsTree::nodes();
    // Walks the nodes, not the rows, so every mask is overwritten and none of the previously
    // loaded user's remain; rows with a code outside the tree are ignored.
    for (int i = 0; i < nodes.size(); ++i)
        tree.setGranted(i, rows.value(nodes[i].code, 0));
}

bool save(const RightsTree &tree, fb::Attachment &db, int userCode, bool saveApplicable)
{
    bool manager = false;
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        fb::Statement st(db, tr,
                         QStringLiteral("update or insert into USERDEF (U_CODE, IMAGEINDEX, SELECTEDINDEX) "
                                        "values (?, ?, ?) matching (U_CODE, IMAGEINDEX)"));
        const auto &nodes = RightsTree::nodes();
        for (int i = 0; i < nodes.size(); ++i) {
            const int m = tree.maskToSave(i, saveApplicable);
            st.execute({userCode, nodes[i].code, m});
            // Tests the granted mask and not m, so writing applicable masks does not by itself
            // make the user a manager.
            if (nodes[i].code == RightsTree::UsersNodeCode && MaskBit(tree.granted(i), 6))
                manager = true;
        }
    });
    return manager;
}

} // namespace UserRights
