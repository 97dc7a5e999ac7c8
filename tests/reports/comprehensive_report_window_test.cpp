// The comprehensive report window on a real company: levels chosen and
// reordered, the build, folding, printing to PDF, and the refusals.
#include "ReportWindowFixture.h"

#include "data/fb/Queries.h"
#include "data/voucher/AmountField.h"
#include "printing/ColumnSpec.h"
#include "printing/ModelPrintSource.h"
#include "printing/ReportExport.h"
#include "printing/ReportLayout.h"
#include "reports/ComprehensiveReportModel.h"
#include "reports/ComprehensiveReportWindow.h"
#include "reports/ReportPrintHandOff.h"
#include "reports/ReportWindowParts.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/ProgramValues.h"
#include "shell/RadioGroup.h"
#include "shell/StatisticsDialog.h"
#include "vouchers/GeneratedVoucher.h"
#include "vouchers/VoucherWindows.h"
#include "accounts/RangeGridPickers.h"
#include "tests/common/PopupItems.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <map>

using namespace Qt::StringLiterals;
using namespace reportstest;
using L = ComprehensiveLevel;

namespace {

class ComprehensiveReportWindowTest : public ReportWindowFixture {
protected:
    void addData(testsupport::TempCompany &, VoucherMaker &maker) override { addStandardVouchers(maker); }
    ComprehensiveReportWindow *open() { return ReportWindowFixture::open<ComprehensiveReportWindow>(u"H37C"_s); }
    static int rowOfName(ComprehensiveReportWindow *w, const QString &name)
    {
        for (int r = 0; r < w->model()->rowCount(); ++r)
            if (w->model()->index(r, w->model()->nameColumn()).data().toString().trimmed() == name)
                return r;
        return -1;
    }
};

TEST_F(ComprehensiveReportWindowTest, LevelsInTheListsOrderFoldAndPrint)
{
    ComprehensiveReportWindow *w = open();
    ASSERT_TRUE(w);
    // No level chosen.
    w->buildButton->click();
    EXPECT_EQ(messages.last().text, u"سطوح مورد نظر جهت تهيه گزارش انتخاب نشده است"_s);
    EXPECT_EQ(w->model()->rowCount(), 0);
    w->setLevelChecked(L::General, true);
    w->setLevelChecked(L::Subsidiary, true);
    w->columnsChoice->setCurrentIndex(int(ComprehensiveColumns::FourColumns));
    EXPECT_EQ(w->reportId(), u"KTarazD_4 ستوني"_s);
    ASSERT_TRUE(w->build()) << messages.last().text.toStdString();
    EXPECT_EQ(w->model()->headerData(0, Qt::Horizontal).toString(), u"كل"_s);
    const int bank = rowOfName(w, u"بانک"_s);
    ASSERT_GE(bank, 0);
    const int rows = w->model()->rowCount();
    w->toggleRow(bank);
    EXPECT_EQ(w->model()->rowCount(), rows - 2);
    w->toggleRow(bank);
    EXPECT_EQ(w->model()->rowCount(), rows);
    // "معين" dragged above "كل": subsidiaries head the tree.
    w->moveLevel(3, 2);
    ASSERT_TRUE(w->build());
    EXPECT_EQ(w->model()->headerData(0, Qt::Horizontal).toString(), u"معين"_s);
    // Printing: the shown rows, amounts exact, to a PDF.
    w->print(false);
    EXPECT_EQ(PreparedReportId(), w->reportId());
    ModelPrintSource source(*w->rowsGrid->proxy());
    source.setHidden(w->model()->noShowColumn());
    ReportRequest request;
    request.reportId = w->reportId();
    request.title = w->windowTitle();
    request.columns = BuildColumnList(source.columns(), {});
    const LayoutOutcome laid = ReportLayoutEngine().layOut(source, request, [] { return true; });
    ASSERT_EQ(laid.status, LayoutOutcome::Laid) << laid.message.toStdString();
    const QString folder = qEnvironmentVariable("PEL_SHOT_DIR");
    const QString pdf = (folder.isEmpty() ? work.path() : folder) + u"/comprehensive-report.pdf"_s;
    QString message;
    ASSERT_TRUE(reportexport::writePdf(laid.report, pdf, &message)) << message.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
}

// The grid's keys, its filter row, the total rows and the column statistics.
TEST_F(ComprehensiveReportWindowTest, KeysFilterRowTotalRowsAndStatistics)
{
    ComprehensiveReportWindow *w = open();
    ASSERT_TRUE(w);
    w->setLevelChecked(L::General, true);
    w->setLevelChecked(L::Subsidiary, true);
    w->columnsChoice->setCurrentIndex(int(ComprehensiveColumns::FourColumns));
    ASSERT_TRUE(w->build());
    QTableView *view = w->rowsGrid->view();
    GridProxyModel *proxy = w->rowsGrid->proxy();
    const int rows = proxy->rowCount();
    const QString allDebit = w->rowsGrid->footerText(u"M_Bedh"_s).trimmed();
    main->activateWindow();
    QApplication::setActiveWindow(main.get());
    view->setFocus();
    QApplication::processEvents();
    // Ctrl+Z folds every heading, Ctrl+A unfolds them all.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(proxy->rowCount(), 3); // the three general accounts
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(proxy->rowCount(), rows);

    // The filter row: the general account 1102 and its two subsidiaries.
    // (The grid makes its filter cells anew whenever the rows are reset.)
    const auto filterGeneral = [w](const QString &typed) {
        QLineEdit *cell = nullptr;
        for (QLineEdit *e : w->rowsGrid->findChildren<QLineEdit *>())
            if (e->property("pelColumn").toInt() == 0 && e->isVisible())
                cell = e;
        ASSERT_TRUE(cell);
        cell->clear();
        QTest::keyClicks(cell, typed);
        QTest::keyClick(cell, Qt::Key_Return);
    };
    filterGeneral(u"1102"_s);
    ASSERT_EQ(proxy->rowCount(), 3);
    for (int r = 0; r < proxy->rowCount(); ++r)
        EXPECT_EQ(proxy->index(r, 0).data(Qt::EditRole).toLongLong(), 1102);
    const int debitColumn = w->model()->firstAmountColumn();
    // 1102/1: 500 and 200, 1102/2: 300.
    EXPECT_EQ(w->rowsGrid->footerText(u"M_Bedh"_s).trimmed(), u"1,000"_s);
    // A text in a number column is refused with a message.
    const int shown = messages.count();
    filterGeneral(u"x"_s);
    ASSERT_EQ(messages.count(), shown + 1);
    EXPECT_EQ(proxy->rowCount(), 3);
    filterGeneral(u"1102"_s);

    // Ctrl+M: the statistics of the debit column over the rows shown.
    view->setFocus();
    view->setCurrentIndex(proxy->index(1, debitColumn));
    QString sum, count;
    QTimer::singleShot(0, [&] {
        StatisticsDialog *d = statisticsDialog();
        sum = d->EditSum->text().trimmed();
        count = d->EditCnt->text().trimmed();
        d->reject();
    });
    QTest::keyClick(view, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(sum, u"1,000"_s);
    EXPECT_EQ(count, u"3"_s);

    // Total rows of the filtered grid, then the filter cleared: the pair
    // comes last and carries the 1102 rows only; a second use adds another.
    auto *totals = w->gridMenu->findChild<QAction *>(u"N7"_s);
    ASSERT_TRUE(totals);
    totals->trigger();
    filterGeneral(QString());
    ASSERT_EQ(proxy->rowCount(), rows + 2);
    EXPECT_EQ(proxy->index(rows + 1, w->model()->nameColumn()).data().toString(), u"جمع كل"_s);
    EXPECT_EQ(proxy->index(rows + 1, debitColumn).data().toString().trimmed(), u"1,000"_s);
    EXPECT_EQ(proxy->index(rows, w->model()->noShowColumn()).data().toString(), u"."_s);
    totals->trigger();
    ASSERT_EQ(proxy->rowCount(), rows + 4);
    EXPECT_EQ(proxy->index(rows + 3, debitColumn).data().toString().trimmed(), allDebit);
    EXPECT_EQ(w->rowsGrid->footerText(u"M_Bedh"_s).trimmed(), allDebit);
    // A total row neither folds nor offers its subtree.
    w->toggleRow(rows + 1);
    EXPECT_EQ(proxy->rowCount(), rows + 4);
    view->setCurrentIndex(proxy->index(rows + 1, 0));
    emit w->gridMenu->aboutToShow();
    EXPECT_FALSE(w->showSubtree->isEnabled());
    view->setCurrentIndex(proxy->index(0, 0));
    emit w->gridMenu->aboutToShow();
    EXPECT_TRUE(w->showSubtree->isEnabled());
    EXPECT_TRUE(w->showSubtree->isChecked());
    // Printing leaves the total rows out and drops the filter row for good.
    filterGeneral(u"1101"_s);
    EXPECT_LT(proxy->rowCount(), rows);
    w->print(false);
    EXPECT_TRUE(w->rowsGrid->filterText(u"KCOD"_s).isEmpty());
    EXPECT_EQ(proxy->rowCount(), rows + 4);
}

// The age settings and their captions appear only for the age analysis;
// the column mode is chosen by keys in its list.
TEST_F(ComprehensiveReportWindowTest, AgeSettingsShownOnlyForTheAgeAnalysis)
{
    ComprehensiveReportWindow *w = open();
    ASSERT_TRUE(w);
    struct Caption {
        const char *name;
        QString text;
    };
    const QList<Caption> captions = {{"Label_2Day", u"تاريخ تهيه"_s},
                                     {"Label_Age", u"تعداد دوره"_s},
                                     {"Label_Age3", u"مدت هر دوره"_s},
                                     {"Label_Age2", u"روز"_s}};
    const QStringList controls = {u"Label_2Day"_s, u"DB2Day"_s,    u"Label_Age"_s,  u"MaskDore"_s,
                                  u"Label_Age3"_s, u"MaskAge"_s,   u"Label_Age2"_s, u"CB_Peigiri"_s};
    for (const Caption &c : captions) {
        auto *label = w->findChild<QLabel *>(QString::fromLatin1(c.name));
        ASSERT_TRUE(label) << c.name;
        EXPECT_EQ(label->text(), c.text) << c.name;
    }
    main->activateWindow();
    QApplication::setActiveWindow(main.get());
    w->columnsChoice->setFocus();
    QApplication::processEvents();
    struct Step {
        Qt::Key key;
        int mode;
    };
    // Home: "2 ستوني"; End: "تجزيه سني"; Page Up: "معين"; End again; Home again.
    const QList<Step> steps = {{Qt::Key_Home, 0}, {Qt::Key_End, 10}, {Qt::Key_PageUp, 9}, {Qt::Key_End, 10}, {Qt::Key_Home, 0}};
    for (const Step &step : steps) {
        QTest::keyClick(w->columnsChoice, step.key);
        ASSERT_EQ(w->columnsChoice->currentIndex(), step.mode);
        const bool ages = step.mode == int(ComprehensiveColumns::Ages);
        for (const QString &name : controls) {
            auto *control = w->findChild<QWidget *>(name);
            ASSERT_TRUE(control) << name.toStdString();
            SCOPED_TRACE(name.toStdString() + " in mode " + std::to_string(step.mode));
            EXPECT_EQ(control->isVisibleTo(w), ages);
            EXPECT_TRUE(control->isEnabled());
        }
    }
}

// The popup of the range grid and of the account filter: «انتخاب گزينه ها»
// (Ctrl+Enter) opens the picker of the range grid's cell, and nothing from
// the account filter.
TEST_F(ComprehensiveReportWindowTest, RangeGridChoicesItemOpensItsPicker)
{
    ComprehensiveReportWindow *w = open();
    ASSERT_TRUE(w);
    main->activateWindow();
    QApplication::setActiveWindow(main.get());
    QTableWidget *grid = w->range->rangeGrid;
    const QList<testsupport::PopupItem> expected = {
        {u"N29"_s, u"انتخاب گزينه ها"_s, QKeySequence(Qt::CTRL | Qt::Key_Return)}};
    for (QWidget *field : {static_cast<QWidget *>(grid), static_cast<QWidget *>(w->accountFilterChoice)}) {
        SCOPED_TRACE(field->objectName().toStdString());
        field->setFocus();
        testsupport::menuKeyOn(field);
        QMenu *menu = testsupport::openPopup();
        ASSERT_TRUE(menu);
        testsupport::expectItems(menu, expected);
        QTest::keyClick(menu, Qt::Key_Escape);
        QApplication::processEvents();
    }
    // Ctrl+Enter on the voucher-group row of the range grid: its picker.
    const auto pickerOpened = [](QString *shown) {
        QTimer::singleShot(0, [shown] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                *shown = QString::fromLatin1(d->metaObject()->className());
                d->reject();
            }
        });
    };
    QString shown;
    pickerOpened(&shown);
    grid->setFocus();
    grid->setCurrentCell(rangegrid::VoucherGroupRow, 1);
    QTest::keyClick(grid, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(shown, u"SearchPopupWindow"_s);
    // From the account filter's popup the item does nothing.
    shown.clear();
    pickerOpened(&shown);
    w->accountFilterChoice->setFocus();
    testsupport::menuKeyOn(w->accountFilterChoice);
    ASSERT_TRUE(testsupport::chooseFromPopup(u"N29"_s));
    EXPECT_TRUE(shown.isEmpty());
    QApplication::processEvents();
}

// On activation the sub-subsidiary and detail levels are offered exactly
// while those levels are in use; the other levels always.
TEST_F(ComprehensiveReportWindowTest, LevelsInUseAreOfferedOnActivation)
{
    ComprehensiveReportWindow *w = open();
    ASSERT_TRUE(w);
    const bool tcodWas = TcodLevelActive, bcodWas = BcodLevelActive;
    const struct {
        bool tcod, bcod;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.tcod) + "/" + std::to_string(c.bcod));
        TcodLevelActive = c.tcod;
        BcodLevelActive = c.bcod;
        w->activated();
        for (int r = 0; r < w->levelsList->count(); ++r) {
            const QListWidgetItem *it = w->levelsList->item(r);
            const auto level = L(it->data(Qt::UserRole).toInt());
            const bool offered = level == L::SubSubsidiary ? c.tcod : level == L::Detail ? c.bcod : true;
            EXPECT_EQ(bool(it->flags() & Qt::ItemIsEnabled), offered) << it->text().toStdString();
        }
    }
    TcodLevelActive = tcodWas;
    BcodLevelActive = bcodWas;
    w->activated();
}

