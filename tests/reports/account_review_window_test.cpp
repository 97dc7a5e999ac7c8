// The account review window on a real company: opened from the menu, walked
// by keyboard (Enter deeper, Backspace back, Ctrl+Backspace to the start, F9
// refresh, Esc), narrowed by types and the account filter, the voucher rows
// of a line, printing with the path in the page header, and the refusals.
#include "ReportWindowFixture.h"

#include "printing/ColumnSpec.h"
#include "printing/ModelPrintSource.h"
#include "printing/ReportHeaders.h"
#include "printing/ReportLayout.h"
#include "reports/AccountDetailWindow.h"
#include "reports/AccountReviewLinesModel.h"
#include "reports/AccountReviewWindow.h"
#include "reports/ReportPrintHandOff.h"
#include "reports/ReportWindowParts.h"
#include "shell/GridLayouts.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/RadioGroup.h"
#include "shell/SilentAbort.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace reportstest;
using M = AccountReviewLinesModel;

namespace {

const QString NoLines = u"اطلاعاتی به ازای سرفصل مذکور وجود ندارد"_s;

class AccountReviewWindowTest : public ReportWindowFixture {
protected:
    AccountReviewWindow *open()
    {
        auto *w = ReportWindowFixture::open<AccountReviewWindow>(u"H38C"_s);
        if (w) {
            main->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
            w->rowsGrid->view()->setFocus();
        }
        return w;
    }
    static QStringList codes(AccountReviewWindow *w)
    {
        QStringList c;
        for (int r = 0; r < w->rowsGrid->proxy()->rowCount(); ++r)
            c << w->rowsGrid->proxy()->index(r, M::Code).data().toString();
        return c;
    }
    static QString cell(AccountReviewWindow *w, const QString &code, int field)
    {
        for (int r = 0; r < w->rowsGrid->proxy()->rowCount(); ++r)
            if (w->rowsGrid->proxy()->index(r, M::Code).data().toString() == code)
                return w->rowsGrid->proxy()->index(r, field).data().toString().trimmed();
        return u"-"_s;
    }
    static void selectRows(AccountReviewWindow *w, const QList<int> &rows, int current)
    {
        QTableView *v = w->rowsGrid->view();
        v->setCurrentIndex(w->rowsGrid->proxy()->index(current, M::Code));
        v->selectionModel()->clearSelection();
        for (int r : rows)
            v->selectionModel()->select(w->rowsGrid->proxy()->index(r, M::Code),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static void key(AccountReviewWindow *w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(w->rowsGrid->view(), k, mods);
        QApplication::processEvents();
    }
    // The working period; the range by date.
    void period(AccountReviewWindow *w, int from, int to)
    {
        dm().TD.FDay = from;
        dm().TD.TDay = to;
        w->range->rangeKindChoice->setItemIndex(int(ReportRangeKind::ByDate));
        w->range->rangeKindChosen();
    }
};

// The login year 1403 with all states, the opening voucher and without the
// closing one (the window's start): 1101 D1000 C700, 1102 D1000, 2101 C1300.
TEST_F(AccountReviewWindowTest, MenuOpensTheWindowAndTheKeyboardWalksThePath)
{
    main->action(u"Action_M1366"_s)->trigger();
    QApplication::processEvents();
    QPointer<AccountReviewWindow> w = qobject_cast<AccountReviewWindow *>(main->findChild<AccountReviewWindow *>());
    ASSERT_TRUE(w) << messages.last().text.toStdString();
    EXPECT_EQ(w->windowTitle(), u"بررسي حسابها"_s);
    delete w;
    w = open();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->range->closingVoucherCheck->isChecked());
    EXPECT_TRUE(w->range->openingVoucherCheck->isChecked());

    // F9 before any level: the notice, nothing shown.
    key(w, Qt::Key_F9);
    EXPECT_EQ(messages.last().text, u"سطوح مورد نظر جهت تهيه گزارش انتخاب نشده است"_s);
    EXPECT_EQ(w->model()->rowCount(), 0);

    key(w, Qt::Key_3, Qt::ControlModifier); // the third level button: general accounts
    ASSERT_EQ(codes(w), (QStringList{u"1101"_s, u"1102"_s, u"2101"_s}));
    EXPECT_EQ(cell(w, u"1101"_s, M::SumBedh), u"1,000"_s);
    EXPECT_EQ(cell(w, u"1101"_s, M::MBedh), u"300"_s);
    EXPECT_EQ(cell(w, u"1101"_s, M::MBest), QString()) << "a zero is blank";
    EXPECT_EQ(cell(w, u"2101"_s, M::MBest), u"1,300"_s);
    EXPECT_EQ(w->rowsGrid->footerText(u"SumBedh"_s).trimmed(), u"2,000"_s);
    EXPECT_EQ(w->model()->headerData(M::Code, Qt::Horizontal).toString(), u"کد حساب کل"_s);

    // Two lines chosen, Enter: their subsidiaries.
    selectRows(w, {0, 1}, 1);
    key(w, Qt::Key_Return);
    ASSERT_EQ(w->path().depth(), 2);
    EXPECT_EQ(codes(w), (QStringList{u"1101.1"_s, u"1102.1"_s, u"1102.2"_s}));
    EXPECT_EQ(w->pathRows(), (QList<QStringList>{{u"کل"_s, u"1101,1102"_s, u"بيش از يک حساب"_s},
                                                  {u"معين"_s, QString(), QString()}}));
    EXPECT_TRUE(w->levelButton(ReviewLevel::General)->isChecked());
    EXPECT_TRUE(w->levelButton(ReviewLevel::Subsidiary)->isChecked());

    // A level already on the path stays down and changes nothing.
    w->levelButton(ReviewLevel::General)->trigger();
    EXPECT_EQ(w->path().depth(), 2);
    EXPECT_TRUE(w->levelButton(ReviewLevel::General)->isChecked());

    // Back: the general level as it was, on the line drilled from.
    key(w, Qt::Key_Backspace);
    ASSERT_EQ(w->path().depth(), 1);
    EXPECT_EQ(w->rowsGrid->view()->currentIndex().row(), 1);
    EXPECT_FALSE(w->levelButton(ReviewLevel::Subsidiary)->isChecked());
    EXPECT_EQ(w->pathRows(), (QList<QStringList>{{u"کل"_s, QString(), QString()}}));

    // Nothing selected: Enter takes the current line alone.
    selectRows(w, {}, 1);
    key(w, Qt::Key_Return);
    EXPECT_EQ(codes(w), (QStringList{u"1102.1"_s, u"1102.2"_s}));
    EXPECT_EQ(w->pathRows().value(0), (QStringList{u"کل"_s, u"1102"_s, u"بانک"_s}));

    // Ctrl+Backspace: the start, an empty grid and every button up.
    key(w, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(w->path().depth(), 0);
    EXPECT_EQ(w->model()->rowCount(), 0);
    EXPECT_TRUE(w->pathRows().isEmpty());
    for (int l = 0; l < ReviewLevelCount; ++l)
        EXPECT_FALSE(w->levelButton(ReviewLevel(l))->isChecked()) << l;
    // Back at the start does nothing.
    key(w, Qt::Key_Backspace);
    EXPECT_EQ(w->path().depth(), 0);

    key(w, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(w) << "Esc closes the window";
}

TEST_F(AccountReviewWindowTest, TypesTheAccountFilterAndTheVoucherRowsOfALine)
{
    AccountReviewWindow *w = open();
    ASSERT_TRUE(w);
    // At the start "ريز اسناد" opens every row of the range: four vouchers of nine rows.
    w->voucherRowsCommand->trigger();
    auto *detail = main->findChild<AccountDetailWindow *>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->model()->rowCount(), 9);

    w->levelButton(ReviewLevel::AccountType)->trigger();
    ASSERT_EQ(codes(w), (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(w->model()->headerData(M::Code, Qt::Horizontal).toString(), u"سرگروه"_s);
    EXPECT_EQ(cell(w, u"1"_s, M::SumBedh), u"2,000"_s);
    EXPECT_EQ(cell(w, u"1"_s, M::SumBest), u"700"_s);
    selectRows(w, {0}, 0);
    key(w, Qt::Key_Return); // the group level comes next
    EXPECT_EQ(codes(w), (QStringList{u"11"_s}));
    w->levelButton(ReviewLevel::General)->trigger();
    EXPECT_EQ(codes(w), (QStringList{u"1101"_s, u"1102"_s}));

    // The filter re-runs the current level with the earlier choices kept.
    w->accountFilterChoice->setCurrentIndex(int(ReviewAccountFilter::DebitBalance));
    emit w->accountFilterChoice->activated(w->accountFilterChoice->currentIndex());
    EXPECT_EQ(codes(w), (QStringList{u"1101"_s, u"1102"_s}));
    w->accountFilterChoice->setCurrentIndex(int(ReviewAccountFilter::CreditBalance));
    emit w->accountFilterChoice->activated(w->accountFilterChoice->currentIndex());
    // No general account of the type has a credit balance: back to the groups.
    EXPECT_EQ(messages.last().text, NoLines);
    EXPECT_EQ(w->path().depth(), 2);
    EXPECT_EQ(codes(w), (QStringList{u"11"_s}));
    w->accountFilterChoice->setCurrentIndex(int(ReviewAccountFilter::All));
    emit w->accountFilterChoice->activated(w->accountFilterChoice->currentIndex());
    w->levelButton(ReviewLevel::General)->trigger();

    // The voucher rows of 1102 in the detail view.
    selectRows(w, {1}, 1);
    w->showVoucherRows();
    ASSERT_EQ(main->findChild<AccountDetailWindow *>(), detail) << "the one detail view, filled again";
    ASSERT_EQ(detail->model()->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(detail->model()->index(r, AccountDetailModel::KCOD).data(Qt::EditRole).toInt(), 1102);
    // Its page header names the path the rows were chosen by, the line chosen last included.
    ReportRange chosenBy;
    chosenBy.criteria = detail->detail().request().criteria;
    EXPECT_EQ(reportheaders::rangeLines(u"ViewDetail"_s, chosenBy),
              (QStringList{u"سرگروه:1:دارایی"_s, u"گروه:11:دارایی جاری"_s, u"کل:1102:بانک"_s}));
}

TEST_F(AccountReviewWindowTest, PrintsTheLevelWithThePathInTheHeader)
{
    AccountReviewWindow *w = open();
    ASSERT_TRUE(w);
    // Nothing to print at the start.
    EXPECT_THROW(w->print(false), SilentAbort);
    EXPECT_EQ(messages.last().kind, MsgPlainError);

    w->levelButton(ReviewLevel::General)->trigger();
    selectRows(w, {0, 1}, 0);
    w->levelButton(ReviewLevel::Subsidiary)->trigger();
    w->print(false);
    EXPECT_EQ(PreparedReportId(), u"KTarazM"_s);

    ReportRange printed = ReportRange::readFrom(w);
    printed.criteria = w->pathRows();
    const QStringList lines = reportheaders::rangeLines(u"KTarazM"_s, printed);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], u"سال : 1403"_s);
    EXPECT_EQ(lines[4], u"کل:1101,1102:بيش از يک حساب"_s);

    ModelPrintSource source(*w->rowsGrid->proxy());
    ReportRequest request;
    request.reportId = u"KTarazM"_s;
    request.title = w->windowTitle();
    request.headerLines = lines;
    request.columns = BuildColumnList(source.columns(), {});
    const LayoutOutcome laid = ReportLayoutEngine().layOut(source, request, [] { return true; });
    ASSERT_EQ(laid.status, LayoutOutcome::Laid) << laid.message.toStdString();
    QStringList texts;
    for (const PageItem &item : laid.report.pages.value(0).items)
        texts << item.text;
    EXPECT_TRUE(texts.contains(lines[4]));
    EXPECT_TRUE(texts.contains(u"1101.1"_s));
    const QString folder = qEnvironmentVariable("PEL_SHOT_DIR");
    ExpectPdfWritten(laid.report, (folder.isEmpty() ? work.path() : folder) + u"/account-review.pdf"_s);

    // The user's column layout under the report's file name.
    const QString layout = gridlayouts::layoutFile(Session().Label_User, u"KTarazM.ini"_s);
    w->saveLayout();
    EXPECT_TRUE(QFile::exists(layout)) << layout.toStdString();
    w->deleteLayout();
    EXPECT_FALSE(QFile::exists(layout));
}

TEST_F(AccountReviewWindowTest, RefusedRangesAndEmptyPeriodsShowNoResult)
{
    AccountReviewWindow *w = open();
    ASSERT_TRUE(w);
    struct Case {
        const char *what;
        int from, to;
        int kind;
        QString text; // empty: the range's own refusal
    };
    const Case cases[] = {
        {"start after the end", 14030601, 14030101, MsgPlainError, QString()},
        {"no voucher in the period", 14030701, 14030801, MsgNotice, NoLines},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        period(w, c.from, c.to);
        EXPECT_FALSE(w->drillTo(ReviewLevel::General));
        EXPECT_EQ(messages.count(), 1);
        EXPECT_EQ(messages.last().kind, c.kind);
        if (!c.text.isEmpty())
            EXPECT_EQ(messages.last().text, c.text);
        EXPECT_EQ(w->path().depth(), 0);
        EXPECT_EQ(w->model()->rowCount(), 0);
        EXPECT_FALSE(w->levelButton(ReviewLevel::General)->isChecked());
    }

    // A level shown, then F9 over a period without vouchers: back to the
    // level before, never an empty level shown as a result.
    period(w, 14030101, 14031229);
    ASSERT_TRUE(w->drillTo(ReviewLevel::AccountType));
    selectRows(w, {0}, 0);
    ASSERT_TRUE(w->drillTo(ReviewLevel::General));
    period(w, 14030701, 14030801);
    messages.clear();
    key(w, Qt::Key_F9);
    EXPECT_EQ(messages.last().text, NoLines);
    EXPECT_EQ(w->path().depth(), 1);
    EXPECT_EQ(codes(w), (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(w->rowsGrid->view()->currentIndex().row(), 0);

    // Typing a voucher range that ends before it starts: refused, the shown level stays.
    w->range->rangeKindChoice->setItemIndex(int(ReportRangeKind::ByNumber));
    w->range->rangeKindChosen();
    // (The options folded away when the level was shown: shown within them.)
    EXPECT_TRUE(w->range->allYearsCheck->isVisibleTo(w->topPanel)) << "all years stays in every range kind";
    w->range->toNumberBox->setText(u"2"_s);
    messages.clear();
    QTest::keyClicks(w->range->fromNumberBox, u"5"_s);
    EXPECT_EQ(messages.last().kind, MsgPlainError);
    EXPECT_EQ(w->path().depth(), 1);
}

TEST_F(AccountReviewWindowTest, PictureOfAReview)
{
    const QString folder = qEnvironmentVariable("PEL_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "PEL_SHOT_DIR not set";
    VoucherMaker maker(dm().DB, 100);
    addGeneratedYear(maker, 120);
    main->resize(1380, 960);
    AccountReviewWindow *w = open();
    ASSERT_TRUE(w);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->showMaximized();
    period(w, 14030101, 14031229);
    ASSERT_TRUE(w->drillTo(ReviewLevel::General));
    selectRows(w, {0, 1}, 1);
    ASSERT_TRUE(w->drillTo(ReviewLevel::Subsidiary));
    QTest::qWait(300);
    EXPECT_TRUE(main->grab().save(folder + u"/account-review.png"_s));
}

} // namespace
