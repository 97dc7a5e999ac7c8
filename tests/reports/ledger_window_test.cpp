// The ledger window on a real company: opened on an account as the chart
// and the detail-account windows do, built, printed, matched and the notice.
#include "ReportWindowFixture.h"

#include "data/SessionIdentity.h"
#include "printing/ColumnSpec.h"
#include "printing/ModelPrintSource.h"
#include "printing/ReportExport.h"
#include "printing/ReportLayout.h"
#include "reports/BalanceNoticeDialog.h"
#include "reports/LedgerWindow.h"
#include "reports/ReportPrintHandOff.h"
#include "reports/ReportWindowParts.h"
#include "reports/ReportWindows.h"
#include "mainwindow/MainWindow.h"
#include "data/TextLists.h"
#include "shell/PelGrid.h"
#include "shell/PickListDialog.h"
#include "shell/PersianDateEdit.h"
#include "shell/ProgramValues.h"
#include "shell/RadioGroup.h"
#include "shell/Rights.h"
#include "shell/WindowFactories.h"
#include "tests/common/MessageLog.h"
#include "tests/common/PdfText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace reportstest;

namespace {

// Drives one ledger window per test through the path a user takes: open() creates it as a child of
// the main window, an account and a period are set, build() fills the book, and the book, grid,
// printed pages or notice are then checked. The two level flags are set before a test opens its
// window and go back to false afterwards, so that tests in the same process do not inherit them.
class LedgerWindowTest : public ReportWindowFixture {
protected:
    void SetUp() override
    {
        ReportWindowFixture::SetUp();
        TcodLevelActive = true;
        BcodLevelActive = true;
    }
    void TearDown() override
    {
        TcodLevelActive = false;
        BcodLevelActive = false;
        ReportWindowFixture::TearDown();
    }

    // Goes through the main window's own openChild, then registers the child and calls activated()
    // by hand instead of waiting for a real activation. The result is null when no window is
    // created or it is of another class, so callers assert on it before use.
    LedgerWindow *open()
    {
        auto *w = qobject_cast<LedgerWindow *>(main->openChild(u"H32C"_s));
        if (w) {
            main->registerActiveChild(w);
            w->activated();
        }
        QApplication::processEvents();
        return w;
    }

    // Dates are integers in year-month-day form, so 14030401 is 1403/04/01. The two dates are not
    // compared here, which lets a test pass them reversed and leave the refusal to build().
    void period(LedgerWindow *w, int from, int to)
    {
        w->range->rangeKindChoice->setItemIndex(1);
        // The handler is called directly after the index is set, so that the range editors follow
        // the new kind before the dates go in.
        w->range->rangeKindChosen();
        w->range->fromDateEdit->setDate(from);
        w->range->toDateEdit->setDate(to);
        // The period held in the data module is set to the same two dates, so the window's editors
        // and the shared period agree.
        dm().TD.FDay = from;
        dm().TD.TDay = to;
        w->openingRowCheck->setVisible(true);
    }
};

TEST_F(LedgerWindowTest, OpenedOnAnAccountItBuildsItsLedgerAndPrintsIt)
{
    LedgerWindow *w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->bookKindChoice->items().size(), 7);
    // The chart window's way in: the subsidiary ledger of 1101/1.
    QMetaObject::invokeMethod(w, "showAccount", Q_ARG(int, 1101), Q_ARG(int, 1), Q_ARG(qint64, 0), Q_ARG(int, 3));
    // The account was handed over by method name, which is resolved at run time: a renamed method
    // or a changed argument type still compiles. These checks on the caption, codes and names are
    // what show that the call arrived.
    EXPECT_EQ(w->itemText(), u"معين"_s);
    EXPECT_EQ(w->modeChoice->currentIndex(), int(LedgerMode::Detailed));
    EXPECT_EQ(w->generalCodeBox->currentText(), u"1101"_s);
    EXPECT_EQ(w->generalNameBox->text(), u"صندوق"_s);
    EXPECT_EQ(w->subsidiaryNameBox->text(), u"صندوق ریالی"_s);
    // The report id ends in the same word as the book kind's caption, so the id differs from one
    // kind of ledger to another.
    EXPECT_EQ(w->reportId(), u"Daftar_معين"_s);
    period(w, 14030401, 14031229);
    ASSERT_TRUE(w->build()) << messages.last().text.toStdString();
    // Four rows are the opening row and three voucher lines; with the opening row unchecked the
    // same account and period give three.
    EXPECT_EQ(w->book().table().rowCount(), 4);
    const auto &k = w->book().columns();
    EXPECT_FALSE(w->rowsGrid->view()->isColumnHidden(k.mandeh));
    EXPECT_TRUE(w->rowsGrid->view()->isColumnHidden(k.noShow));
    EXPECT_EQ(w->rowsGrid->footerText(u"Mandeh"_s).trimmed(), u"( 700)"_s);
    holdForScreenshot("LEDGER_SHOW_MS");

