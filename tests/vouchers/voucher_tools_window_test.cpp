// The voucher tools as the user drives them: the header popup of the voucher
// window, the standard view, the check window with its error list, and the
// merge dialog, on a real company.
#include "tests/vouchers/VoucherWindowFixture.h"

#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "shell/PersianDateEdit.h"
#include "printing/PrintManager.h"
#include "printing/PrintManagerDialog.h"
#include "printing/ReportExport.h"
#include "tests/common/KeyboardDriver.h"
#include "tests/common/PdfText.h"
#include "vouchers/VoucherCheckWindow.h"
#include "shell/NavigableDataset.h"
#include "shell/PelGrid.h"
#include "shell/RadioGroup.h"
#include "shell/SpreadsheetExport.h"
#include "vouchers/VoucherViewPrint.h"
#include "vouchers/VoucherHeaderCommands.h"
#include "vouchers/VoucherMergeDialog.h"
#include "vouchers/UnconfirmedVouchersWindow.h"
#include "vouchers/VoucherToolWindows.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

class VoucherToolsWindowTest : public VoucherWindowTest {
protected:
    void SetUp() override
    {
        VoucherWindowTest::SetUp();
        RegisterVoucherToolWindows();
        logIn(RightView | RightInsert | RightEdit | RightDelete | RightPrint | RightManage);
        company->company().execute("INSERT INTO USERDEF (U_CODE, IMAGEINDEX, SELECTEDINDEX) VALUES (5, 137, ?)",
                                   {RightView | RightManage});
    }
    QString stateOf(qint64 code)
    {
        return fb::inTransaction(dm().DB, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
                   return fb::queryValue(dm().DB, tr, "SELECT ATTR FROM SANAD_M WHERE CODE = ?", {code});
               })
            .toString()
            .trimmed();
    }
};

} // namespace

TEST_F(VoucherToolsWindowTest, HeaderPopupConfirmsAndReturnsToDraft)
{
    VoucherWindow *w = openFromMenu();
    ASSERT_NE(w, nullptr);
    const qint64 code = savedVoucher(w);
    ASSERT_GT(code, 0) << messages.join('|').toStdString();
    w = window(); // activated again: the management right of the window
    VoucherHeaderCommands *commands = VoucherHeaderCommands::of(*w);
    ASSERT_NE(commands, nullptr);
    ASSERT_TRUE(commands->updateMenu());
    EXPECT_TRUE(commands->confirmAction->isEnabled());
    EXPECT_FALSE(commands->toDraftAction->isEnabled());
    EXPECT_TRUE(commands->toTemporaryAction->isEnabled());
    EXPECT_TRUE(commands->toOpeningAction->isEnabled());
    EXPECT_FALSE(commands->toOrdinaryAction->isEnabled());
    commands->confirmAction->trigger();
    EXPECT_EQ(stateOf(code), u"تائيد"_s) << messages.join('|').toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_M WHERE USRC = 5"), 1);
    ASSERT_TRUE(commands->updateMenu());
    EXPECT_FALSE(commands->confirmAction->isEnabled());
    EXPECT_TRUE(commands->toDraftAction->isEnabled());
    commands->toDraftAction->trigger();
    EXPECT_EQ(stateOf(code), u"تنظيم"_s);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_M WHERE USRC IS NULL"), 1);

    // The standard view in place of the row grid, and back.
    commands->standardViewGeneralAction->trigger();
    EXPECT_TRUE(commands->viewShown());
    ASSERT_EQ(commands->viewLines().size(), 4u);
    ASSERT_TRUE(commands->updateMenu());
    EXPECT_TRUE(commands->rowGridViewAction->isEnabled());
    EXPECT_TRUE(commands->standardViewSubSubsidiaryAction->isEnabled());
    EXPECT_FALSE(commands->standardViewGeneralAction->isEnabled());
    commands->rowGridViewAction->trigger();
    EXPECT_FALSE(commands->viewShown());
}

