// The second account detail view: the rows of a caller's selection, as read,
// without running balances.
#include "ReportWindowFixture.h"

#include "reports/AccountDetailModel.h"
#include "reports/VoucherRowsWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace reportstest;

namespace {

class VoucherRowsWindowTest : public ReportWindowFixture {};

AccountDetailRequest rowsOfCashIn1403()
{
    AccountDetailRequest request;
    request.selection = {u"vs.KCOD = ? And vs.FYEAR = ?"_s, {1101, 1403}};
    return request;
}

TEST_F(VoucherRowsWindowTest, FillsFromTheSelectionWithoutRunningColumns)
{
    VoucherRowsWindow *w = VoucherRowsWindow::openWithRows(rowsOfCashIn1403());
    ASSERT_TRUE(w);
    EXPECT_EQ(main->childWindow(u"ViewDetailC"_s), w);
    EXPECT_EQ(w->windowTitle(), u"ريز حساب"_s);
    const auto &lines = w->detail().lines();
    // 1403: 1000 opening, 500 out, 70 in, 120 and 80 out, 1000 closing.
    ASSERT_EQ(lines.size(), 6u);
    for (const AccountDetailLine &l : lines)
        EXPECT_EQ(l.kcod, 1101);
    EXPECT_EQ(lines[0].bedh, rials(1000));
    EXPECT_EQ(lines[1].best, rials(500));
    EXPECT_EQ(w->model()->rowCount(), 6);
    for (int f : {AccountDetailModel::MANDEH, AccountDetailModel::MANDVALE, AccountDetailModel::MANDEHZ})
        EXPECT_TRUE(w->rowsGrid->view()->isColumnHidden(f)) << f;
    EXPECT_FALSE(w->rowsGrid->view()->isColumnHidden(AccountDetailModel::BEDH));
    EXPECT_TRUE(w->rowsGrid->footerText(u"MANDEH"_s).trimmed().isEmpty());
    EXPECT_FALSE(w->gridMenu->findChild<QAction *>(u"N8"_s));
    EXPECT_TRUE(w->rowsGrid->filterRowVisible());

    // A second filling reuses the open view.
    AccountDetailRequest one;
    one.selection = {u"vs.KCOD = ? And vs.BEDH > 0 And vs.FYEAR = ?"_s, {1101, 1403}};
    EXPECT_EQ(VoucherRowsWindow::openWithRows(one), w);
    EXPECT_EQ(w->detail().lines().size(), 2u); // the opening 1000 and the 70
}

TEST_F(VoucherRowsWindowTest, OpensTheVoucherOfTheLineUnlessOneIsBeingEdited)
{
    VoucherRowsWindow *w = VoucherRowsWindow::openWithRows(rowsOfCashIn1403());
    ASSERT_TRUE(w);
    w->rowsGrid->view()->setCurrentIndex(w->rowsGrid->proxy()->index(0, 0));
    dm().sanad_m.edit();
    messages.clear();
    w->gridMenu->findChild<QAction *>(u"N1"_s)->trigger();
    ASSERT_GT(messages.count(), 0);
    EXPECT_EQ(messages.last().text, u"سند حسابداري در وضعيت ويرايش است و قابل احضار نيست"_s);
    dm().sanad_m.cancel();
    // Without a voucher window in this program the rights message follows.
    messages.clear();
    w->gridMenu->findChild<QAction *>(u"N1"_s)->trigger();
    ASSERT_GT(messages.count(), 0);
    EXPECT_EQ(messages.last().text, u"مجوز مشاهده سند حسابداري توسط مدير سيستم داده نشده است"_s);
}

TEST_F(VoucherRowsWindowTest, ABadSelectionGivesAMessageAndAnEmptyView)
{
    AccountDetailRequest bad;
    bad.selection = {u"vs.NO_SUCH_COLUMN = ?"_s, {1}};
    messages.clear();
    VoucherRowsWindow *w = VoucherRowsWindow::openWithRows(bad);
    ASSERT_TRUE(w);
    ASSERT_GT(messages.count(), 0);
    EXPECT_EQ(messages.last().kind, MsgErrorIn);
    EXPECT_EQ(w->model()->rowCount(), 0);
    EXPECT_TRUE(w->isVisible());
}

} // namespace
