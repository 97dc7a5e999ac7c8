// Figures of the chart tree identifiers and the grid's order and filter on
// large row sets.
#include "accounts/AccountTree.h"
#include "accounts/LinkList.h"
#include "shell/GridFilter.h"
#include "shell/GridProxyModel.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// KCOD, NAME, BEDH rows made up from the row number.
class Rows : public QAbstractTableModel {
public:
    // Only the row count is stored; cells are computed on request, so even the large model takes
    // almost no memory.
    explicit Rows(int n) : n_(n) {}
    int rowCount(const QModelIndex & = {}) const override { return n_; }
    int columnCount(const QModelIndex & = {}) const override { return 3; }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        const int r = i.row();
        switch (i.column()) {
        // Codes lie between 1000 and 9999 (row 1 gives 8919) and repeat after 9000 rows, so larger
        // models hold equal codes that a second sort key has to separate.
        case 0: return 1000 + (r * 7919) % 9000;
        case 1: return QStringLiteral("حساب %1").arg((r * 104729) % 50000);
        default: return double((r * 31) % 100000) / 100.0;
        }
    }
    QVariant headerData(int s, Qt::Orientation, int role) const override
    {
        static const char *f[] = {"KCOD", "NAME", "BEDH"};
        // The field name is given under UserRole as well as DisplayRole; the sort keys and filters
        // in main name their columns by these same texts.
        return role == Qt::UserRole || role == Qt::DisplayRole ? QVariant(QString::fromLatin1(f[s])) : QVariant();
    }

private:
    int n_;
};

// Reading does not stop or reset the timer, so each new section has to call restart first.
double ms(QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QElapsedTimer t;

    // A chart of 100 general accounts x 20 subsidiaries x 100 sub-subsidiaries,
    // sub-subsidiary codes reused under every subsidiary (the worst case for
    // the band identifiers).
    QList<AccountNode> nodes;
    // Parents are added before their children, and each child starts as a copy of its parent, so
    // it carries the codes above it. The total is 100 + 2000 + 200000 = 202100 nodes.
    for (int k = 1; k <= 100; ++k) {
        AccountNode g;
        g.level = AccountNode::General;
        g.dcod = 1;
        g.gcod = 11;
        g.kcod = 1000 + k;
        nodes << g;
        for (int m = 1; m <= 20; ++m) {
            AccountNode s = g;
            s.level = AccountNode::Subsidiary;
            s.mcod = m;
            nodes << s;
            // tcod starts again at 1 here, so each value occurs under 2000 subsidiaries and
            // identifies a node only together with kcod and mcod.
            for (int c = 1; c <= 100; ++c) {
                AccountNode x = s;
                x.level = AccountNode::SubSubsidiary;
                x.tcod = c;
                nodes << x;
            }
        }
    }
    t.start();
    const int mended = accounttree::assignIds(nodes);
    std::printf("tree ids: %lld nodes, %d mended, %.1f ms\n", qlonglong(nodes.size()), mended, ms(t));

    t.restart();
    int kinds = 0;
    // The text deliberately includes an empty item and a non-numeric one besides the numbers, and
    // the summed sizes are printed so that the parsing has a visible result.
    for (int i = 0; i < 100000; ++i)
        kinds += int(LinkList::parse(QStringLiteral("01,04,,12,x,33")).kinds.size());
    std::printf("link lists: 100000 parsed (%d kinds), %.1f ms\n", kinds, ms(t));

    for (int n : {10000, 100000}) {
        Rows rows(n);
        GridProxyModel proxy;
        proxy.setSourceModel(&rows);
        // Restarting after setSourceModel keeps the cost of attaching the model out of the sort
        // figure.
        t.restart();
        // With 100000 rows each KCOD occurs 11 or 12 times, so BEDH really decides the order
        // within a code.
        proxy.setSortKeys({{QStringLiteral("KCOD"), false}, {QStringLiteral("BEDH"), true}});
        const double sortMs = ms(t);
        t.restart();
        // The filter is set on a proxy that already has its sort keys, so this figure is for
        // filtering a sorted grid, not a fresh one.
        proxy.setGridFilter(gridfilter::build({{QStringLiteral("NAME"), QStringLiteral("12"), true},
                                               {QStringLiteral("BEDH"), QStringLiteral(">100.5"), false}}));
        const double filterMs = ms(t);
        std::printf("grid %d rows: two-key sort %.1f ms, two-column filter %.1f ms (%d rows kept)\n", n, sortMs,
                    filterMs, proxy.rowCount());
    }
    return 0;
}