// The standard view's grid: the detail account's code and name beside the
// codes, and the footers summing the row amounts, the subsidiaries' turnover,
// the debits and the credits of the lines shown.
TEST_F(VoucherToolsWindowTest, StandardViewShowsTheDetailAccountAndSumsItsAmounts)
{
    VoucherWindow *w = openFromMenu();
    ASSERT_NE(w, nullptr);
    const qint64 code = savedVoucher(w);
    ASSERT_GT(code, 0) << messages.join('|').toStdString();
    company->company().execute("INSERT INTO PERSONTYPE (CODE, NAME) VALUES (1, 'اشخاص')");
    company->company().execute("INSERT INTO PERSON (CODE, NAME, ATTR) VALUES (100, 'علی رضایی', 1)");
    company->company().execute("UPDATE SANAD_D SET BCOD = 100 WHERE SHOM = ? AND KCOD = 1101", {code});
    w = window();
    VoucherHeaderCommands *commands = VoucherHeaderCommands::of(*w);
    ASSERT_NE(commands, nullptr);
    ASSERT_TRUE(commands->updateMenu());
    auto *grid = w->findChild<PelGrid *>(u"DBGrid2"_s);
    ASSERT_TRUE(grid);
    const auto title = [&](const char *field) {
        return grid->proxy()->headerData(grid->columnOfField(QLatin1String(field)), Qt::Horizontal).toString();
    };
    const auto cell = [&](int row, const char *field) {
        return grid->proxy()->index(row, grid->columnOfField(QLatin1String(field))).data().toString();
    };

    commands->standardViewSubSubsidiaryAction->trigger();
    ASSERT_TRUE(commands->viewShown());
    ASSERT_TRUE(grid->isVisible());
    EXPECT_EQ(title("Tafsil"), u"كدتفصيلي"_s);
    EXPECT_EQ(title("Person_Name"), u"نام تفصيلي"_s);
    EXPECT_FALSE(grid->view()->isColumnHidden(grid->columnOfField(u"Tafsil"_s)));
    EXPECT_FALSE(grid->view()->isColumnHidden(grid->columnOfField(u"Person_Name"_s)));
    // The voucher rows' lines: the debit side first.
    QList<int> rowLines;
    for (int r = 0; r < grid->proxy()->rowCount(); ++r)
        if (cell(r, "hnam").startsWith(u"> "_s))
            rowLines << r;
    ASSERT_EQ(rowLines.size(), 2);
    const int debitRow = rowLines[0], creditRow = rowLines[1];
    EXPECT_EQ(cell(debitRow, "Tafsil"), u"100"_s);
    EXPECT_EQ(cell(debitRow, "Person_Name"), u"علی رضایی"_s);
    EXPECT_TRUE(cell(creditRow, "Tafsil").isEmpty());
    EXPECT_TRUE(cell(creditRow, "Person_Name").isEmpty());
    // Two rows of 10: each a row amount and a subsidiary's turnover.
    EXPECT_EQ(grid->footerText(u"jozt"_s), u"20"_s);
    EXPECT_EQ(grid->footerText(u"jozm"_s), u"20"_s);
    EXPECT_EQ(grid->footerText(u"bedh"_s), u"10"_s);
    EXPECT_EQ(grid->footerText(u"best"_s), u"10"_s);
    EXPECT_TRUE(grid->footerText(u"vale"_s).trimmed().isEmpty());

    // At the general level the subsidiaries' column goes; the other sums stay.
    commands->standardViewGeneralAction->trigger();
    EXPECT_TRUE(grid->view()->isColumnHidden(grid->columnOfField(u"jozm"_s)));
    EXPECT_EQ(grid->footerText(u"jozt"_s), u"20"_s);
    EXPECT_EQ(grid->footerText(u"bedh"_s), u"10"_s);
    EXPECT_EQ(grid->footerText(u"best"_s), u"10"_s);
}

