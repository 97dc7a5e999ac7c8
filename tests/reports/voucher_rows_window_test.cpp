// The second account detail view: the rows of a caller's selection, as read,
// without running balances.
#include "ReportWindowFixture.h"

#include "reports/AccountDetailModel.h"
#include "reports/ReportPrintHandOff.h"
#include "reports/VoucherRowsWindow.h"
#include "shell/SpreadsheetExport.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/BdDBNavigator.h"
#include "shell/NavigableDataset.h"
#include "data/fb/Queries.h"
#include "tests/common/KeyboardDriver.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace reportstest;

namespace {

// No data is added here, so the tests run on what the fixture provides; the row counts below
// depend on it.
class VoucherRowsWindowTest : public ReportWindowFixture {};

// Shared by the tests so that they start from the same six cash rows. The values are bound in the
// order of the question marks: 1101 to KCOD, then 1403 to FYEAR.
AccountDetailRequest rowsOfCashIn1403()
{
    AccountDetailRequest request;
    request.selection = {u"vs.KCOD = ? And vs.FYEAR = ?"_s, {1101, 1403}};
    return request;
}

// Covers the path from a caller's condition to the grid, then fills a second time to show that one
// view serves both calls.
TEST_F(VoucherRowsWindowTest, FillsFromTheSelectionWithoutRunningColumns)
{
    VoucherRowsWindow *w = VoucherRowsWindow::openWithRows(rowsOfCashIn1403());
    ASSERT_TRUE(w);
    // The main window finds the view under its own name, ViewDetailC, which differs from the
    // running balance view's View_DetailC.
    EXPECT_EQ(main->childWindow(u"ViewDetailC"_s), w);
    EXPECT_EQ(w->windowTitle(), u"ريز حساب"_s);
    const auto &lines = w->detail().lines();
    // 1403: 1000 opening, 500 out, 70 in, 120 and 80 out, 1000 closing.
    ASSERT_EQ(lines.size(), 6u);
    for (const AccountDetailLine &l : lines)
        EXPECT_EQ(l.kcod, 1101);
    // The first two lines also fix the reading order: the opening debit comes before the payment
    // of 500.
    EXPECT_EQ(lines[0].bedh, rials(1000));
    EXPECT_EQ(lines[1].best, rials(500));
    EXPECT_EQ(w->model()->rowCount(), 6);
    // These three columns depend on a running computation that this view doesn't do, so they stay
    // out of the grid, and the footer of MANDEH is blank.
    for (int f : {AccountDetailModel::MANDEH, AccountDetailModel::MANDVALE, AccountDetailModel::MANDEHZ})
        EXPECT_TRUE(w->rowsGrid->view()->isColumnHidden(f)) << f;
    EXPECT_FALSE(w->rowsGrid->view()->isColumnHidden(AccountDetailModel::BEDH));
    EXPECT_TRUE(w->rowsGrid->footerText(u"MANDEH"_s).trimmed().isEmpty());
    // This view's menu has no action N8, so the lookup gives a null pointer.
    EXPECT_FALSE(w->gridMenu->findChild<QAction *>(u"N8"_s));
    EXPECT_TRUE(w->rowsGrid->filterRowVisible());

    // A second filling reuses the open view.
    AccountDetailRequest one;
    one.selection = {u"vs.KCOD = ? And vs.BEDH > 0 And vs.FYEAR = ?"_s, {1101, 1403}};
    // The same pointer comes back, and the two lines replace the former six instead of following
    // them. Of the six cash rows, 1000 and 70 are debits.
    EXPECT_EQ(VoucherRowsWindow::openWithRows(one), w);
    EXPECT_EQ(w->detail().lines().size(), 2u); // the opening 1000 and the 70
}

TEST_F(VoucherRowsWindowTest, OpensTheVoucherOfTheLineUnlessOneIsBeingEdited)
{
    VoucherRowsWindow *w = VoucherRowsWindow::openWithRows(rowsOfCashIn1403());
    ASSERT_TRUE(w);
    // The menu action works on the current line, so a line is made current before it is triggered.
    w->rowsGrid->view()->setCurrentIndex(w->rowsGrid->proxy()->index(0, 0));
    // The voucher's dataset is put into edit state, which is the condition the action has to
    // refuse.
    dm().sanad_m.edit();
    messages.clear();
    w->gridMenu->findChild<QAction *>(u"N1"_s)->trigger();
    // Stops the test if nothing was reported, since last() needs an entry and the log was cleared
    // just before.
    ASSERT_GT(messages.count(), 0);
    EXPECT_EQ(messages.last().text, u"سند حسابداري در وضعيت ويرايش است و قابل احضار نيست"_s);
    // Ending the edit has to come before the second trigger; otherwise the same refusal would be
    // reported again and the next check would fail.
    dm().sanad_m.cancel();
    // Without a voucher window in this program the rights message follows.
    messages.clear();
    w->gridMenu->findChild<QAction *>(u"N1"_s)->trigger();
    ASSERT_GT(messages.count(), 0);
    EXPECT_EQ(messages.last().text, u"مجوز مشاهده سند حسابداري توسط مدير سيستم داده نشده است"_s);
}

// A condition the database rejects doesn't keep the window from opening: the caller still gets a
// visible view, with an error message and no rows.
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
    // One request fills both views, and both stay open, so differences found below come from the
    // views and not from their data.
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
    // Captions are compared literally, spelling variants included. For example, SRT is "رديف" in
    // the running view and "سورت" in the rows view, and the two views write the last letter of
    // BEDZ's caption differently.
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
        // Headers are read through the proxy, the model the grid displays, so this is the text the
        // user sees.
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
    // Both sides hold the same number of rows before they are compared by index. The query sorts
    // by year, voucher number and row, and the comparison relies on the view listing its lines in
    // that order.
    ASSERT_EQ(int(groups.size()), rows->model()->rowCount());
    for (int r = 0; r < rows->model()->rowCount(); ++r)
        EXPECT_EQ(rows->model()->index(r, AccountDetailModel::GSND).data(Qt::EditRole).toLongLong(),
                  groups[size_t(r)][0].toLongLong());
}