    // What the print manager gets, laid out to a PDF.
    ModelPrintSource source(*w->rowsGrid->proxy());
    // Hiding a column is a property of the view, which a source built on the proxy model does not
    // see. The hidden ones are therefore passed on one by one; rows are unaffected, so the count
    // stays at four.
    for (int f = 0; f < w->book().table().columnCount(); ++f)
        if (w->rowsGrid->view()->isColumnHidden(f))
            source.setHidden(f);
    ASSERT_EQ(source.rowCount(), 4);
    ReportRequest request;
    request.reportId = w->reportId();
    request.title = w->windowTitle();
    request.columns = BuildColumnList(source.columns(), {});
    const LayoutOutcome laid = ReportLayoutEngine().layOut(source, request, [] { return true; });
    ASSERT_EQ(laid.status, LayoutOutcome::Laid) << laid.message.toStdString();
    // Debits and credits are summed; the balance is not.
    EXPECT_TRUE(laid.totals.contains(k.daBest));
    EXPECT_FALSE(laid.totals.contains(k.mandeh));
    // The variable redirects the file to a place where it can be looked at; otherwise it goes into
    // the test's work folder.
    const QString pdf = qEnvironmentVariableIsSet("LEDGER_PDF") ? qEnvironmentVariable("LEDGER_PDF")
                                                                 : work.path() + u"/daftar.pdf"_s;
    ExpectPdfWritten(laid.report, pdf);
}

TEST_F(LedgerWindowTest, DetailAndVoucherRowAccountsChooseTheirBooks)
{
    LedgerWindow *w = open();
    ASSERT_TRUE(w);
    // The ledger menu item off: only the handed account's book can be built.
    main->action(u"Action_M133"_s)->setEnabled(false);
    QMetaObject::invokeMethod(w, "showDetailAccount", Q_ARG(qint64, 1002));
    // The menu action was off while the account was handed over, and the choice of books stays
    // locked. The action is enabled again for the calls that follow.
    EXPECT_FALSE(w->bookOptionsGroup->isEnabled());
    main->action(u"Action_M133"_s)->setEnabled(true);
    EXPECT_EQ(w->bookType(), LedgerBookType::Detail);
    EXPECT_EQ(w->detailNameBox->text(), u"رضا کریمی"_s);
    w->showVoucherRowAccount(2101, 1, 0, 1001);
    // The four arguments run from general to subsidiary, sub-subsidiary and detail code, with 0
    // for a level that is absent. Here the detail code 1001 is given and the third is 0, so the
    // book is the one of account and detail together.
    EXPECT_EQ(w->bookType(), LedgerBookType::AccountAndDetail);
    EXPECT_EQ(w->generalCodeBox->currentText(), u"2101"_s);
    EXPECT_EQ(w->detailCodeBox->currentText(), u"1001"_s);
    w->showVoucherRowAccount(1102, 1, 2, 0);
    // Now the third code is 2 and the detail code is 0, so the deepest account level decides the
    // book.
    EXPECT_EQ(w->bookType(), LedgerBookType::SubSubsidiary);
    EXPECT_EQ(w->subSubsidiaryNameBox->text(), u"جاری دو"_s);
}