TEST_F(VoucherToolsWindowTest, CheckRunListsErrorsAndOpensTheVoucher)
{
    VoucherWindow *w = openFromMenu();
    const qint64 code = savedVoucher(w);
    ASSERT_GT(code, 0);
    // A stored row without a description, as an older program may have left it.
    company->company().execute("UPDATE SANAD_D SET SHRH = ' ' WHERE SHOM = ? AND SRT = 2", {code});
    VoucherCheckWindow *check = openCheckWindow();
    ASSERT_NE(check, nullptr);
    check->dateEdit->setDate(14031230);
    messages.clear();
    check->runCheck(); // questions answered Yes
    ASSERT_EQ(check->errors().size(), 1u) << messages.join('|').toStdString();
    EXPECT_FALSE(check->operationButton->isEnabled());
    auto *list = qobject_cast<VoucherErrorListWindow *>(main->childWindow(u"ViewErrorSanadC"_s));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->lineCount(), 1);
    dm().sanad_m.first();
    list->openVoucherOfLine();
    EXPECT_EQ(dm().sanad_m.asInt("CODE"), code);
    EXPECT_EQ(dm().sanad_d.asInt("SRT"), 2);

    // Mended: a clean run enables the action for the manager.
    company->company().execute("UPDATE SANAD_D SET SHRH = 'بابت' WHERE SHOM = ?", {code});
    check->runCheck();
    EXPECT_TRUE(check->errors().empty());
    EXPECT_TRUE(check->operationButton->isEnabled()) << messages.join('|').toStdString();
    check->runChosenOperation();
    EXPECT_EQ(stateOf(code), u"تائيد"_s) << messages.join('|').toStdString();
    EXPECT_EQ(messages.last(), u"عمليات تائيد اسناد به پايان رسيد"_s);
}

// The error list's commands: its print button names and prints its report,
// its popup item goes to the voucher, and the main window's navigator and
// spreadsheet items work on its grid.
TEST_F(VoucherToolsWindowTest, ErrorListPrintsExportsAndNavigates)
{
    VoucherWindow *w = openFromMenu();
    const qint64 code = savedVoucher(w);
    ASSERT_GT(code, 0);
    company->company().execute("UPDATE SANAD_D SET SHRH = ' ' WHERE SHOM = ?", {code});
    VoucherCheckWindow *check = openCheckWindow();
    ASSERT_NE(check, nullptr);
    check->dateEdit->setDate(14031230);
    check->runCheck();
    ASSERT_EQ(check->errors().size(), 2u) << messages.join('|').toStdString();
    auto *list = qobject_cast<VoucherErrorListWindow *>(main->childWindow(u"ViewErrorSanadC"_s));
    ASSERT_NE(list, nullptr);
    main->registerActiveChild(list);
    list->activated();

    // Its controls and popup, by name and caption.
    EXPECT_EQ(list->printButton->objectName(), u"BitPrint"_s);
    EXPECT_EQ(list->printButton->text(), u"چاپ گزارش خطا"_s);
    EXPECT_EQ(list->openVoucherButton->text(), u"مشاهده سند حسابداري مرتبط با خطا"_s);
    const QList<QAction *> popup = list->gridMenu->actions();
    ASSERT_EQ(popup.size(), 1);
    EXPECT_EQ(popup[0]->objectName(), u"N1"_s);
    EXPECT_EQ(popup[0]->text(), u"مشاهده سند حسابداري مرتبط با خطا"_s);

    // The main window's print command and popup find the report by its name.
    EXPECT_TRUE(main->activePrintButton.data() == list->printButton);
    EXPECT_EQ(main->activePrintButton->property("reportName").toString(), u"ViewErrorSanad"_s);
    EXPECT_TRUE(main->action(u"ActionPrint"_s)->isEnabled());

    // The navigator walks the lines.
    NavigableDataset *nav = main->navigatorSource();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav, list->navigatorDataset());
    EXPECT_TRUE(nav->atFirst());
    nav->next();
    EXPECT_EQ(list->errorsGrid->view()->currentIndex().row(), 1);
    EXPECT_TRUE(nav->atLast());

    // The popup item goes to the voucher of the current line.
    dm().sanad_m.first();
    popup[0]->trigger();
    EXPECT_EQ(dm().sanad_m.asInt("CODE"), code);
    main->registerActiveChild(list);
    list->activated();

    // The spreadsheet items take the list's grid and its lines.
    PelGrid *grid = spreadsheetexport::gridOf(list);
    ASSERT_EQ(grid, list->errorsGrid);
    const ExportTable table = spreadsheetexport::tableOfGrid(grid);
    EXPECT_EQ(table.titles, QStringList{u"شرح خطا"_s});
    ASSERT_EQ(table.texts.size(), 2);
    EXPECT_TRUE(table.texts[0][0].contains(u"فاقد شرح سند مي باشد"_s)) << table.texts[0][0].toStdString();

    // Printed as "ViewErrorSanad", the message column offered.
    PrintManagerDialog dialog;
    PrintManager::instance().setDialog(&dialog);
    QString reportId;
    QStringList columns;
    int pages = 0;
    QTimer::singleShot(0, &dialog, [&] {
        reportId = dialog.reportId();
        for (const ColumnSpec &c : dialog.columnList())
            columns << c.label;
        const LayoutOutcome out = dialog.build();
        pages = out.status == LayoutOutcome::Laid ? out.report.pageCount() : 0;
        dialog.reject();
    });
    list->printButton->setFocus();
    QTest::keyClick(list->printButton, Qt::Key_Space);
    PrintManager::instance().setDialog(nullptr);
    EXPECT_EQ(reportId, u"ViewErrorSanad"_s) << messages.join('|').toStdString();
    EXPECT_EQ(columns, QStringList{u"شرح خطا"_s});
    EXPECT_EQ(pages, 1);
}