// Both views hold the voucher view's other columns (cost centres, second and
// third detail accounts, system codes ...) under their own captions: read with
// the rows as the voucher view gives them, out of the grids at the start, and
// offered in the print manager's field list.
TEST_F(VoucherRowsWindowTest, EachDetailViewHoldsTheVoucherViewsOtherColumns)
{
    // Two different centres, so that the first and third centre columns can't be mistaken for each
    // other: ZCOD takes 7 and ZCOD3 takes 8.
    company->company().execute(u"INSERT INTO MRKZ (CODE, NAME, CNAM) VALUES (7, 'مرکز فروش', 'فروش')"_s);
    company->company().execute(u"INSERT INTO MRKZ (CODE, NAME, CNAM) VALUES (8, 'مرکز اداری', 'اداری')"_s);
    // Just the debit rows of the cash account get codes, in 1403 the lines of 1000 and 70. The
    // credit rows keep what they had, so the comparison covers lines with and without these codes.
    // The update has to precede the opening of the views, which read their rows when they are
    // filled.
    company->company().execute(u"UPDATE SANAD_D SET ZCOD = 7, ZCOD3 = 8, BCOD2 = 1001, BCOD3 = 1002, SYST = 2, "
                               "SYSC = 3, SYSR = 4, SYSP = 5 WHERE KCOD = 1101 AND BEDH > 0"_s);
    AccountDetailRequest request = rowsOfCashIn1403();
    AccountDetailWindow *running = AccountDetailWindow::openFilled(request);
    VoucherRowsWindow *rows = VoucherRowsWindow::openWithRows(request);
    ASSERT_TRUE(running);
    ASSERT_TRUE(rows);
    using M = AccountDetailModel;
    // An empty caption means that the view doesn't hold the field. In this table that is the case
    // for FTYPE and RSIGN in the rows view.
    struct Field {
        int field;
        QString inRunningView; // empty: not held
        QString inRowsView;
    };
    const Field fields[] = {
        {M::ZCOD, u"مركز"_s, u"مركز"_s},
        {M::BCOD2, u"تفصیلی2"_s, u"تفصیلی2"_s},
        {M::BCOD3, u"تفصیلی3"_s, u"تفصیلی3"_s},
        {M::MRKZ_CNAM, u"س ش 1"_s, u"س ش 1"_s},
        {M::MRKZ2_CNAM, u"س ش 2"_s, u"س ش 2"_s},
        {M::MRKZ3_CNAM, u"س ش 3"_s, u"س ش 3"_s},
        {M::MRKZ_NAME, u"نام س ش 1"_s, u"نام س ش 1"_s},
        {M::MRKZ2_NAME, u"نام س ش 2"_s, u"نام س ش 2"_s},
        {M::MRKZ3_NAME, u"نام س ش 3"_s, u"نام س ش 3"_s},
        {M::PERSON2_NAME, u"نام تفصیلی2"_s, u"نام تفصیلی2"_s},
        {M::PERSON3_NAME, u"نام تفصیلی3"_s, u"نام تفصیلی3"_s},
        {M::FTYPE, u"نوع سند"_s, {}},
        {M::RADF, u"ردیف"_s, u"ردیف سند"_s},
        {M::GRUP, u"گروه"_s, u"گروه"_s},
        {M::GRUPDEF, u"سرگروه"_s, u"سرگروه"_s},
        {M::SYST, u"کدسیستم"_s, u"SYST"_s},
        {M::SYSC, u"کدارتباط"_s, u"SYSC"_s},
        {M::SYSR, u"ردیف ارتباط"_s, u"SYSR"_s},
        {M::RSIGN, u"علامت"_s, {}},
        {M::SYSP, u"ردیف 2 مرجه"_s, u"SYSP"_s},
    };
    // The select list is built from the table in its own order, so value i of a result row belongs
    // to fields[i].
    QStringList columns;
    for (const Field &f : fields)
        columns << M::fieldName(f.field);
    const std::vector<QVariantList> expected = fb::queryRows(
        dm().DB, u"Select "_s + columns.join(u", "_s)
                     + u" From V_SANAD Where KCOD = 1101 And FYEAR = 1403 Order By FYEAR, SHOM, SRT"_s);
    // A code of 0 and none read alike; texts without their padding.
    const auto plain = [](const QVariant &v) {
        const QString t = v.toString().trimmed();
        return t == u"0"_s ? QString() : t;
    };
    // Guards against a comparison that passes because both sides are empty: at least one line has
    // to show the name of centre 7.
    bool sawCentre = false;
    // The rows view is handled through its base class, so one loop checks both. The list's type is
    // spelled out because the two pointers have different types.
    for (AccountDetailWindow *w : std::initializer_list<AccountDetailWindow *>{running, rows}) {
        const bool runningView = w == running;
        SCOPED_TRACE(runningView ? "View_DetailC" : "ViewDetailC");
        // Stops before the inner loops, which index the query's rows by the view's row number.
        ASSERT_EQ(int(expected.size()), w->model()->rowCount());
        // This list is indexed by field number, hidden columns included, which is why at(f.field)
        // finds a column the grid doesn't show.
        const QList<PrintColumn> offered = PrintSourceOf(w->printRequest()).columns();
        const ExportTable exported = spreadsheetexport::tableOfGrid(w->rowsGrid);
        for (int i = 0; i < int(std::size(fields)); ++i) {
            const Field &f = fields[i];
            SCOPED_TRACE(M::fieldName(f.field).toStdString());
            const QString caption = runningView ? f.inRunningView : f.inRowsView;
            // Hidden in the grid doesn't mean unavailable: the checks that follow expect the same
            // field in the print manager's list and in the spreadsheet when the view holds it.
            EXPECT_TRUE(w->rowsGrid->view()->isColumnHidden(f.field)) << "no column of the grid at the start";
            const PrintColumn &column = offered.at(f.field);
            EXPECT_EQ(column.visible, !caption.isEmpty()) << "offered to the print manager";
            // For a field the view doesn't hold there is no caption to look for, so the running
            // view's caption is used and must be missing. For FTYPE in the rows view, "نوع سند"
            // may not appear among the titles.
            EXPECT_EQ(exported.titles.contains(caption.isEmpty() ? f.inRunningView : caption), !caption.isEmpty())
                << "in the spreadsheet";
            // Without a caption there is nothing more to compare for this view, neither header nor
            // values.
            if (caption.isEmpty())
                continue;
            EXPECT_EQ(w->rowsGrid->proxy()->headerData(f.field, Qt::Horizontal).toString(), caption);
            EXPECT_EQ(column.caption, caption);
            for (int r = 0; r < w->model()->rowCount(); ++r) {
                const QVariant shown = w->model()->index(r, f.field).data();
                // Both values pass through plain(), so a code of 0 in the view matches a null from
                // the query, and padded names match trimmed ones.
                EXPECT_EQ(plain(shown), plain(expected[size_t(r)][i])) << "line " << r;
                sawCentre = sawCentre || (f.field == M::MRKZ_NAME && shown.toString() == u"مرکز فروش"_s);
            }
        }
    }
    EXPECT_TRUE(sawCentre);
    // A line taken out of the view takes its codes with it.
    rows->model()->removeLine(0);
    // With one line gone, row r of the view corresponds to row r + 1 of the query: the new first
    // line must show the codes of the former second. Codes that stayed behind at their old
    // position would shift against their lines and fail here.
    ASSERT_EQ(int(expected.size()) - 1, rows->model()->rowCount());
    for (int r = 0; r < rows->model()->rowCount(); ++r)
        for (int i = 0; i < int(std::size(fields)); ++i)
            if (!fields[i].inRowsView.isEmpty())
                EXPECT_EQ(plain(rows->model()->index(r, fields[i].field).data()), plain(expected[size_t(r + 1)][i]))
                    << M::fieldName(fields[i].field).toStdString() << " line " << r;
}