TEST_F(ComprehensiveReportWindowTest, PicturesOfTwoLevelOrders)
{
    const QString folder = qEnvironmentVariable("PEL_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "PEL_SHOT_DIR not set";
    VoucherMaker maker(dm().DB, 100);
    addGeneratedYear(maker, 200);
    main->resize(1380, 960);
    ComprehensiveReportWindow *w = open();
    ASSERT_TRUE(w);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->showMaximized();
    w->setLevelChecked(L::General, true);
    w->setLevelChecked(L::Subsidiary, true);
    w->setLevelChecked(L::Month, true);
    w->columnsChoice->setCurrentIndex(int(ComprehensiveColumns::FourColumns));
    ASSERT_TRUE(w->build());
    QTest::qWait(300);
    EXPECT_TRUE(main->grab().save(folder + u"/comprehensive-general-subsidiary-month.png"_s));
    // The bank folded, the total rows added.
    const int bank = rowOfName(w, u"بانک"_s);
    ASSERT_GE(bank, 0);
    w->toggleRow(bank);
    w->appendTotalRows();
    w->rowsGrid->view()->scrollToBottom();
    QTest::qWait(300);
    EXPECT_TRUE(main->grab().save(folder + u"/comprehensive-folded-with-totals.png"_s));
    // Month first, then the general account; the monthly pivot.
    w->setLevelChecked(L::Subsidiary, false);
    w->moveLevel(8, 0);
    w->columnsChoice->setCurrentIndex(int(ComprehensiveColumns::FourColumns));
    ASSERT_TRUE(w->build());
    QTest::qWait(300);
    EXPECT_TRUE(main->grab().save(folder + u"/comprehensive-month-general.png"_s));
}

} // namespace