// Without the management right on the check window: confirming waits for a
// manager's clean check, but reverting and the unconfirmed list's buttons
// ask no such right.
TEST_F(VoucherToolsWindowTest, RevertAndTheUnconfirmedListNeedNoManagementRight)
{
    company->company().execute("UPDATE USERDEF SET SELECTEDINDEX = ? WHERE U_CODE = 5 AND IMAGEINDEX = 137", {RightView});
    VoucherWindow *w = openFromMenu();
    const qint64 first = savedVoucher(w);
    const qint64 second = savedVoucher(w);
    ASSERT_GT(second, 0) << messages.join('|').toStdString();
    VoucherCheckWindow *check = openCheckWindow();
    ASSERT_NE(check, nullptr);
    ASSERT_FALSE(CanRight6);
    check->dateEdit->setDate(14031230);
    messages.clear();
    check->runCheck();
    EXPECT_FALSE(check->operationButton->isEnabled());
    EXPECT_EQ(messages.last(),
              u"کنترل اسناد حسابداري بدون خطا به پايان رسيد، شما بدليل نداشتن مجوز مديريت قادر به تائيد اسناد نيستيد"_s);

    // The list's buttons and popup: confirm one, return it to draft.
    auto *list = new UnconfirmedVouchersWindow(main.get());
    struct Named {
        const char *name;
        QString caption;
    };
    const QList<QAction *> popup = list->gridMenu->actions();
    const Named items[] = {{"N1", u"تائيد سند"_s}, {"N2", u"بازگرداني"_s}, {"N3", u"تائيد همة اسناد"_s}, {"N5", u"مشاهدة سند"_s}};
    ASSERT_EQ(popup.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(popup[i]->objectName(), QLatin1String(items[i].name));
        EXPECT_EQ(popup[i]->text(), items[i].caption);
    }
    const Named buttons[] = {{"BitBtn1", u"تائيد سند"_s}, {"BitBtn4", u"بازگرداني"_s}, {"BitBtn2", u"تائيد همة اسناد"_s},
                             {"BitBtn3", u"خروج"_s}};
    for (const Named &b : buttons) {
        auto *button = list->findChild<QPushButton *>(QLatin1String(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), b.caption);
    }
    list->setRangeEnd(14031230);
    list->reload();
    ASSERT_EQ(list->vouchersGrid->rowCount(), 2);
    list->vouchersGrid->setCurrentCell(0, 0);
    popup[0]->trigger();
    EXPECT_EQ(stateOf(first), u"تائيد"_s) << messages.join('|').toStdString();
    list->vouchersGrid->setCurrentCell(1, 0);
    list->confirmButton->click();
    EXPECT_EQ(stateOf(second), u"تائيد"_s) << messages.join('|').toStdString();
    EXPECT_FALSE(popup[0]->isEnabled());
    ASSERT_TRUE(popup[1]->isEnabled());
    popup[1]->trigger();
    EXPECT_EQ(stateOf(second), u"تنظيم"_s) << messages.join('|').toStdString();
    delete list;

    // Reverting: chosen, its button is enabled at once and it runs.
    main->registerActiveChild(check);
    check->activated();
    check->operationChoice->setItemIndex(2);
    check->operationChosen(true);
    ASSERT_TRUE(check->operationButton->isEnabled());
    check->dateEdit->setDate(14030101);
    messages.clear();
    check->runChosenOperation();
    EXPECT_EQ(messages.last(), u"عمليات بازگرداني اسناد به پايان رسيد"_s);
    EXPECT_EQ(stateOf(first), u"تنظيم"_s);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_M WHERE USRC IS NOT NULL"), 0);
}

