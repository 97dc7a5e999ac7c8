/*
 * Holds the fixed tree of program rights and one granted mask per node, and applies the rules that
 * tie ticks together. The table is flattened once into a node list whose parent links are indexes,
 * and m_granted runs parallel to it, so one index serves both. A click rebuilds the node's own
 * mask and then carries the changed bits down to its descendants; ancestors are left as they are.
 * The users node gets special treatment, because its bit 32 decides who counts as a manager.
 */
#include "data/session/RightsTree.h"
#include "shell/Rights.h"

namespace {

struct Def {
    int code;
    // Nesting follows this field, not the digits of the code: 1241 sits under 12, not under 124.
    int parentCode; // -2 for the root
    const char16_t *caption;
    // Bits of the items a node offers: 33 is 1 + 32, the first and the last item; 63 is all six.
    int applicable;
};

// Depth-first; captions as the users window shows them.
const Def kDefs[] = {
    {1, -2, u"نرمافزار", 63},
    {11, 1, u"پرونده", 63},
    {113, 11, u"مديريت و تنظيم نرمافزار", 63},
    {1131, 113, u"مديريت كاربران نرمافزار", 33},
    {1132, 113, u"تنظيم مشخصات شركت", 7},
    {1133, 113, u"مديريت سالهاي مالي", 47},
    {114, 11, u"ايجاد پشتيبان اطلاعاتي", 1},
    {115, 11, u"بازيابي پشتيبان اطلاعاتي", 33},
    {116, 11, u"تغيير رمز عبور", 1},
    {117, 11, u"مجوز ويرايش فرمت چاپ", 1},
    {12, 1, u"تعاريف", 63},
    {132, 12, u"سرفصلهاي حسابداري", 63},
    {1321, 132, u"گروه", 63},
    {1322, 132, u"كل", 63},
    {1323, 132, u"معين", 63},
    {1324, 132, u"جزء معین", 63},
    {1241, 12, u"انواع حسابهاي تفصيلي", 63},
    {121, 12, u"حسابهاي تفصيلي", 63},
    {1243, 12, u"تعاريف انواع ارز", 63},
    {4038, 12, u"گروه بندي اسناد حسابداري", 63},
    {13, 1, u"اسناد", 63},
    {131, 13, u"سند حسابداري", 63},
    {135, 13, u"ترازها", 53},
    {136, 13, u"گزارشهاي حسابداري", 53},
    {137, 13, u"تائيد / قطعي سازي اسناد", 33},
    {138, 13, u"افتتاحيه / اختتاميه", 63},
    {1381, 138, u"صدور سند افتتاحيه", 33},
    {1382, 138, u"بستن حسابهاي موقت", 33},
    {1383, 138, u"صدور سند اختتاميه", 33},
    {1362, 13, u"چاپ اسناد", 53},
    {0, 1, u"گزارش", -1},
    {133, 0, u"دفاتر حسابداري", 53},
    {134, 0, u"اسناد گردش", 53},
    {1351, 0, u"تراز دوره اي", 53},
    {1352, 0, u"ترازنامه", 53},
    {1361, 0, u"درآمد و هزينه", 53},
    {1366, 0, u"بررسي حسابها", 53},
    {1365, 0, u"گزارش جامع حسابها", 53},
    {1363, 0, u"فهرست حسابها", 53},
};

QVector<RightsNode> build()
{
    QVector<RightsNode> out;
    for (const Def &d : kDefs) {
        int parent = -1;
        // Only nodes already added are searched, so a parent must stand before its children in
        // kDefs. The root's -2 matches no code, which leaves parent at -1 and depth at 0.
        for (int i = 0; i < out.size(); ++i)
            if (out[i].code == d.parentCode)
                parent = i;
        const int depth = parent < 0 ? 0 : out[parent].depth + 1;
        out.push_back({d.code, parent, QString::fromUtf16(d.caption), depth, d.applicable});
    }
    return out;
}

bool isDescendant(const QVector<RightsNode> &n, int child, int ancestor)
{
    // The walk starts at the parent, so a node is not its own descendant, and it ends at the
    // root's -1.
    for (int p = n[child].parent; p >= 0; p = n[p].parent)
        if (p == ancestor)
            return true;
    return false;
}

} // namespace

const QVector<RightsNode> &RightsTree::nodes()
{
    static const QVector<RightsNode> n = build();
    return n;
}

