/*
 * Maps window names to functions that find a dataset. One table, built on first use with the two
 * built-in names in it, is shared by all the calls; resolving tries exact names before prefixes
 * and runs the function it finds on the child window.
 */
#include "shell/NavigatorSources.h"
#include "shell/NavigableDataset.h"

#include <QHash>
#include <QWidget>
#include <utility>
#include <vector>

namespace {
struct Tables
{
    QHash<QString, NavigatorSource> exact;
    std::vector<std::pair<QString, NavigatorSource>> prefixes;
};

NavigableDataset *ownDsQ(QWidget *child)
{
    return child ? child->findChild<NavigableDataset *>(QStringLiteral("DS_Q")) : nullptr;
}

Tables &tables()
{
    static Tables t = [] {
        Tables init;
        init.prefixes.emplace_back(QStringLiteral("H32C"), ownDsQ);
        init.exact.insert(QStringLiteral("H31C"), ownDsQ);
        return init;
    }();
    return t;
}
} // namespace

void NavigatorSources::add(const QString &name, NavigatorSource source)
{
    tables().exact.insert(name, std::move(source));
}

void NavigatorSources::addPrefix(const QString &prefix, NavigatorSource source)
{
    tables().prefixes.emplace_back(prefix, std::move(source));
}

void NavigatorSources::clear()
{
    // Only added sources are lost: the built-in entries go back in, even where an added one had
    // replaced them.
    tables().exact.clear();
    tables().prefixes.clear();
    tables().prefixes.emplace_back(QStringLiteral("H32C"), ownDsQ);
    tables().exact.insert(QStringLiteral("H31C"), ownDsQ);
}

NavigableDataset *NavigatorSources::resolve(const QString &name, QWidget *child)
{
    if (name.isEmpty())
        return nullptr;
    const auto it = tables().exact.constFind(name);
    // An exact entry with an empty function ends the search, so it can shut out a prefix.
    if (it != tables().exact.constEnd())
        return *it ? (*it)(child) : nullptr;
    // Newest first: "H32C1" added later beats the built-in "H32C" for "H32C12".
    for (auto p = tables().prefixes.rbegin(); p != tables().prefixes.rend(); ++p)
        if (name.startsWith(p->first))
            return p->second ? p->second(child) : nullptr;
    return nullptr;
}