TEST_F(VoucherToolsWindowTest, MergeDialogMergesTheListedVouchers)
{
    VoucherWindow *w = openFromMenu();
    const qint64 first = savedVoucher(w);
    const qint64 second = savedVoucher(w);
    ASSERT_GT(second, 0);
    ASSERT_TRUE(dm().sanad_m.locate("CODE", first));
    VoucherMergeDialog dialog(w);
    dialog.startFromCurrentVoucher();
    ASSERT_EQ(dialog.vouchersGrid->proxy()->rowCount(), 2);
    EXPECT_EQ(dialog.selectedCodes().size(), 2u);
    EXPECT_TRUE(dialog.okButton->isEnabled());
    // The count of the selected vouchers in the description's footer, as
    // the user takes a voucher out of the selection and back with Space.
    EXPECT_EQ(dialog.vouchersGrid->footerText(u"SHRH"_s), u"تعداد سند انتخاب شده: 2"_s);
    for (const QLabel *l : dialog.findChildren<QLabel *>())
        if (!dialog.vouchersGrid->isAncestorOf(l))
            EXPECT_FALSE(l->text().startsWith(u"تعداد سند"_s)) << "no label of its own";
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QTableView *list = dialog.vouchersGrid->view();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(dialog.selectedCodes().size(), 1u);
    EXPECT_EQ(dialog.vouchersGrid->footerText(u"SHRH"_s), u"تعداد سند انتخاب شده: 1"_s);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(dialog.vouchersGrid->footerText(u"SHRH"_s), u"تعداد سند انتخاب شده: 2"_s);
    dialog.targetChoice->setCurrentIndex(dialog.targetChoice->findData(int(first)));
    dialog.merge();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_M"), 1) << messages.join('|').toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ?", {first}), 4);
    EXPECT_EQ(dm().sanad_m.asInt("CODE"), first);
}

TEST_F(VoucherToolsWindowTest, CopyConvertAndBalanceNotice)
{
    VoucherWindow *w = openFromMenu();
    const qint64 code = savedVoucher(w);
    ASSERT_GT(code, 0);
    w = window();
    VoucherHeaderCommands *commands = VoucherHeaderCommands::of(*w);

    // Copy: a new voucher of the saved rows, left for the user to save.
    WorkingDate = 14030601;
    run([&] { commands->copyAsNewVoucher(); });
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Insert);
    EXPECT_EQ(dm().sanad_d.recordCount(), 2);
    EXPECT_EQ(dm().sanad_m.asInt("DAT"), 14030601);
    ASSERT_TRUE(save()) << messages.join('|').toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_M"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_D"), 4);

    // To an opening voucher (asked first), saved at once.
    ASSERT_TRUE(dm().sanad_m.locate("CODE", code));
    run([&] { commands->makeOpeningVoucher(); });
    EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_M WHERE FTYPE = 'سند افتتاحيه' AND CODE = ?", {code}), 1)
        << messages.join('|').toStdString();
    ASSERT_TRUE(commands->updateMenu());
    EXPECT_FALSE(commands->toOpeningAction->isEnabled());
    EXPECT_TRUE(commands->toOrdinaryAction->isEnabled());

    // The balance of account 1101 over the year: two debits of 10.
    messages.clear();
    ASSERT_TRUE(dm().sanad_d.locate("KCOD", 1101));
    run([&] { commands->showBalanceNotice(); });
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last(), u"مانده بدهكار: 20"_s);

    // Moving with no other voucher on the date: only a hint; a final voucher cannot move.
    messages.clear();
    run([&] { commands->swapVouchers(); });
    EXPECT_TRUE(messages.isEmpty());
    company->company().execute("UPDATE SANAD_M SET ATTR = 'قطعي' WHERE CODE = ?", {code});
    dm().sanad_m.refresh();
    ASSERT_TRUE(dm().sanad_m.locate("CODE", code));
    run([&] { commands->swapVouchers(); });
    EXPECT_EQ(messages.last(), u"اسناد قطعي شده قابل جابجائي نميباشند"_s);
}

