#include "accounts/KindLists.h"

#include "accounts/LinkList.h"
#include "data/fb/Queries.h"

void KindTicks::reset(const QList<KindRow> &rows)
{
    kinds = rows;
    ticked = QList<bool>(rows.size(), false);
    locked = QList<bool>(rows.size(), false);
}

int KindTicks::indexOf(int code) const
{
    for (int i = 0; i < kinds.size(); ++i)
        if (kinds[i].code == code)
            return i;
    return -1;
}

bool KindTicks::setTicked(int index, bool on)
{
    if (index < 0 || index >= kinds.size() || locked[index])
        return false;
    ticked[index] = on;
    return true;
}

QList<int> KindTicks::tickedCodes() const
{
    QList<int> out;
    for (int i = 0; i < kinds.size(); ++i)
        if (ticked[i])
            out << kinds[i].code;
    return out;
}

namespace kindlists {

QList<KindRow> load(fb::Attachment &db)
{
    QList<KindRow> out;
    for (const QVariantList &r : fb::queryRows(db, QStringLiteral("Select Code, Name From PersonType Order By Code")))
        out << KindRow{r[0].toInt(), r[1].toString().trimmed()};
    return out;
}

void tickFromLink(KindTicks &ticks, const QString &storedLink)
{
    const LinkList link = LinkList::parse(storedLink);
    for (int i = 0; i < ticks.kinds.size(); ++i)
        ticks.ticked[i] = link.contains(ticks.kinds[i].code);
}

QString linkFromTicks(const KindTicks &ticks) { return LinkList::format(ticks.tickedCodes()); }

void tickMembership(KindTicks &ticks, int mainKind, const QList<int> &memberKinds)
{
    for (int i = 0; i < ticks.kinds.size(); ++i) {
        const bool main = ticks.kinds[i].code == mainKind;
        ticks.ticked[i] = main || memberKinds.contains(ticks.kinds[i].code);
        ticks.locked[i] = main;
    }
}

} // namespace kindlists