namespace {

// The closing voucher of the shown rows, with the voucher window available.
class ComprehensiveClosingVoucherTest : public ComprehensiveReportWindowTest {
protected:
    void addData(testsupport::TempCompany &company, VoucherMaker &maker) override
    {
        ComprehensiveReportWindowTest::addData(company, maker);
        // The maker writes its own codes: new headers take theirs after them.
        company.execute(u"ALTER SEQUENCE GEN_SANAD_SHOM RESTART WITH 100"_s);
    }
    void SetUp() override
    {
        ComprehensiveReportWindowTest::SetUp();
        main->CurrentUser = 5;
        RegisterVoucherWindows();
        // The description question is answered with `description`.
        MessageDialog::setAnswerer([this](int kind, const QString &text, const QString &) {
            shown << text;
            if (kind == MsgInput && S_QUESTION)
                S_QUESTION->MsgeText->setText(description);
            return int(MsgOk);
        });
    }
    void TearDown() override
    {
        yearend::GeneratedVoucher(dm()).discard();
        ComprehensiveReportWindowTest::TearDown();
    }
    ComprehensiveReportWindow *built(ComprehensiveColumns mode)
    {
        ComprehensiveReportWindow *w = open();
        if (!w)
            return nullptr;
        w->setLevelChecked(L::General, true);
        w->setLevelChecked(L::Subsidiary, true);
        w->columnsChoice->setCurrentIndex(int(mode));
        // The closing voucher is left out at start; Space counts it in.
        if (!w->range->closingVoucherCheck->isChecked())
            QTest::keyClick(w->range->closingVoucherCheck, Qt::Key_Space);
        EXPECT_TRUE(w->range->closingVoucherCheck->isChecked());
        return w->build() ? w : nullptr;
    }
    qint64 storedVouchers() { return fb::queryValue(dm().DB, u"Select Count(*) From SANAD_M"_s).toLongLong(); }
    bool nothingPending()
    {
        return dm().sanad_m.state() == fb::DatasetState::Browse && !dm().sanad_m.hasPendingUpdates()
            && !dm().sanad_d.hasPendingUpdates();
    }