TEST_F(VoucherToolsWindowTest, SwapDialogAndUnconfirmedList)
{
    VoucherWindow *w = openFromMenu();
    const qint64 first = savedVoucher(w);
    const qint64 second = savedVoucher(w);
    ASSERT_GT(second, 0);
    ASSERT_TRUE(dm().sanad_m.locate("CODE", first));

    // The swap dialog: a typed serial that is listed enables the button and is the one swapped.
    VoucherSwapDialog swap(w);
    ASSERT_TRUE(swap.startFromCurrentVoucher());
    EXPECT_EQ(swap.currentSerialEdit->text(), u"1"_s);
    swap.otherSerialEdit->setText(u"7"_s);
    EXPECT_FALSE(swap.okButton->isEnabled());
    swap.otherSerialEdit->setText(u"2"_s);
    EXPECT_TRUE(swap.okButton->isEnabled());
    company->company().execute("UPDATE SANAD_D SET BEDH = 12, BEST = NULL WHERE SHOM = ? AND BEDH = 10", {second});
    company->company().execute("UPDATE SANAD_D SET BEST = 12 WHERE SHOM = ? AND BEST = 10", {second});
    swap.swap();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ? AND BEDH = 12", {first}), 1)
        << messages.join('|').toStdString();
    EXPECT_EQ(dm().sanad_m.asInt("CODE"), first);

    // The list of unconfirmed vouchers: confirm one through the voucher save, then confirm all.
    auto *list = new UnconfirmedVouchersWindow(main.get());
    list->setRangeEnd(14031230);
    list->reload();
    ASSERT_EQ(list->vouchersGrid->rowCount(), 2);
    list->vouchersGrid->setCurrentCell(1, 0);
    list->confirmVoucher();
    EXPECT_EQ(stateOf(second), u"تائيد"_s) << messages.join('|').toStdString();
    EXPECT_FALSE(list->confirmButton->isEnabled());
    EXPECT_TRUE(list->returnToDraftButton->isEnabled());
    main->openChild(u"SndConfirmC"_s, main->action(u"Action_M137"_s));
    auto *check = qobject_cast<VoucherCheckWindow *>(main->childWindow(u"SndConfirmC"_s));
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->FlagConfirmDontCare);
    list->letFinalisingIncludeDrafts();
    EXPECT_TRUE(check->FlagConfirmDontCare);
    delete list;
}