TEST_F(LedgerWindowTest, BadCodesAndAReversedPeriodAreRefused)
{
    LedgerWindow *w = open();
    ASSERT_TRUE(w);
    w->bookKindChoice->setItemIndex(2);
    w->levelChosen(true);
    w->generalCodeBox->setEditText(u"11x"_s);
    // The edit text is set from code, so the check is called explicitly. A code that is not a
    // number gives the message and leaves the name box empty.
    w->checkGeneralCode();
    EXPECT_EQ(messages.last().text, u"كد حساب كل صحيح نيست"_s);
    EXPECT_TRUE(w->generalNameBox->text().isEmpty());
    period(w, 14030401, 14031229);
    // build() makes its own check of the code and stops before any row reaches the table.
    EXPECT_FALSE(w->build());
    EXPECT_EQ(messages.last().text, u"كد حساب كل صحيح نيست"_s);
    EXPECT_EQ(w->book().table().rowCount(), 0);

    // The code is made valid first, so that the reversed period is the one thing left to refuse.
    w->generalCodeBox->setEditText(u"1101"_s);
    period(w, 14031229, 14030401);
    EXPECT_FALSE(w->build());
    EXPECT_EQ(messages.last().text, u"تاريخ پايان دوره نبايد از تاريخ شروع دوره كوچكتر باشد"_s);
    EXPECT_EQ(w->book().table().rowCount(), 0);
}