    QString description = u"بستن حسابها"_s;
    QStringList shown;
};

TEST_F(ComprehensiveClosingVoucherTest, ShownBalancesLandReversedInAPendingBalancedVoucher)
{
    ComprehensiveReportWindow *w = built(ComprehensiveColumns::TwoColumns);
    ASSERT_TRUE(w) << shown.join('|').toStdString();
    const qint64 before = storedVouchers();
    ASSERT_TRUE(w->issueClosingVoucher()) << shown.join('|').toStdString();
    EXPECT_EQ(shown.last(), u"سند بستن حسابها صادر شد، جهت تكميل سند لازمست كه آنرا کنترل و ثبت نمائيد"_s);
    EXPECT_TRUE(main->isChildOpen(u"H1C"_s));

    fb::Dataset &m = dm().sanad_m;
    ASSERT_EQ(m.state(), fb::DatasetState::Insert);
    EXPECT_EQ(m.asInt("DAT"), 14030510);
    EXPECT_EQ(m.asString("FTYPE").trimmed(), u"سند معمولي"_s);
    EXPECT_EQ(m.asString("SHRH").trimmed(), description);
    fb::Dataset &d = dm().sanad_d;
    std::map<std::pair<int, int>, std::pair<Money, Money>> got;
    d.first();
    for (int i = 0; i < d.recordCount(); ++i, d.next()) {
        got[{int(d.asInt("KCOD")), int(d.asInt("MCOD"))}] = {voucher::amountOf(d, u"BEDH"_s),
                                                             voucher::amountOf(d, u"BEST"_s)};
        EXPECT_EQ(d.asString("SHRH").trimmed(), description);
    }
    // The year without the temporary voucher: debit balances become credits
    // and credit balances debits.
    const std::map<std::pair<int, int>, std::pair<Money, Money>> expected = {
        {{1101, 1}, {rials(700), Money()}},
        {{1102, 1}, {Money(), rials(700)}},
        {{1102, 2}, {Money(), rials(300)}},
        {{2101, 1}, {rials(300), Money()}},
    };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(voucher::amountOf(m, u"SUMBEDH"_s), rials(1000));
    EXPECT_EQ(voucher::amountOf(m, u"SUMBEST"_s), rials(1000));
    EXPECT_EQ(storedVouchers(), before) << "the user saves it";

    // A second voucher waits for the pending one.
    shown.clear();
    EXPECT_FALSE(w->issueClosingVoucher());
    EXPECT_EQ(shown, QStringList{u"قبل از ادامه عمليات لازمست سند حسابداري در حال ويرايش ثبت شود"_s});
    EXPECT_EQ(d.recordCount(), 4);
}

TEST_F(ComprehensiveClosingVoucherTest, RefusalsWriteNothing)
{
    const qint64 before = storedVouchers();
    ComprehensiveReportWindow *w = built(ComprehensiveColumns::TwoColumns);
    ASSERT_TRUE(w) << shown.join('|').toStdString();
    const QString failed = u"انتقال سند با مشكل مواجه شد، عمليات صدور سند لغو شد."_s;

    // No description: refused before the voucher window opens.
    description.clear();
    shown.clear();
    EXPECT_FALSE(w->issueClosingVoucher());
    EXPECT_EQ(shown.last(), u"ورود شرح رديف جهت سند الزاميست، سند صادر نشد"_s);
    EXPECT_FALSE(main->isChildOpen(u"H1C"_s));
    EXPECT_TRUE(nothingPending());

    // A folded general account has no subsidiary code.
    description = u"بستن"_s;
    const int bank = rowOfName(w, u"بانک"_s);
    ASSERT_GE(bank, 0);
    w->toggleRow(bank);
    shown.clear();
    EXPECT_FALSE(w->issueClosingVoucher());
    EXPECT_EQ(shown, (QStringList{u"لطفا شرح اقلام سند حسابداري را مشخص نمائيد:"_s,
                                  u"رديف 2كد حساب معين وارد نشده است"_s, failed}));
    EXPECT_TRUE(nothingPending());

    // Not a balance mode.
    ASSERT_TRUE(w = built(ComprehensiveColumns::ByYear));
    shown.clear();
    EXPECT_FALSE(w->issueClosingVoucher());
    EXPECT_TRUE(shown.contains(u"نوع گزارش بايد بصورت دو ستوني يا چهار ستوني باشد"_s));
    EXPECT_EQ(shown.last(), failed);
    EXPECT_TRUE(nothingPending());
    EXPECT_EQ(storedVouchers(), before);
}

} // namespace
