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
#include "shell/PersianDateEdit.h"
#include "shell/ProgramValues.h"
#include "shell/RadioGroup.h"
#include "shell/StatisticsDialog.h"
#include "vouchers/GeneratedVoucher.h"
#include "vouchers/VoucherWindows.h"
#include "accounts/RangeGridPickers.h"
#include "tests/common/PopupItems.h"

#include <QApplication>
#include <QCheckBox>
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
#include <set>

using namespace Qt::StringLiterals;
using namespace reportstest;
using L = ComprehensiveLevel;

namespace {

// Opens the real window over a company holding the standard vouchers. The tests drive it through
// its widgets and methods and read the result from its model, its grid or the messages that were
// shown.
class ComprehensiveReportWindowTest : public ReportWindowFixture {
protected:
    void addData(testsupport::TempCompany &, VoucherMaker &maker) override { addStandardVouchers(maker); }
    // The base call is qualified because this `open` hides the base class's template of the same
    // name. Callers check the result for null before using it.
    ComprehensiveReportWindow *open() { return ReportWindowFixture::open<ComprehensiveReportWindow>(u"H37C"_s); }
    // Returns the first model row with this name, or -1. Names are trimmed because deeper levels
    // are indented. The index refers to the model as currently shown, so it must be looked up
    // again after a build or a fold.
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
    // `messages` is the fixture's record of the texts shown, so the refusal can be checked without
    // a dialog to close.
    EXPECT_EQ(messages.last().text, u"سطوح مورد نظر جهت تهيه گزارش انتخاب نشده است"_s);
    EXPECT_EQ(w->model()->rowCount(), 0);
    w->setLevelChecked(L::General, true);
    w->setLevelChecked(L::Subsidiary, true);
    // The entries of the list stand in the order of the enum, which lets the enum value serve as
    // the index.
    w->columnsChoice->setCurrentIndex(int(ComprehensiveColumns::FourColumns));
    // The report id ends with the caption of the chosen column mode, so it changes along with the
    // mode.
    EXPECT_EQ(w->reportId(), u"KTarazD_4 ستوني"_s);
    ASSERT_TRUE(w->build()) << messages.last().text.toStdString();
    // The first column belongs to the first checked level, so its caption tells which level heads
    // the tree.
    EXPECT_EQ(w->model()->headerData(0, Qt::Horizontal).toString(), u"كل"_s);
    const int bank = rowOfName(w, u"بانک"_s);
    ASSERT_GE(bank, 0);
    const int rows = w->model()->rowCount();
    w->toggleRow(bank);
    // Folding the bank takes its two subsidiaries out of the model; the second toggle brings them
    // back.
    EXPECT_EQ(w->model()->rowCount(), rows - 2);
    w->toggleRow(bank);
    EXPECT_EQ(w->model()->rowCount(), rows);
    // "معين" dragged above "كل": subsidiaries head the tree.
    w->moveLevel(3, 2);
    // The new order is read by the build, so the header is checked after building again.
    ASSERT_TRUE(w->build());
    EXPECT_EQ(w->model()->headerData(0, Qt::Horizontal).toString(), u"معين"_s);
    // Printing: the shown rows, amounts exact, to a PDF.
    w->print(false);
    EXPECT_EQ(PreparedReportId(), w->reportId());
    // Reads from the grid's proxy and not from the report, so the print follows the rows that the
    // grid shows.
    ModelPrintSource source(*w->rowsGrid->proxy());
    // This column holds the marks for folded and total rows, which are not meant for paper.
    source.setHidden(w->model()->noShowColumn());
    ReportRequest request;
    request.reportId = w->reportId();
    request.title = w->windowTitle();
    request.columns = BuildColumnList(source.columns(), {});
    // The callback is asked whether to go on; returning true lets the layout run to its end.
    const LayoutOutcome laid = ReportLayoutEngine().layOut(source, request, [] { return true; });
    ASSERT_EQ(laid.status, LayoutOutcome::Laid) << laid.message.toStdString();
    // With PEL_SHOT_DIR set the PDF is kept in that folder for looking at; otherwise it goes to
    // the test's work folder.
    const QString folder = qEnvironmentVariable("PEL_SHOT_DIR");
    const QString pdf = (folder.isEmpty() ? work.path() : folder) + u"/comprehensive-report.pdf"_s;
    QString message;
    ASSERT_TRUE(reportexport::writePdf(laid.report, pdf, &message)) << message.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A PDF file begins with these five bytes, so the check shows that a real document was written
    // and not just an empty file.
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
    // The debit footer over all rows, kept to compare with the later total row and with the footer
    // once total rows are present.
    const QString allDebit = w->rowsGrid->footerText(u"M_Bedh"_s).trimmed();
    // Simulated shortcuts need an active window and a focused view, so both are set and the events
    // run before the first key.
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
        // Looked up on each call, since a pointer from an earlier call may belong to a cell that
        // has been replaced. The visibility check passes over cells that are not on screen.
        QLineEdit *cell = nullptr;
        for (QLineEdit *e : w->rowsGrid->findChildren<QLineEdit *>())
            if (e->property("pelColumn").toInt() == 0 && e->isVisible())
                cell = e;
        // An ASSERT inside the lambda leaves the lambda and not the test, so the checks after the
        // call still run.
        ASSERT_TRUE(cell);
        cell->clear();
        QTest::keyClicks(cell, typed);
        // Enter applies the typed text as the filter; an empty text removes it.
        QTest::keyClick(cell, Qt::Key_Return);
    };
    filterGeneral(u"1102"_s);
    ASSERT_EQ(proxy->rowCount(), 3);
    // The edit role gives the bare code, without display formatting.
    for (int r = 0; r < proxy->rowCount(); ++r)
        EXPECT_EQ(proxy->index(r, 0).data(Qt::EditRole).toLongLong(), 1102);
    const int debitColumn = w->model()->firstAmountColumn();
    // 1102/1: 500 and 200, 1102/2: 300.
    EXPECT_EQ(w->rowsGrid->footerText(u"M_Bedh"_s).trimmed(), u"1,000"_s);
    // A text in a number column is refused with a message.
    const int shown = messages.count();
    filterGeneral(u"x"_s);
    ASSERT_EQ(messages.count(), shown + 1);
    // A refused text leaves the former filter in force, so the three rows of 1102 remain.
    EXPECT_EQ(proxy->rowCount(), 3);
    // The cell still holds the refused text, so the valid filter is typed again before going on.
    filterGeneral(u"1102"_s);