TEST_F(LedgerWindowTest, MatchingTwoLinesByHandAndTheNoticeOfChosenLines)
{
    LedgerWindow *w = open();
    ASSERT_TRUE(w);
    w->showAccount(1101, 1, 0, 3);
    period(w, 14030401, 14031229);
    // Without the opening row, rows 0 to 2 are voucher lines, which is what matching and the
    // notice work on.
    w->openingRowCheck->setChecked(false);
    ASSERT_TRUE(w->build());
    ASSERT_EQ(w->book().table().rowCount(), 3);
    QItemSelectionModel *sel = w->rowsGrid->view()->selectionModel();
    // Select adds to what is already selected and Rows widens it to the whole row, so two calls
    // leave two rows chosen. Rows are numbered as in the proxy, the order seen on screen.
    const auto pick = [&](int row) {
        sel->select(w->rowsGrid->proxy()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    pick(0);
    pick(2);
    // The rights are put in place before the matching, with edit and access both granted.
    SetCurrentRights([] {
        RightsFlags r;
        r.CanEdit = r.CanAccess = true;
        return r;
    }());
    w->matchSelectedLines();
    EXPECT_TRUE(messages.last().text.contains(u"با يكديگر پاس شدند"_s));
    // Matching changes the book in memory first; the pending state ends when saveMatchNumbers has
    // run.
    EXPECT_TRUE(w->matching().hasUnsavedChanges());
    w->saveMatchNumbers(true);
    EXPECT_FALSE(w->matching().hasUnsavedChanges());
    // The number is read from one matched line and looked up in the database. Finding it on
    // exactly two rows shows that the pair shares one number and that it was stored.
    const qint64 n = w->book().table().intValue(0, w->book().columns().tic);
    EXPECT_GT(n, 0);
    EXPECT_EQ(fb::queryValue(company->dm().DB, u"Select Count(*) From SANAD_D Where TICK = ?"_s, {n}).toInt(), 2);

    // The notice of the two chosen credit lines.
    pick(0);
    pick(2);
    BalanceNoticeDialog *d = BalanceNoticeDialog::prepareAndShow(
        w->book(), w->selectedTableRows(), {w->generalCodeBox->currentText(), w->subsidiaryCodeBox->currentText(), {}, {}},
        {w->generalNameBox->text(), w->subsidiaryNameBox->text(), {}, {}}, w, false);
    EXPECT_EQ(d->sentenceBox->text(), u"با احترام، مبالغ زير به حساب بستانکاري شما منظور گرديد."_s);
    // The addressee is the name at the deepest level that has a code: the subsidiary here, since
    // the last two codes are empty.
    EXPECT_EQ(d->addresseeBox->text(), u"صندوق ریالی"_s);
    EXPECT_EQ(d->notice().lines().rowCount(), 2);
    // The balance runs from line to line with credits negative, so the second line carries the sum
    // of both: -112000 with two decimals is -1,120.00.
    EXPECT_EQ(d->notice().lines().amount(1, d->notice().balanceColumn()), fb::Decimal(-112000, 2));
    // "..." beside the sentence, pressed by Space: the ready sentences under
    // the key "Elamie"; Cancel keeps the sentence, OK takes the chosen one.
    textlists::install(company->dm().DB, [] { return u"حسابدار"_s; });
    const QString sentence = d->sentenceBox->text();
    // Answer 0 is the dialog's rejected result and 1 its accepted one. The cancelled round must
    // come first, because it expects the sentence the dialog opened with.
    const struct {
        int answer;
        QString chosen, kept;
    } picks[] = {{0, u"متن ديگر"_s, sentence}, {1, u"متن برگزيده"_s, u"متن برگزيده"_s}};
    for (const auto &pick : picks) {
        SCOPED_TRACE(pick.answer);
        QString key;
        // The timer is queued before the key press because the pick list runs its own event loop
        // and the key click does not return until it is closed. The lambda runs inside that loop,
        // so its references to locals are still valid.
        QTimer::singleShot(0, [&] {
            PickListDialog *p = pickListDialog();
            key = p->Label_Type->text();
            p->Edit_Text->setText(pick.chosen);
            p->done(pick.answer);
        });
        ASSERT_EQ(d->sentencePickButton->objectName(), u"SB1"_s);
        d->sentencePickButton->setFocus();
        QTest::keyClick(d->sentencePickButton, Qt::Key_Space);
        // The key starts empty in each round and is filled inside the lambda, so this also shows
        // that the list really opened.
        EXPECT_EQ(key, u"Elamie"_s);
        EXPECT_EQ(d->sentenceBox->text(), pick.kept);
    }
    holdForScreenshot("LEDGER_SHOW_MS");
    d->close();
}

// What the print manager was handed, copied so it outlives the window.
std::unique_ptr<TablePrintSource> CopyOfPrintedRows(const ReportPrintRequest &r)
{
    const ModelPrintSource source = PrintSourceOf(r);
    QList<PrintColumn> columns = source.columns();
    // The kind is settled before the copy is created from these columns, since it decides below
    // which form of a cell is taken.
    for (PrintColumn &c : columns)
        if (FieldPrintTag{c.printTag}.isAmount())
            c.kind = PrintColumnKind::Amount;
    auto copy = std::make_unique<TablePrintSource>(columns);
    for (int row = 0; row < source.rowCount(); ++row) {
        QStringList cells;
        // Amounts are copied from their decimal value, not from their display text, so grouping
        // marks or parentheses do not get in the way of totals. Other cells keep the text they
        // show.
        for (int c = 0; c < columns.size(); ++c)
            cells << (columns[c].kind == PrintColumnKind::Amount ? source.amount(row, c).toString()
                                                                 : source.text(row, c));
        copy->addRow(cells);
    }
    return copy;
}

// The request laid out with the stored defaults (a page per group) and read back from its PDF, page by page.
QStringList PrintedPages(const PrintSource &rows, const ReportPrintRequest &r, const QString &pdf)
{
    // Apart from the user name, the headings, bands and grouping come from the handed request and
    // the data from the rows, so nothing is asked of the window that made them.
    ReportRequest request;
    request.userName = Session().Label_User;
    request.reportId = r.reportId;
    request.title = r.title;
    request.groupColumn = r.groupColumn;
    request.headerLines = r.headerLines;
    request.bands = r.bands;
    request.columns = BuildColumnList(rows.columns(), {});
    const LayoutOutcome laid = ReportLayoutEngine().layOut(rows, request, [] { return true; });
    // A fatal assertion needs a function returning void, so a failure is recorded here and the
    // function goes on.
    EXPECT_EQ(laid.status, LayoutOutcome::Laid) << laid.message.toStdString();
    ExpectPdfWritten(laid.report, pdf);
    // LEDGER_PDF_DIR keeps a copy to look at.
    if (qEnvironmentVariableIsSet("LEDGER_PDF_DIR"))
        QFile::copy(pdf, qEnvironmentVariable("LEDGER_PDF_DIR") + u'/' + QFileInfo(pdf).fileName());
    QStringList pages;
    // PDF pages count from 1 while the list counts from 0. A page that cannot be read adds an
    // empty string, which keeps the later pages at their own index.
    for (int p = 1; p <= laid.report.pageCount(); ++p)
        pages << PdfText(pdf, p, p).value_or(QString());
    return pages;
}

TEST_F(LedgerWindowTest, PrintedPagesShowTheRangeAndTheirOwnAccountAfterTheWindowCloses)
{
    if (!PdfToTextInstalled())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // The guarded pointer turns null when the window is destroyed, which is how the test later
    // knows that it is gone.
    QPointer<LedgerWindow> w = open();
    ASSERT_TRUE(w);
    w->bookKindChoice->setItemIndex(2); // the general ledger of every general account
    w->levelChosen(true);
    period(w, 14030401, 14031229);
    ASSERT_TRUE(w->build()) << messages.last().text.toStdString();
    // The request and the rows are both taken while the window lives; everything printed below has
    // to come from these two.
    const ReportPrintRequest request = w->printRequest();
    EXPECT_EQ(request.reportId, u"Daftar_کل"_s);
    const std::unique_ptr<TablePrintSource> rows = CopyOfPrintedRows(request);
    // The window closes and the period moves on before the pages are laid out.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->close();
    // Closing may destroy the window only once events are handled, so the loop lets them run in
    // steps of 10 ms, for about 200 ms at most.
    for (int i = 0; i < 20 && !w.isNull(); ++i)
        QTest::qWait(10);
    ASSERT_TRUE(w.isNull());
    // If the heading read the shared period at layout time, the pages would show 1403/01/01
    // instead of the 1403/04/01 that the book was built for.
    dm().TD.FDay = 14030101;

    const QStringList pages = PrintedPages(*rows, request, work.path() + u"/daftar-koll.pdf"_s);
    ASSERT_EQ(pages.size(), 3); // a page per general account
    const QStringList accounts = {u"كل : 1101 . صندوق"_s, u"كل : 1102 . بانک"_s, u"كل : 2101 . حسابهای پرداختنی"_s};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const QString &text = pages[p];
        EXPECT_TRUE(text.contains(u"دفتر کل"_s)) << text.toStdString();
        EXPECT_TRUE(HasPhrase(text, u"از تاريخ : 1403/04/01"_s));
        EXPECT_TRUE(HasPhrase(text, u"تا تاريخ : 1403/12/29"_s));
        // The comparison with a == p checks both sides: page p names its own account and neither
        // of the other two.
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(HasPhrase(text, accounts[a]), a == p) << accounts[a].toStdString();
        EXPECT_FALSE(HasPhrase(text, u"معين : 1 . صندوق ریالی"_s));
    }
}

TEST_F(LedgerWindowTest, SubsidiaryLedgerByVoucherRangeNamesItsAccountsOnly)
{
    if (!PdfToTextInstalled())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    LedgerWindow *w = open();
    ASSERT_TRUE(w);
    w->showAccount(1101, 1, 0, 3);
    // Kind 2 limits the book by voucher number, here 2 to 6, where period() uses kind 1 for dates.
    w->range->rangeKindChoice->setItemIndex(2);
    w->range->rangeKindChosen();
    w->range->fromNumberBox->setText(u"2"_s);
    w->range->toNumberBox->setText(u"6"_s);
    ASSERT_TRUE(w->build()) << messages.last().text.toStdString();
    const ReportPrintRequest request = w->printRequest();
    const QStringList pages = PrintedPages(*CopyOfPrintedRows(request), request, work.path() + u"/daftar-moin.pdf"_s);
    ASSERT_EQ(pages.size(), 1);
    for (const QString &t : {u"دفتر معين"_s, u"از سند : 2"_s, u"تا سند : 6"_s, u"كل : 1101 . صندوق"_s,
                             u"معين : 1 . صندوق ریالی"_s})
        EXPECT_TRUE(HasPhrase(pages[0], t)) << t.toStdString() << '\n' << pages[0].toStdString();
    // No sub-subsidiary code was typed: its line stays out.
    QStringList items;
    // The heading items are also read straight from the bands for row 0, so that an extra or blank
    // item would show up even if it left no trace in the PDF text.
    for (const HeaderItem &i : request.bands.headerItemsAt(0, 700, PrintLayoutSettings::defaults(PrintLayoutSettings::Mode::Database)))
        items << i.text;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(items, (QStringList{u"كل : 1101 . صندوق"_s, u"معين : 1 . صندوق ریالی"_s}));
    EXPECT_FALSE(HasPhrase(pages[0], u"از تاريخ"_s));
}

TEST_F(LedgerWindowTest, TheNoticePrintsItsLetterHeadingAsTheDialogHeldIt)
{
    if (!PdfToTextInstalled())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    LedgerWindow *w = open();
    ASSERT_TRUE(w);
    w->showAccount(1101, 1, 0, 3);
    period(w, 14030401, 14031229);
    w->openingRowCheck->setChecked(false);
    ASSERT_TRUE(w->build());
    QPointer<BalanceNoticeDialog> d = BalanceNoticeDialog::prepareAndShow(
        w->book(), {0, 2}, {w->generalCodeBox->currentText(), w->subsidiaryCodeBox->currentText(), {}, {}},
        {w->generalNameBox->text(), w->subsidiaryNameBox->text(), {}, {}}, w, false);
    // The addressee is edited by hand before the request is made, so the letter must carry this
    // text and not the account name filled in at the start.
    d->addresseeBox->setText(u"آقاي رضا کریمی"_s);
    const ReportPrintRequest request = d->printRequest();
    const std::unique_ptr<TablePrintSource> rows = CopyOfPrintedRows(request);
    // The dialog is changed and closed before the pages are laid out.
    d->addresseeBox->setText(u"ديگري"_s);
    // The rows were copied beforehand because their source belongs to the dialog's data, which
    // must not be needed from here on.
    delete d;
    const QStringList pages = PrintedPages(*rows, request, work.path() + u"/elamie.pdf"_s);
    ASSERT_EQ(pages.size(), 1);
    for (const QString &t : {u"اعلاميه بدهکاري / بستانکاري"_s, u"تاريخ: 1403/05/10"_s, u"به: آقاي رضا کریمی"_s,
                             u"با احترام، مبالغ زير به حساب بستانکاري شما منظور گرديد."_s, u"حسابدار"_s})
        EXPECT_TRUE(HasPhrase(pages[0], t)) << t.toStdString() << '\n' << pages[0].toStdString();
    EXPECT_FALSE(pages[0].contains(u"ديگري"_s));
    // The credits are summed; the running balance is not.
    EXPECT_TRUE(HasPhrase(pages[0], u"1,120"_s));
    // 1,240 is what adding up the balance column would give: 120 after the first line plus 1,120
    // after the second.
    EXPECT_FALSE(HasPhrase(pages[0], u"1,240"_s));
}

// The notice is plain data filled from a book, so this test needs a company but no window.
TEST(BalanceNoticeTest, OneDebitLineAndMixedLines)
{
    ReportsCompany company;
    addStandardVouchers(company);
    LedgerBook book;
    LedgerChoice choice;
    choice.type = LedgerBookType::Journal;
    choice.mode = LedgerMode::Detailed;
    ASSERT_EQ(book.build(company.dm->DB, standardPeriod(), choice), LedgerBook::Outcome::Done);
    // Rows: voucher 3 debit 300 (row 0), credit 300 (row 1); voucher 5 debit 200 (row 2)...
    BalanceNotice notice;
    // The sentence depends on the number of lines and on their sides: one debit line gives the
    // singular wording and the debit side alone.
    EXPECT_EQ(notice.fill(book, {2}), u"با احترام، مبلغ زير به حساب بدهکاري شما منظور گرديد."_s);
    EXPECT_EQ(notice.lines().amount(0, notice.balanceColumn()), fb::Decimal(20000, 2));
    // Filling again replaces the earlier line. Two debits and a credit give the plural wording
    // with both sides, and the last balance is 300 + 200 - 300 = 200, stored as 20000 with two
    // decimals.
    EXPECT_EQ(notice.fill(book, {0, 2, 1}), u"با احترام، مبالغ زير به حساب بدهکاري و بستانکاري شما منظور گرديد."_s);
    EXPECT_EQ(notice.lines().amount(2, notice.balanceColumn()), fb::Decimal(20000, 2));
    // A name counts only where its code is filled in: the second name is passed over for want of a
    // code, and with no codes at all the addressee is empty.
    EXPECT_EQ(BalanceNotice::addressee({u"1101"_s, {}, {}, {}}, {u"صندوق"_s, u"x"_s, {}, {}}), u"صندوق"_s);
    EXPECT_EQ(BalanceNotice::addressee({{}, {}, {}, {}}, {u"a"_s, u"b"_s, {}, {}}), QString());
}

} // namespace
