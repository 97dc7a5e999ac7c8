// The second account detail view: the rows of a caller's selection, as read,
// without running balances.
#include "ReportWindowFixture.h"

#include "reports/AccountDetailModel.h"
#include "reports/VoucherRowsWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/BdDBNavigator.h"
#include "shell/NavigableDataset.h"
#include "data/fb/Queries.h"
#include "tests/common/KeyboardDriver.h"

#include <QCheckBox>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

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

// The captions each detail view gives its columns, and the fields it holds.
TEST_F(VoucherRowsWindowTest, EachDetailViewHasItsOwnCaptionsAndHeldColumns)
{
    AccountDetailRequest request = rowsOfCashIn1403();
    AccountDetailWindow *running = AccountDetailWindow::openFilled(request);
    VoucherRowsWindow *rows = VoucherRowsWindow::openWithRows(request);
    ASSERT_TRUE(running);
    ASSERT_TRUE(rows);
    struct Caption {
        int field;
        QString inRunningView; // View_DetailC
        QString inRowsView;    // ViewDetailC
    };
    const Caption captions[] = {
        {AccountDetailModel::SHOM, u"شمارة"_s, u"شمارة"_s},
        {AccountDetailModel::BEDH, u"بدهكار"_s, u"بدهكار"_s},
        {AccountDetailModel::TYPZ, u"نوع ارز"_s, u"کد ارز"_s},
        {AccountDetailModel::BEDZ, u"بدهکار ارزي"_s, u"بدهکار ارزی"_s},
        {AccountDetailModel::BESZ, u"بسنانکارارزي"_s, u"بستانکار ارزی"_s},
        {AccountDetailModel::SRT, u"رديف"_s, u"سورت"_s},
        {AccountDetailModel::GRPDF_NAME, u"نام حساب اصلي"_s, u"نام سرگروه"_s},
        {AccountDetailModel::GSND, u"گروه سند"_s, u"گروه سند"_s},
    };
    for (const Caption &c : captions) {
        SCOPED_TRACE(AccountDetailModel::fieldName(c.field).toStdString());
        EXPECT_EQ(running->rowsGrid->proxy()->headerData(c.field, Qt::Horizontal).toString(), c.inRunningView);
        EXPECT_EQ(rows->rowsGrid->proxy()->headerData(c.field, Qt::Horizontal).toString(), c.inRowsView);
    }
    // Held columns, as the print manager is offered them: the rows view holds
    // the voucher group and no running column; the first view the reverse.
    const QList<int> runningHidden = running->printRequest().hiddenColumns;
    const QList<int> rowsHidden = rows->printRequest().hiddenColumns;
    EXPECT_TRUE(runningHidden.contains(AccountDetailModel::GSND));
    EXPECT_FALSE(runningHidden.contains(AccountDetailModel::MANDEH));
    EXPECT_FALSE(rowsHidden.contains(AccountDetailModel::GSND));
    for (int f : {AccountDetailModel::MANDEH, AccountDetailModel::MANDVALE, AccountDetailModel::MANDEHZ})
        EXPECT_TRUE(rowsHidden.contains(f)) << f;
    // The voucher group is read with the rows.
    const std::vector<QVariantList> groups = fb::queryRows(
        dm().DB, u"Select Coalesce(GSND, 0) From V_SANAD Where KCOD = 1101 And FYEAR = 1403 Order By FYEAR, SHOM, SRT"_s);
    ASSERT_EQ(int(groups.size()), rows->model()->rowCount());
    for (int r = 0; r < rows->model()->rowCount(); ++r)
        EXPECT_EQ(rows->model()->index(r, AccountDetailModel::GSND).data(Qt::EditRole).toLongLong(),
                  groups[size_t(r)][0].toLongLong());
}

// DBNavigator1 in both views: first, prior, next, last and delete, pressed
// from the keyboard; the delete takes the line out of the view only.
TEST_F(VoucherRowsWindowTest, EachDetailViewHasItsNavigator)
{
    const QVariant storedRows = fb::queryValue(dm().DB, u"Select Count(*) From SANAD_D"_s);
    struct View {
        const char *name;
        AccountDetailWindow *window;
    };
    const View views[] = {
        {"View_DetailC", AccountDetailWindow::openFilled(rowsOfCashIn1403())},
        {"ViewDetailC", VoucherRowsWindow::openWithRows(rowsOfCashIn1403())},
    };
    for (const View &v : views) {
        SCOPED_TRACE(v.name);
        AccountDetailWindow *w = v.window;
        ASSERT_TRUE(w);
        main->registerActiveChild(w);
        w->activated();
        RecordNavigator *nav = w->findChild<RecordNavigator *>(u"DBNavigator1"_s);
        ASSERT_TRUE(nav);
        ASSERT_EQ(nav, w->rowNavigator);
        // The panel of the running balances' computation, hidden until it runs.
        auto *panel = w->findChild<QWidget *>(u"Panel1"_s);
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->isHidden());
        ASSERT_TRUE(panel->findChild<QLabel *>());
        EXPECT_EQ(panel->findChild<QLabel *>()->text(), u"    محاسبه ستون مانده . . ."_s);
        auto *cancel = panel->findChild<QPushButton *>(u"ButtonCancel"_s);
        ASSERT_TRUE(cancel);
        EXPECT_EQ(cancel->text(), u"انصراف"_s);
        // The rows view keeps it in its bottom box, beside the print button and CheckBox1.
        if (w->itemsSumCheck)
            EXPECT_EQ(nav->parentWidget(), w->itemsSumCheck->parentWidget());
        for (RecordNavigator::Button b : {RecordNavigator::First, RecordNavigator::Prior, RecordNavigator::Next,
                                          RecordNavigator::Last, RecordNavigator::Delete})
            EXPECT_FALSE(nav->button(b)->isHidden()) << b;
        for (RecordNavigator::Button b : {RecordNavigator::Insert, RecordNavigator::Edit, RecordNavigator::Post,
                                          RecordNavigator::Cancel, RecordNavigator::Refresh})
            EXPECT_TRUE(nav->button(b)->isHidden()) << b;
        const int lines = w->model()->rowCount();
        ASSERT_EQ(lines, 6);
        const auto press = [&](RecordNavigator::Button b) {
            nav->button(b)->setFocus();
            QTest::keyClick(nav->button(b), Qt::Key_Space);
            testsupport::settleKeys();
        };
        const auto currentRow = [&] { return w->rowsGrid->view()->currentIndex().row(); };
        press(RecordNavigator::First);
        EXPECT_EQ(currentRow(), 0);
        press(RecordNavigator::Next);
        EXPECT_EQ(currentRow(), 1);
        press(RecordNavigator::Last);
        EXPECT_EQ(currentRow(), lines - 1);
        press(RecordNavigator::Prior);
        EXPECT_EQ(currentRow(), lines - 2);
        const qint64 code = w->detail().line(lines - 2).code;
        const int srt = w->detail().line(lines - 2).srt;
        press(RecordNavigator::Delete);
        EXPECT_EQ(w->model()->rowCount(), lines - 1);
        for (int r = 0; r < w->model()->rowCount(); ++r)
            EXPECT_FALSE(w->detail().line(r).code == code && w->detail().line(r).srt == srt);
        EXPECT_EQ(fb::queryValue(dm().DB, u"Select Count(*) From SANAD_D"_s), storedRows);
    }
}

} // namespace
