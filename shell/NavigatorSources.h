#pragma once
#include <QString>
#include <functional>

class NavigableDataset;
class QWidget;

// Which dataset the record navigator serves when a child window registers, by
// the window's name. The data layer adds the data-module sources of its windows
// ("H1C" the voucher headers, "B11C" the detail accounts...). Built in: the
// ledger windows (names beginning with "H32C") and the trial balance "H31C" serve
// their own dataset named "DS_Q". A name with no source clears the navigator.
using NavigatorSource = std::function<NavigableDataset *(QWidget *child)>;

class NavigatorSources
{
public:
    static void add(const QString &name, NavigatorSource source);
    // For every window whose name begins with the prefix.
    static void addPrefix(const QString &prefix, NavigatorSource source);
    static void clear();
    // The dataset for this window name, or nullptr.
    static NavigableDataset *resolve(const QString &name, QWidget *child);
};
