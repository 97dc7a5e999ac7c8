#pragma once
#include <QList>
#include <QString>

// The chart as one tree: head groups, groups, general, subsidiary and
// sub-subsidiary accounts, each a node with an identifier and its parent's.
//
// Identifiers follow the bands of the account-tree view: head group CODE +
// 100000000, group CODE + 200000000, general KCOD + 300000000, subsidiary
// KCOD * 10000 + MCOD + 400000000, sub-subsidiary TCOD + 500000000. Those
// are kept wherever they name exactly one account and fit a 32-bit integer.
// A sub-subsidiary code is unique only within its subsidiary and may have
// ten digits, so its band identifier can be shared or too large; such a node
// (and any other whose band identifier is not unique) gets an identifier
// above the 32-bit range built from its full key instead. Parents are
// linked by key, so a mended node keeps its place in the tree.
namespace fb { class Attachment; }

struct AccountNode {
    enum Level { HeadGroup = 1, Group, General, Subsidiary, SubSubsidiary };
    Level level = HeadGroup;
    int dcod = 0;        // head group
    int gcod = 0;        // group (0 for a head group)
    int kcod = 0;        // general account
    int mcod = 0;        // subsidiary
    qint64 tcod = 0;     // sub-subsidiary
    QString name;
    QString eteb;        // the general account's kind; four blanks above it
    qint64 id = 0;
    qint64 parentId = 0; // 0 for a head group
    qint64 bandId = 0;   // the band identifier, whether kept or not
    bool mended = false; // id differs from bandId
};

namespace accounttree {

qint64 bandId(const AccountNode &n);

// Gives every node its id and parentId (nodes whose parent is missing keep
// parentId 0). Returns the number of mended nodes.
int assignIds(QList<AccountNode> &nodes);

// Reads the five chart tables and returns the nodes ordered by head group,
// group, general, subsidiary and sub-subsidiary code, with their ids.
QList<AccountNode> load(fb::Attachment &db);

} // namespace accounttree
