#pragma once
#include <QString>
#include <QVector>

// The fixed tree of rights nodes (menu codes) shown by the users window, and
// the editing rules of a user's granted masks on it. Plain class: the window
// only shows it.
struct RightsNode {
    int code;
    int parent;        // index of the parent node in the list, -1 for the root
    QString caption;
    int depth;
    int applicable;    // rights the node offers (-1: none)
};

class RightsTree {
public:
    static constexpr int UsersNodeCode = 1131;
    static constexpr int LowerLevelsNodeCode = 121; // its print bit reads "lower levels"

    RightsTree();

    // The 39 nodes in depth-first order (the order of saving).
    static const QVector<RightsNode> &nodes();
    static int indexOfCode(int code);

    int size() const { return int(m_granted.size()); }
    int granted(int index) const { return m_granted[index]; }
    void setGranted(int index, int mask) { m_granted[index] = mask; }
    const QVector<int> &grantedMasks() const { return m_granted; }

    // Check-list items 0..5 = bits 1,2,4,8,16,32.
    static int itemBit(int item) { return 1 << item; }
    bool itemEnabled(int index, int item) const;
    bool itemTicked(int index, int item) const;

    // A tick changed in the check list of node `index` (the item's new state
    // is `ticked`): view off clears the node; manage on ticks every offered
    // item; any right implies view; each changed right goes to the
    // descendants where it applies.
    void clickItem(int index, int item, bool ticked);

    // Grant all: every node gets its applicable mask, except the users node of
    // an ordinary user, which gets view only. Revoke all: every mask 0.
    void grantAll(bool supervisor);
    void revokeAll();

    // The permission box "may define users": the users node's manage right.
    bool usersPermission() const;
    void setUsersPermission(bool on);

    // ISMANAGER that saving these masks gives.
    bool isManager() const;

    // The mask saved for node `index` (applicable mask when saving applicable rights).
    int maskToSave(int index, bool saveApplicable) const;

    static QString itemCaption(int nodeIndex, int item);

private:
    void propagate(int index, int bit, bool on);
    QVector<int> m_granted;
};