int RightsTree::indexOfCode(int code)
{
    const auto &n = nodes();
    for (int i = 0; i < n.size(); ++i)
        if (n[i].code == code)
            return i;
    return -1;
}

RightsTree::RightsTree() : m_granted(nodes().size(), 0) {}

bool RightsTree::itemEnabled(int index, int item) const
{
    // Items count from 0 while MaskBit counts from 1, hence the + 1.
    return MaskBit(nodes()[index].applicable, item + 1);
}

bool RightsTree::itemTicked(int index, int item) const
{
    return MaskBit(m_granted[index], item + 1);
}

QString RightsTree::itemCaption(int nodeIndex, int item)
{
    static const char16_t *captions[] = {u"مشاهده", u"ايجاد", u"ويرايش", u"حذف", u"چاپ", u"مديريت "};
    if (item == 4 && nodes()[nodeIndex].code == LowerLevelsNodeCode)
        return QStringLiteral("سطوح پائين");
    return QString::fromUtf16(captions[item]);
}

// Changes one bit in the descendants of index, not in index itself. Nodes that do not offer the
// bit are skipped, and so is the report heading, whose applicable is -1.
void RightsTree::propagate(int index, int bit, bool on)
{
    const auto &n = nodes();
    for (int i = 0; i < n.size(); ++i) {
        if (!isDescendant(n, i, index) || !(n[i].applicable > 0 && (n[i].applicable & bit)))
            continue;
        // A negative mask is left alone when clearing, as taking one bit out of -1 would give -33
        // and not a usable set of ticks.
        if (on)
            m_granted[i] |= bit;
        else if (m_granted[i] >= 0)
            m_granted[i] &= ~bit;
    }
}

void RightsTree::clickItem(int index, int item, bool ticked)
{
    // The current mask as ticks (a mask outside 0..256 shows no ticks).
    bool tick[6];
    for (int i = 0; i < 6; ++i)
        tick[i] = itemTicked(index, i);
    tick[item] = ticked;
    QVector<int> changed;
    // Without the first item (view) the others make no sense, so clearing it clears them all, here
    // and below.
    if (item == 0 && !ticked) {
        for (int i = 1; i < 6; ++i) {
            tick[i] = false;
            changed << i;
        }
    } else if (item == 5 && ticked) {
        // The last item (manage) brings along every item the node offers. Those already ticked are
        // listed too, so that descendants lacking them receive them.
        for (int i = 0; i < 5; ++i)
            if (itemEnabled(index, i)) {
                tick[i] = true;
                changed << i;
            }
    } else if (!tick[0]) {
        // Another tick needs view: on a node with mask 0, ticking item 1 also sets item 0 and
        // gives 1 + 2 = 3.
        for (int i = 1; i < 6; ++i)
            if (tick[i]) {
                tick[0] = true;
                changed << 0;
                break;
            }
    }
    int mask = 0;
    for (int i = 0; i < 6; ++i)
        if (tick[i])
            mask |= itemBit(i);
    m_granted[index] = mask;
    for (int i : changed)
        propagate(index, itemBit(i), tick[i]);
    // The clicked item is in none of the lists above, so it is passed down here.
    propagate(index, itemBit(item), tick[item]);
}

void RightsTree::grantAll(bool supervisor)
{
    const auto &n = nodes();
    for (int i = 0; i < n.size(); ++i) {
        m_granted[i] = n[i].applicable;
        // Anyone but the supervisor gets the users node without its manage bit, so a full grant
        // does not make a manager.
        if (n[i].code == UsersNodeCode && !supervisor)
            m_granted[i] = n[i].applicable & ~32;
    }
}

void RightsTree::revokeAll()
{
    m_granted.fill(0);
}

bool RightsTree::usersPermission() const
{
    const int i = indexOfCode(UsersNodeCode);
    return MaskBit(m_granted[i], 6);
}

void RightsTree::setUsersPermission(bool on)
{
    const int i = indexOfCode(UsersNodeCode);
    // Granting replaces the mask with view and manage (33); withdrawing takes away only 32, so
    // view stays.
    if (on)
        m_granted[i] = 1 | 32;
    else if (nodes()[i].applicable & 32)
        m_granted[i] &= ~32;
}

bool RightsTree::isManager() const
{
    return usersPermission();
}

int RightsTree::maskToSave(int index, bool saveApplicable) const
{
    // The applicable mask is returned whatever was ticked, which for the report heading is -1.
    return saveApplicable ? nodes()[index].applicable : m_granted[index];
}
