#include "accounts/LinkList.h"

LinkList LinkList::parse(const QString &stored)
{
    LinkList l;
    for (const QString &raw : stored.split(QLatin1Char(','))) {
        const QString item = raw.trimmed();
        if (item.isEmpty())
            continue;
        bool digitsOnly = true;
        for (const QChar c : item)
            digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        bool ok = false;
        const int v = digitsOnly && item.size() <= 5 ? item.toInt(&ok) : 0;
        if (!ok || v < 1 || v > 32767) {
            l.rejected << item;
            continue;
        }
        if (!l.kinds.contains(v))
            l.kinds << v;
    }
    return l;
}

QString LinkList::format(const QList<int> &kinds)
{
    QStringList items;
    for (int k : kinds)
        items << QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
    return items.join(QLatin1Char(','));
}

namespace linkcond {

QString placeholders(int n)
{
    QStringList q;
    for (int i = 0; i < n; ++i)
        q << QStringLiteral("?");
    return q.join(QLatin1Char(','));
}

BoundCondition detailAccountsOfKinds(const LinkList &list)
{
    BoundCondition c;
    if (list.isEmpty()) {
        c.text = QStringLiteral(" Code In (Select Code From Blnk Where 1 = 0)");
        return c;
    }
    c.text = QStringLiteral(" Code In (Select Code From Blnk Where PTyp In (") + placeholders(int(list.kinds.size()))
             + QStringLiteral("))");
    for (int k : list.kinds)
        c.params << k;
    return c;
}

BoundCondition detailAccountsOfKinds(const QString &storedList) { return detailAccountsOfKinds(LinkList::parse(storedList)); }

} // namespace linkcond