    // Ctrl+M: the statistics of the debit column over the rows shown.
    view->setFocus();
    // The statistics are about the column of the current cell, so a cell of the debit column is
    // selected first.
    view->setCurrentIndex(proxy->index(1, debitColumn));
    QString sum, count;
    // The timer has to be set before the key is pressed: the dialog is modal and holds up
    // `keyClick` until it closes. The timer fires within the dialog's own event loop, reads both
    // fields and rejects the dialog.
    QTimer::singleShot(0, [&] {
        StatisticsDialog *d = statisticsDialog();
        sum = d->EditSum->text().trimmed();
        count = d->EditCnt->text().trimmed();
        d->reject();
    });
    QTest::keyClick(view, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(sum, u"1,000"_s);
    // The general heading counts as a row though it carries nothing: 0 + 700 + 300 gives the sum
    // of 1,000 over three rows.
    EXPECT_EQ(count, u"3"_s);

    // Total rows of the filtered grid, then the filter cleared: the pair
    // comes last and carries the 1102 rows only; a second use adds another.
    auto *totals = w->gridMenu->findChild<QAction *>(u"N7"_s);
    ASSERT_TRUE(totals);
    totals->trigger();
    filterGeneral(QString());
    // The blank row lands at index `rows` and the total row at `rows + 1`; both outlive the change
    // of filter.
    ASSERT_EQ(proxy->rowCount(), rows + 2);
    EXPECT_EQ(proxy->index(rows + 1, w->model()->nameColumn()).data().toString(), u"جمع كل"_s);
    EXPECT_EQ(proxy->index(rows + 1, debitColumn).data().toString().trimmed(), u"1,000"_s);
    EXPECT_EQ(proxy->index(rows, w->model()->noShowColumn()).data().toString(), u"."_s);
    totals->trigger();
    ASSERT_EQ(proxy->rowCount(), rows + 4);
    // The second total runs over the whole unfiltered grid, in which the first pair is already
    // shown. Equality with the original footer proves that the earlier 1,000 was not added again.
    EXPECT_EQ(proxy->index(rows + 3, debitColumn).data().toString().trimmed(), allDebit);
    // The footer leaves total rows out as well; otherwise it would grow with each pair.
    EXPECT_EQ(w->rowsGrid->footerText(u"M_Bedh"_s).trimmed(), allDebit);
    // A total row neither folds nor offers its subtree.
    w->toggleRow(rows + 1);
    EXPECT_EQ(proxy->rowCount(), rows + 4);
    view->setCurrentIndex(proxy->index(rows + 1, 0));
    // The menu sets the state of its items just before it shows. Emitting the signal by hand
    // triggers that without opening a popup that would wait for input.
    emit w->gridMenu->aboutToShow();
    EXPECT_FALSE(w->showSubtree->isEnabled());
    view->setCurrentIndex(proxy->index(0, 0));
    emit w->gridMenu->aboutToShow();
    EXPECT_TRUE(w->showSubtree->isEnabled());
    // Row 0 is an unfolded general heading, so the item is available and ticked.
    EXPECT_TRUE(w->showSubtree->isChecked());
    // Printing leaves the total rows out and drops the filter row for good.
    filterGeneral(u"1101"_s);
    EXPECT_LT(proxy->rowCount(), rows);
    w->print(false);
    // Printing cleared the filter that was just typed, and the grid is back to all its rows, the
    // two total pairs included, although these were not printed.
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
    // The captions are checked before a mode is chosen, so they must be in place even while the
    // labels are hidden.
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
    // A key and the list index it must lead to. Each step starts from where the former one ended,
    // so their order matters.
    struct Step {
        Qt::Key key;
        int mode;
    };
    // Home: "2 ستوني"; End: "تجزيه سني"; Page Up: "معين"; End again; Home again.
    const QList<Step> steps = {{Qt::Key_Home, 0}, {Qt::Key_End, 10}, {Qt::Key_PageUp, 9}, {Qt::Key_End, 10}, {Qt::Key_Home, 0}};
    for (const Step &step : steps) {
        QTest::keyClick(w->columnsChoice, step.key);
        ASSERT_EQ(w->columnsChoice->currentIndex(), step.mode);
        // The age analysis is the last entry, index 10. The steps enter and leave it more than
        // once, which checks hiding as well as showing.
        const bool ages = step.mode == int(ComprehensiveColumns::Ages);
        for (const QString &name : controls) {
            auto *control = w->findChild<QWidget *>(name);
            ASSERT_TRUE(control) << name.toStdString();
            SCOPED_TRACE(name.toStdString() + " in mode " + std::to_string(step.mode));
            // `isVisibleTo` asks about the control relative to the window, so the answer does not
            // depend on whether the window itself is on screen.
            EXPECT_EQ(control->isVisibleTo(w), ages);
            // Outside the age analysis the controls are hidden but not disabled.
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
    // The complete popup: one item with its object name, its text and its shortcut, the same for
    // both fields.
    const QList<testsupport::PopupItem> expected = {
        {u"N29"_s, u"انتخاب گزينه ها"_s, QKeySequence(Qt::CTRL | Qt::Key_Return)}};
    // The casts give the grid and the combo box a common pointer type, as the braced list needs
    // one.
    for (QWidget *field : {static_cast<QWidget *>(grid), static_cast<QWidget *>(w->accountFilterChoice)}) {
        SCOPED_TRACE(field->objectName().toStdString());
        field->setFocus();
        testsupport::menuKeyOn(field);
        QMenu *menu = testsupport::openPopup();
        ASSERT_TRUE(menu);
        testsupport::expectItems(menu, expected);
        // Escape closes the popup without choosing, and the events are run so that it is gone
        // before the next field takes the focus.
        QTest::keyClick(menu, Qt::Key_Escape);
        QApplication::processEvents();
    }
    // Ctrl+Enter on the voucher-group row of the range grid: its picker.
    const auto pickerOpened = [](QString *shown) {
        // Has to be set before the key, because an open picker blocks the key press in its own
        // event loop. The timer notes the class of the modal dialog and rejects it; without a
        // dialog the string stays empty, which is how "no picker" is recognised.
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
    grid->setCurrentCell(12, 1); // the voucher-group row
    QTest::keyClick(grid, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(shown, u"SearchPopupWindow"_s);
    // The detail-kind row 13 has its picker; the unused row 6 none.
    for (const auto &[row, picker] : std::vector<std::pair<int, QString>>{{13, u"SearchPopupWindow"_s}, {6, QString()}}) {
        shown.clear();
        // The window is made active again before each key, since a picker held the activation
        // during the former one.
        main->activateWindow();
        QApplication::setActiveWindow(main.get());
        grid->setFocus();
        grid->setCurrentCell(row, 1);
        QApplication::processEvents();
        pickerOpened(&shown);
        QTest::keyClick(grid, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(shown, picker) << row;
        // If no picker opened, the timer may still be waiting. Running the events here lets it
        // fire before the next round sets another one.
        QApplication::processEvents();
    }
    // From the account filter's popup the item does nothing.
    shown.clear();
    pickerOpened(&shown);
    w->accountFilterChoice->setFocus();
    testsupport::menuKeyOn(w->accountFilterChoice);
    ASSERT_TRUE(testsupport::chooseFromPopup(u"N29"_s));
    // Nothing was noted, so choosing the item from this field opened no modal dialog by this
    // point.
    EXPECT_TRUE(shown.isEmpty());
    QApplication::processEvents();
}

// On activation the sub-subsidiary and detail levels are offered exactly
// while those levels are in use; the other levels always.
TEST_F(ComprehensiveReportWindowTest, LevelsInUseAreOfferedOnActivation)
{
    ComprehensiveReportWindow *w = open();
    ASSERT_TRUE(w);
    // Both flags are globals of the program. They are saved here and put back at the end, or later
    // tests in the same process would see the last combination. The loop uses EXPECT, so a failed
    // check does not skip the restoring.
    const bool tcodWas = TcodLevelActive, bcodWas = BcodLevelActive;
    const struct {
        bool tcod, bcod;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.tcod) + "/" + std::to_string(c.bcod));
        TcodLevelActive = c.tcod;
        BcodLevelActive = c.bcod;
        // Called directly to stand for the window being activated, which is when the list takes
        // over the changed flags.
        w->activated();
        for (int r = 0; r < w->levelsList->count(); ++r) {
            const QListWidgetItem *it = w->levelsList->item(r);
            // The level is read from the item's data and not from its position, because the user
            // can reorder the list.
            const auto level = L(it->data(Qt::UserRole).toInt());
            const bool offered = level == L::SubSubsidiary ? c.tcod : level == L::Detail ? c.bcod : true;
            EXPECT_EQ(bool(it->flags() & Qt::ItemIsEnabled), offered) << it->text().toStdString();
        }
    }
    TcodLevelActive = tcodWas;
    BcodLevelActive = bcodWas;
    // Brings the list back in line with the restored flags.
    w->activated();
}

TEST_F(ComprehensiveReportWindowTest, PicturesOfTwoLevelOrders)
{
    const QString folder = qEnvironmentVariable("PEL_SHOT_DIR");
    // The test exists to produce pictures, so it is skipped when no folder is named.
    if (folder.isEmpty())
        GTEST_SKIP() << "PEL_SHOT_DIR not set";
    VoucherMaker maker(dm().DB, 100);
    // Adds generated vouchers so that the pictures show a well filled report.
    addGeneratedYear(maker, 200);
    // A fixed size makes the pictures of different runs comparable.
    main->resize(1380, 960);
    ComprehensiveReportWindow *w = open();
    ASSERT_TRUE(w);
    // The window normally sits in an MDI sub-window; it is maximised so that the picture shows as
    // many rows as possible.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->showMaximized();
    w->setLevelChecked(L::General, true);
    w->setLevelChecked(L::Subsidiary, true);
    w->setLevelChecked(L::Month, true);
    w->columnsChoice->setCurrentIndex(int(ComprehensiveColumns::FourColumns));
    ASSERT_TRUE(w->build());
    // Gives the window time to paint before it is grabbed.
    QTest::qWait(300);
    EXPECT_TRUE(main->grab().save(folder + u"/comprehensive-general-subsidiary-month.png"_s));
    // The bank folded, the total rows added.
    const int bank = rowOfName(w, u"بانک"_s);
    ASSERT_GE(bank, 0);
    w->toggleRow(bank);
    w->appendTotalRows();
    // The total rows come last, so the grid is scrolled down to have them in the picture.
    w->rowsGrid->view()->scrollToBottom();
    QTest::qWait(300);
    EXPECT_TRUE(main->grab().save(folder + u"/comprehensive-folded-with-totals.png"_s));
    // Month first, then the general account; the monthly pivot.
    w->setLevelChecked(L::Subsidiary, false);
    // Moves the month to the top of the list, so that it becomes the first row level and the
    // general accounts stand beneath it.
    w->moveLevel(8, 0);
    // The month is a row level here; the columns are the same four as before.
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
        // The vouchers go in first, with the codes the maker gives them. The sequence then
        // restarts at 100, so a header created by the program does not collide with one of those.
        ComprehensiveReportWindowTest::addData(company, maker);
        // The maker writes its own codes: new headers take theirs after them.
        company.execute(u"ALTER SEQUENCE GEN_SANAD_SHOM RESTART WITH 100"_s);
    }
    void SetUp() override
    {
        // The base set-up comes first because the lines below use `main`, which it provides.
        ComprehensiveReportWindowTest::SetUp();
        main->CurrentUser = 5;
        // Makes the voucher window known to the program; the issued voucher is shown in it under
        // the id H1C.
        RegisterVoucherWindows();
        // The description question is answered with `description`.
        MessageDialog::setAnswerer([this](int kind, const QString &text, const QString &) {
            // Each text is recorded in the order shown, questions included, so the tests can check
            // the whole course of a dialogue.
            shown << text;
            // Only the input question has a text to fill in, and its dialog must exist at that
            // moment. Every message, of whatever kind, is then answered with OK.
            if (kind == MsgInput && S_QUESTION)
                S_QUESTION->MsgeText->setText(description);
            return int(MsgOk);
        });
    }
    void TearDown() override
    {
        // A test may leave an unsaved voucher in the datasets. It is dropped while the data module
        // is still there, before the base class takes things down.
        yearend::GeneratedVoucher(dm()).discard();
        ComprehensiveReportWindowTest::TearDown();
    }
    // Opens the window, checks the two levels that a closing voucher needs and builds in the given
    // mode. Returns null when the window does not open or the build is refused, so callers have to
    // check it.
    ComprehensiveReportWindow *built(ComprehensiveColumns mode)
    {
        ComprehensiveReportWindow *w = open();
        if (!w)
            return nullptr;
        w->setLevelChecked(L::General, true);
        w->setLevelChecked(L::Subsidiary, true);
        // The mode is a parameter so that a test can also build a pivot, for which issuing the
        // voucher is refused.
        w->columnsChoice->setCurrentIndex(int(mode));
        // The closing voucher is left out at start; Space counts it in.
        if (!w->range->closingVoucherCheck->isChecked())
            QTest::keyClick(w->range->closingVoucherCheck, Qt::Key_Space);
        // The key is pressed only while the box is clear, because Space toggles: pressing it on a
        // ticked box would leave the closing voucher out again.
        EXPECT_TRUE(w->range->closingVoucherCheck->isChecked());
        return w->build() ? w : nullptr;
    }
    // Counts the voucher headers stored in the database. A voucher still waiting in the datasets
    // does not change it, which separates pending from saved.
    qint64 storedVouchers() { return fb::queryValue(dm().DB, u"Select Count(*) From SANAD_M"_s).toLongLong(); }
    // True when the header dataset is merely browsing and neither headers nor rows have changes
    // waiting. Both datasets are asked, since rows could be left over without a header.
    bool nothingPending()
    {
        return dm().sanad_m.state() == fb::DatasetState::Browse && !dm().sanad_m.hasPendingUpdates()
            && !dm().sanad_d.hasPendingUpdates();
    }

    // The answer given to the input question; a test clears it to play a user who enters nothing.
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
    // Issuing opens the voucher window, where the user completes and saves the voucher.
    EXPECT_TRUE(main->isChildOpen(u"H1C"_s));

    fb::Dataset &m = dm().sanad_m;
    // The header is still being inserted, so the voucher exists in the datasets but has not been
    // posted.
    ASSERT_EQ(m.state(), fb::DatasetState::Insert);
    EXPECT_EQ(m.asInt("DAT"), 14030510);
    // Text fields are trimmed before comparing, so that padding from the database does not count
    // as a difference.
    EXPECT_EQ(m.asString("FTYPE").trimmed(), u"سند معمولي"_s);
    EXPECT_EQ(m.asString("SHRH").trimmed(), description);
    fb::Dataset &d = dm().sanad_d;
    std::map<std::pair<int, int>, std::pair<Money, Money>> got;
    d.first();
    // Walks by record count, with `first` before the loop and `next` in its step, so that each row
    // is visited once from the beginning.
    for (int i = 0; i < d.recordCount(); ++i, d.next()) {
        got[{int(d.asInt("KCOD")), int(d.asInt("MCOD"))}] = {voucher::amountOf(d, u"BEDH"_s),
                                                             voucher::amountOf(d, u"BEST"_s)};
        // The one description entered by the user is repeated on each row as well as on the
        // header.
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
    // Debits of 700 + 300 equal credits of 700 + 300: the header totals follow the rows, and the
    // voucher balances.
    EXPECT_EQ(voucher::amountOf(m, u"SUMBEDH"_s), rials(1000));
    EXPECT_EQ(voucher::amountOf(m, u"SUMBEST"_s), rials(1000));
    EXPECT_EQ(storedVouchers(), before) << "the user saves it";

    // A second voucher waits for the pending one.
    shown.clear();
    EXPECT_FALSE(w->issueClosingVoucher());
    // Comparing the complete list shows that the pending voucher is noticed before the description
    // is asked for.
    EXPECT_EQ(shown, QStringList{u"قبل از ادامه عمليات لازمست سند حسابداري در حال ويرايش ثبت شود"_s});
    // The refused second attempt added nothing to the rows already pending.
    EXPECT_EQ(d.recordCount(), 4);
}

TEST_F(ComprehensiveClosingVoucherTest, RefusalsWriteNothing)
{
    const qint64 before = storedVouchers();
    ComprehensiveReportWindow *w = built(ComprehensiveColumns::TwoColumns);
    ASSERT_TRUE(w) << shown.join('|').toStdString();
    // Closes the dialogue when the plan is refused. The specific reason comes before it, so the
    // tests look at both.
    const QString failed = u"انتقال سند با مشكل مواجه شد، عمليات صدور سند لغو شد."_s;

    // No description: refused before the voucher window opens.
    description.clear();
    shown.clear();
    EXPECT_FALSE(w->issueClosingVoucher());
    EXPECT_EQ(shown.last(), u"ورود شرح رديف جهت سند الزاميست، سند صادر نشد"_s);
    // The missing description stops the work early enough that no voucher window is left open.
    EXPECT_FALSE(main->isChildOpen(u"H1C"_s));
    EXPECT_TRUE(nothingPending());

    // A folded general account has no subsidiary code.
    description = u"بستن"_s;
    const int bank = rowOfName(w, u"بانک"_s);
    ASSERT_GE(bank, 0);
    w->toggleRow(bank);
    shown.clear();
    EXPECT_FALSE(w->issueClosingVoucher());
    // The full order of the texts: the description is asked first, then the plan gives its reason,
    // and then the general failure follows.
    EXPECT_EQ(shown, (QStringList{u"لطفا شرح اقلام سند حسابداري را مشخص نمائيد:"_s,
                                  u"رديف 2كد حساب معين وارد نشده است"_s, failed}));
    EXPECT_TRUE(nothingPending());

    // Not a balance mode.
    ASSERT_TRUE(w = built(ComprehensiveColumns::ByYear));
    // Cleared after the rebuild, so that texts from building cannot be taken for texts from
    // issuing.
    shown.clear();
    EXPECT_FALSE(w->issueClosingVoucher());
    EXPECT_TRUE(shown.contains(u"نوع گزارش بايد بصورت دو ستوني يا چهار ستوني باشد"_s));
    EXPECT_EQ(shown.last(), failed);
    // The plan failed after the work had begun, so this checks that the datasets were left without
    // a half-made voucher.
    EXPECT_TRUE(nothingPending());
    // Compared with the count from the start, this one check covers all three refusals.
    EXPECT_EQ(storedVouchers(), before);
}

} // namespace

namespace {

// The standard vouchers with voucher groups (5 on the draft of 1403/05/10,
// 7 on the confirmed voucher of 1403/06/01) and the detail account 1002 of
// kind 2. Between 1403/04/01 and 1403/12/29 without the closing voucher the
// report holds 1101/1, 1102/1, 1102/2 and 2101/1 (detail 1002).
class ComprehensiveRangeGridTest : public ReportWindowFixture {
protected:
    void addData(testsupport::TempCompany &company, VoucherMaker &maker) override
    {
        // The vouchers have to exist first, because the updates below pick them, and person 1002,
        // by code.
        addStandardVouchers(maker);
        company.executeAll({u"Insert Into GSnd (Code, Name) Values (5, 'فروش')"_s,
                            u"Insert Into GSnd (Code, Name) Values (7, 'خرید')"_s,
                            u"Update Sanad_M Set GSND = 5 Where Code = 3"_s,
                            u"Update Sanad_M Set GSND = 7 Where Code = 5"_s,
                            u"Insert Into PersonType (Code, Name) Values (2, 'فروشنده')"_s,
                            u"Update Person Set ATTR = 2 Where Code = 1002"_s});
    }
    // Opens the window with the levels and dates that the expected codes of these tests rely on.
    // General and subsidiary as the two levels also fix columns 0 and 1, which `reportCodes`
    // reads. Returns null if the window does not open.
    ComprehensiveReportWindow *openWindow()
    {
        auto *w = ReportWindowFixture::open<ComprehensiveReportWindow>(u"H37C"_s);
        if (!w)
            return nullptr;
        w->setLevelChecked(L::General, true);
        w->setLevelChecked(L::Subsidiary, true);
        w->columnsChoice->setCurrentIndex(int(ComprehensiveColumns::FourColumns));
        w->range->fromDateEdit->setDate(14030401);
        w->range->toDateEdit->setDate(14031229);
        // The tests type real keys, which reach the cell editor only in an active window.
        main->activateWindow();
        QApplication::setActiveWindow(main.get());
        return w;
    }
    // Types into a cell of the range grid as the user does: F2, the keys, Enter.
    static void typeIntoCell(QTableWidget *grid, int row, int column, const QString &typed)
    {
        grid->setFocus();
        grid->setCurrentCell(row, column);
        QApplication::processEvents(); // the grid scrolls the cell into view
        QTest::keyClick(grid, Qt::Key_F2);
        QApplication::processEvents();
        // F2 puts the focus into the editor of the cell. A cell that cannot be edited gives no
        // line edit, and the check then stops this helper, though not the calling test.
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(edit) << "no editor in row " << row << " column " << column;
        // The old content is removed first, so the cell ends up with just the typed text.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // Sent key by key and not set as text, so that the editor can turn away characters the
        // column does not accept.
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
    }
    static QString cellText(QTableWidget *grid, int row, int column)
    {
        // A missing item and an empty cell both give an empty string; where the difference
        // matters, a test has to ask for the item itself.
        const QTableWidgetItem *it = grid->item(row, column);
        return it ? it->text() : QString();
    }
    // The general and subsidiary codes of the report rows ("1102" for a
    // general heading, "1102/2" for a subsidiary).
    static std::set<QString> reportCodes(ComprehensiveReportWindow *w)
    {
        // A set, so the comparison covers which accounts appear and not their order.
        std::set<QString> codes;
        for (int r = 0; r < w->model()->rowCount(); ++r) {
            const QString general = w->model()->index(r, 0).data(Qt::EditRole).toString().trimmed();
            const QString subsidiary = w->model()->index(r, 1).data(Qt::EditRole).toString().trimmed();
            // Rows without a general code, such as blank ones, are not accounts and are passed
            // over.
            if (general.isEmpty() || general == u"0"_s)
                continue;
            // A heading has an empty or zero subsidiary code and is listed by its general code
            // alone, so "1102" and "1102/2" stay distinct.
            codes.insert(subsidiary.isEmpty() || subsidiary == u"0"_s ? general : general + u'/' + subsidiary);
        }
        return codes;
    }
};

// One cell to type into. The columns are 1 for from, 2 for to, 3 for "starts with" and 4 for the
// list; row 0 holds the headings. `shown` differs from `typed` where characters are dropped on
// typing or a list is tidied by the build.
struct TypedCell {
    int row;
    int column;
    QString typed;
    QString shown; // the cell after the build (the cleaned list)
};

TEST_F(ComprehensiveRangeGridTest, GridHasTheListColumnAndTheKindRowsAtTheBottom)
{
    ComprehensiveReportWindow *w = openWindow();
    ASSERT_TRUE(w);
    QTableWidget *grid = w->range->rangeGrid;
    ASSERT_EQ(grid->columnCount(), 5);
    // One row of headings, the rows for the ranges and the blank rows between them; the voucher
    // group and the detail kind are the last two.
    ASSERT_EQ(grid->rowCount(), 14);
    const QStringList head{u"محدوده"_s, u"  از"_s, u"  تا"_s, u"شروع با"_s, u"شامل"_s};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(cellText(grid, 0, c), head[c]);
    const std::map<int, QString> captions{{1, u"گروه"_s}, {2, u"كل"_s}, {3, u"معين"_s},
                                          {12, u"گروه سند"_s}, {13, u"نوع تفصيلي"_s}};
    for (const auto &[row, caption] : captions)
        EXPECT_EQ(cellText(grid, row, 0), caption) << row;
    // Rows 4 and 5 are checked for having a caption, whatever its wording.
    EXPECT_FALSE(cellText(grid, 4, 0).isEmpty());
    EXPECT_FALSE(cellText(grid, 5, 0).isEmpty());
    // Rows 6 to 11 are unused but keep their place, so the row numbers after them hold. Their
    // items must exist and refuse editing; the ASSERT comes before the flags are read through the
    // pointer.
    for (int r = 6; r < 12; ++r)
        for (int c = 0; c < 5; ++c) {
            EXPECT_TRUE(cellText(grid, r, c).isEmpty()) << r << "," << c;
            ASSERT_TRUE(grid->item(r, c));
            EXPECT_FALSE(grid->item(r, c)->flags() & Qt::ItemIsEditable) << r << "," << c;
        }
    // The other report windows keep their four columns.
    EXPECT_EQ(ReportRangeControls().rangeGrid->columnCount(), 4);
}

TEST_F(ComprehensiveRangeGridTest, KeysDigitsDotColonAndCommaOnlyInTheListColumn)
{
    ComprehensiveReportWindow *w = openWindow();
    ASSERT_TRUE(w);
    QTableWidget *grid = w->range->rangeGrid;
    // "a1,1-0 2.:" loses the letter, comma, dash and space in a from cell and becomes "1102.:". In
    // the list column commas remain, so "1a10,2.:,-3" becomes "110,2.:,3".
    const std::vector<TypedCell> cases = {
        {2, 1, u"a1,1-0 2.:"_s, u"1102.:"_s},
        {3, 3, u"x,9"_s, u"9"_s},
        {12, 2, u"7,b"_s, u"7"_s},
        {2, 4, u"1a10,2.:,-3"_s, u"110,2.:,3"_s},
        {12, 4, u",1 ,z2"_s, u",1,2"_s},
    };
    // No build takes place here, so the texts are as typing left them: the leading comma of ",1,2"
    // is still there.
    for (const TypedCell &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        typeIntoCell(grid, c.row, c.column, c.typed);
        EXPECT_EQ(cellText(grid, c.row, c.column), c.shown);
    }
}

TEST_F(ComprehensiveRangeGridTest, ListsAndKindRowsNarrowTheReport)
{
    struct Case {
        const char *name;
        // Typed in this order, and compared with the cells again after the build.
        std::vector<TypedCell> cells;
        std::set<QString> expected;
    };
    const std::set<QString> everything{u"1101"_s, u"1101/1"_s, u"1102"_s, u"1102/1"_s, u"1102/2"_s, u"2101"_s, u"2101/1"_s};
    // Conditions narrow each other: the list 1101,1102 with a start of 1102 leaves 1102. A group
    // from 6 leaves the voucher of group 7, with 1101/1 and 1102/1. An unmatched kind still
    // builds, with no accounts.
    const std::vector<Case> cases = {
        {"nothing typed", {}, everything},
        {"general list with stray commas",
         {{2, 4, u",,1101,,,2101,"_s, u"1101,2101"_s}},
         {u"1101"_s, u"1101/1"_s, u"2101"_s, u"2101/1"_s}},
        {"subsidiary list of one", {{3, 4, u"2"_s, u"2"_s}}, {u"1102"_s, u"1102/2"_s}},
        {"general list and a range", {{2, 4, u"1101,1102"_s, u"1101,1102"_s}, {2, 1, u"1102"_s, u"1102"_s}},
         {u"1102"_s, u"1102/1"_s, u"1102/2"_s}},
        {"voucher group from 6", {{12, 1, u"6"_s, u"6"_s}}, {u"1101"_s, u"1101/1"_s, u"1102"_s, u"1102/1"_s}},
        {"voucher group up to 5", {{12, 2, u"5"_s, u"5"_s}}, {u"1102"_s, u"1102/2"_s, u"2101"_s, u"2101/1"_s}},
        {"voucher group starts with 7", {{12, 3, u"7"_s, u"7"_s}}, {u"1101"_s, u"1101/1"_s, u"1102"_s, u"1102/1"_s}},
        {"voucher groups listed and a general list",
         {{12, 4, u"5,,7,"_s, u"5,7"_s}, {2, 4, u"1102"_s, u"1102"_s}},
         {u"1102"_s, u"1102/1"_s, u"1102/2"_s}},
        {"detail kind 2 to 2", {{13, 1, u"2"_s, u"2"_s}, {13, 2, u"2"_s, u"2"_s}}, {u"2101"_s, u"2101/1"_s}},
        {"detail kind list", {{13, 4, u",2,"_s, u"2"_s}}, {u"2101"_s, u"2101/1"_s}},
        {"detail kinds 1 and 2", {{13, 4, u"1,,2"_s, u"1,2"_s}}, {u"2101"_s, u"2101/1"_s}},
        {"no row of detail kind 3", {{13, 4, u"3"_s, u"3"_s}}, {}},
        {"no detail kind starts with 3", {{13, 3, u"3"_s, u"3"_s}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so that no cell typed for an earlier case narrows the next
        // report.
        ComprehensiveReportWindow *w = openWindow();
        ASSERT_TRUE(w);
        QTableWidget *grid = w->range->rangeGrid;
        for (const TypedCell &cell : c.cells)
            typeIntoCell(grid, cell.row, cell.column, cell.typed);
        // The last message is printed on failure; the count is asked first because `last` needs at
        // least one.
        ASSERT_TRUE(w->build()) << (messages.count() ? messages.last().text.toStdString() : std::string());
        // The build has tidied the lists: ",,1101,,,2101," now reads "1101,2101", without empty
        // entries.
        for (const TypedCell &cell : c.cells)
            EXPECT_EQ(cellText(grid, cell.row, cell.column), cell.shown);
        EXPECT_EQ(reportCodes(w), c.expected);
        // The parent is the frame around the report window. Deleting it deletes the window as its
        // child, so the next case opens a new one.
        delete w->parentWidget();
        QApplication::processEvents();
    }
}

// A value that cannot be a code of its row, in a list or in a from/to cell,
// is told before the database is asked (a value larger than its column holds
// failed the whole report there).
TEST_F(ComprehensiveRangeGridTest, AValueThatIsNoCodeOfItsRowIsRefused)
{
    // Some values pass the key filter and still are no codes, such as 11.02 and 1:2, as dot and
    // colon can be typed. Others are too large: 32768 is one more than a signed 16-bit number
    // holds, and 99999999999 does not fit 32 bits either.
    const std::vector<TypedCell> cases = {
        {2, 4, u"1101,11.02"_s, u"1101,11.02"_s},
        {1, 4, u"0"_s, u"0"_s},
        {3, 4, u"1:2"_s, u"1:2"_s},
        {12, 4, u"12345"_s, u"12345"_s},
        {1, 1, u"99999999"_s, u"99999999"_s},
        {1, 4, u"32768"_s, u"32768"_s},
        {2, 2, u"40000"_s, u"40000"_s},
        {3, 1, u"99999999999"_s, u"99999999999"_s},
        {12, 1, u"12345"_s, u"12345"_s},
        {13, 2, u"12345"_s, u"12345"_s},
    };
    // The refusal names the row by its caption, so the expected text is put together from the row
    // number of the case.
    const std::map<int, QString> caption{
        {1, u"گروه"_s}, {2, u"كل"_s}, {3, u"معين"_s}, {12, u"گروه سند"_s}, {13, u"نوع تفصيلي"_s}};
    for (const TypedCell &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ComprehensiveReportWindow *w = openWindow();
        ASSERT_TRUE(w);
        typeIntoCell(w->range->rangeGrid, c.row, c.column, c.typed);
        // Counted after typing and just before the build, so exactly one new message must come
        // from the build.
        const int shown = messages.count();
        EXPECT_FALSE(w->build());
        ASSERT_EQ(messages.count(), shown + 1);
        EXPECT_EQ(messages.last().text, u"مقدار "_s + caption.at(c.row) + u" در محدوده گزارش صحيح نيست"_s);
        // The refused build leaves the grid without rows.
        EXPECT_EQ(w->model()->rowCount(), 0);
        delete w->parentWidget();
        QApplication::processEvents();
    }
}

} // namespace