// DBNavigator1 in both views: first, prior, next, last and delete, pressed
// from the keyboard; the delete takes the line out of the view only.
TEST_F(VoucherRowsWindowTest, EachDetailViewHasItsNavigator)
{
    // Counted before a delete is pressed and compared after each view's delete, to show that the
    // stored voucher rows are untouched.
    const QVariant storedRows = fb::queryValue(dm().DB, u"Select Count(*) From SANAD_D"_s);
    struct View {
        const char *name;
        AccountDetailWindow *window;
    };
    // Both views are filled before the loop starts, so the second one already has its lines when
    // the first one loses a line.
    const View views[] = {
        {"View_DetailC", AccountDetailWindow::openFilled(rowsOfCashIn1403())},
        {"ViewDetailC", VoucherRowsWindow::openWithRows(rowsOfCashIn1403())},
    };
    for (const View &v : views) {
        SCOPED_TRACE(v.name);
        AccountDetailWindow *w = v.window;
        ASSERT_TRUE(w);
        // The view is registered as the active child and then told that it was activated before
        // its navigator is used, the state it would have in front of the user.
        main->registerActiveChild(w);
        w->activated();
        RecordNavigator *nav = w->findChild<RecordNavigator *>(u"DBNavigator1"_s);
        ASSERT_TRUE(nav);
        // The object found by name has to be the one the window keeps in its member, so that both
        // ways of reaching the navigator lead to the same buttons.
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
        // isHidden() tells whether a button itself was hidden, regardless of whether its parents
        // are on screen, so the result doesn't depend on the window being shown.
        for (RecordNavigator::Button b : {RecordNavigator::First, RecordNavigator::Prior, RecordNavigator::Next,
                                          RecordNavigator::Last, RecordNavigator::Delete})
            EXPECT_FALSE(nav->button(b)->isHidden()) << b;
        for (RecordNavigator::Button b : {RecordNavigator::Insert, RecordNavigator::Edit, RecordNavigator::Post,
                                          RecordNavigator::Cancel, RecordNavigator::Refresh})
            EXPECT_TRUE(nav->button(b)->isHidden()) << b;
        const int lines = w->model()->rowCount();
        // In the second pass this also shows that the views don't share lines: the first view has
        // lost one by then, and this one still has six.
        ASSERT_EQ(lines, 6);
        // Space presses the button that has the focus, so the focus is set first. The keys are
        // settled before returning, so the caller reads the current row after the press has taken
        // effect.
        const auto press = [&](RecordNavigator::Button b) {
            nav->button(b)->setFocus();
            QTest::keyClick(nav->button(b), Qt::Key_Space);
            testsupport::settleKeys();
        };
        const auto currentRow = [&] { return w->rowsGrid->view()->currentIndex().row(); };
        // The order matters, as each step starts from the row the last one left: with six lines,
        // First gives 0, Next 1, Last 5 and Prior 4.
        press(RecordNavigator::First);
        EXPECT_EQ(currentRow(), 0);
        press(RecordNavigator::Next);
        EXPECT_EQ(currentRow(), 1);
        press(RecordNavigator::Last);
        EXPECT_EQ(currentRow(), lines - 1);
        press(RecordNavigator::Prior);
        EXPECT_EQ(currentRow(), lines - 2);
        // Read before the delete, because afterwards the same index refers to another line or to
        // none. Code and srt together identify the line that has to disappear.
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