TEST_F(VoucherToolsWindowTest, PrintOverTheShownStandardViewNumbersItsRows)
{
    VoucherWindow *w = openFromMenu();
    ASSERT_NE(w, nullptr);
    ASSERT_GT(savedVoucher(w), 0) << messages.join('|').toStdString();
    w = window();
    VoucherHeaderCommands *commands = VoucherHeaderCommands::of(*w);
    ASSERT_NE(commands, nullptr);
    ASSERT_TRUE(commands->updateMenu());

    struct Case {
        QAction *view;
        QString reportId;
        QStringList shown;
    };
    const Case cases[] = {
        // A caption wider than its amounts wraps inside its column ("رقم" over "معين").
        {commands->standardViewSubSubsidiaryAction, u"Sanad_Standard"_s, {u"رقم"_s, u"معين"_s, u"صندوق ریالی"_s}},
        {commands->standardViewGeneralAction, u"Sanad_Standard_Koll"_s, {u"رقم جزء"_s, u"صندوق"_s}},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reportId.toStdString());
        c.view->trigger();
        ASSERT_TRUE(commands->viewShown());
        PrintManagerDialog dialog;
        PrintManager::instance().setDialog(&dialog);
        QString reportId, message;
        const QString pdf = dir.filePath(c.reportId + u".pdf"_s);
        bool written = false;
        QTimer::singleShot(0, &dialog, [&] {
            reportId = dialog.reportId();
            const LayoutOutcome out = dialog.build();
            written = out.status == LayoutOutcome::Laid && reportexport::writePdf(out.report, pdf, &message);
            dialog.reject();
        });
        w->printButton->setFocus();
        QTest::keyClick(w->printButton, Qt::Key_Space);
        PrintManager::instance().setDialog(nullptr);
        EXPECT_EQ(reportId, c.reportId) << messages.join('|').toStdString();
        ASSERT_TRUE(written) << message.toStdString();
        const std::optional<QString> text = PdfText(pdf);
        if (!text)
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        for (const QString &t : c.shown)
            EXPECT_TRUE(text->contains(t)) << t.toStdString() << '\n' << text->toStdString();
        // The voucher's rows numbered in the order shown; the account lines are not.
        const std::optional<voucherviewprint::Prepared> prepared =
            voucherviewprint::prepare(commands->viewLines(), commands->viewLevel());
        ASSERT_TRUE(prepared);
        QStringList numbers;
        for (int r = 0; r < prepared->source->rowCount(); ++r)
            numbers << prepared->source->text(r, 2);
        const QStringList expected = c.reportId == u"Sanad_Standard_Koll"_s
                                         ? QStringList{u""_s, u"1"_s, u""_s, u"2"_s}
                                         : QStringList{u""_s, u""_s, u"1"_s, u""_s, u""_s, u"2"_s};
        EXPECT_EQ(numbers, expected);
        ASSERT_TRUE(commands->updateMenu());
    }
    // Back on the rows the voucher prints as entered.
    commands->rowGridViewAction->trigger();
    PrintManagerDialog dialog;
    PrintManager::instance().setDialog(&dialog);
    QString reportId;
    QTimer::singleShot(0, &dialog, [&] {
        reportId = dialog.reportId();
        dialog.reject();
    });
    QTest::keyClick(w->printButton, Qt::Key_Space);
    PrintManager::instance().setDialog(nullptr);
    EXPECT_EQ(reportId, u"Sanad_Sadeh"_s);
}

// F9 presses the main button where the keyboard is: the list of unconfirmed
// vouchers confirms the current row's voucher, the check-and-confirm window
// runs its operation once a clean check allowed it.
TEST_F(VoucherToolsWindowTest, F9RunsTheMainCommandOfTheConfirmWindows)
{
    VoucherWindow *w = openFromMenu();
    const qint64 first = savedVoucher(w);
    const qint64 second = savedVoucher(w);
    ASSERT_GT(second, 0) << messages.join('|').toStdString();

    auto *list = new UnconfirmedVouchersWindow(main.get());
    list->setRangeEnd(14031230);
    list->reload();
    ASSERT_EQ(list->vouchersGrid->rowCount(), 2);
    list->show();
    testsupport::settleKeys();
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    testsupport::settleKeys();
    list->vouchersGrid->setFocus();
    list->vouchersGrid->setCurrentCell(0, 0);
    ASSERT_TRUE(testsupport::pressKey(Qt::Key_F9));
    EXPECT_EQ(stateOf(first), u"تائيد"_s) << messages.join('|').toStdString();
    EXPECT_EQ(stateOf(second), u"تنظيم"_s);
    delete list;

    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    VoucherCheckWindow *check = openCheckWindow();
    ASSERT_NE(check, nullptr);
    check->dateEdit->setDate(14031230);
    check->checkButton->setFocus();
    ASSERT_TRUE(testsupport::pressKey(Qt::Key_Return)); // the check
    ASSERT_TRUE(check->operationButton->isEnabled()) << messages.join('|').toStdString();
    messages.clear();
    ASSERT_TRUE(testsupport::pressKey(Qt::Key_F9));
    EXPECT_EQ(stateOf(second), u"تائيد"_s) << messages.join('|').toStdString();
}
