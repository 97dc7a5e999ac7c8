// The voucher window's way into the ledger: the current row's codes go to
// the ledger window (here a stand-in that records them).
#include "VoucherWindowFixture.h"

#include <QAction>

namespace {

class LedgerStandIn : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    Q_INVOKABLE void showVoucherRowAccount(int kcod, int mcod, qint64 tcod, qint64 bcod)
    {
        received = {kcod, mcod, tcod, bcod};
    }
    static inline std::vector<qint64> received;
};

TEST_F(VoucherWindowTest, TheLedgerOfTheRowsAccountGetsItsCodes)
{
    WindowFactories::add(QStringLiteral("H32C"), [](QWidget *parent) -> QObject * { return new LedgerStandIn(parent); });
    VoucherWindow *w = openFromMenu();
    ASSERT_TRUE(w);
    ASSERT_GT(savedVoucher(w), 0);
    dm().sanad_d.first();
    auto *ledger = w->findChild<QAction *>(QStringLiteral("N40"));
    ASSERT_TRUE(ledger);
    EXPECT_EQ(ledger->shortcut(), QKeySequence(Qt::Key_F6));
    LedgerStandIn::received.clear();
    ledger->trigger();
    EXPECT_EQ(LedgerStandIn::received, (std::vector<qint64>{1101, 1, 0, 0}));
    EXPECT_TRUE(main->childWindow(QStringLiteral("H32C")));
}

} // namespace

#include "voucher_ledger_entry_test.moc"
