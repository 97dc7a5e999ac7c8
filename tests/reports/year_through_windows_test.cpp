// A bookkeeper's small year through the windows, by keys alone: vouchers
// typed in the voucher window (one in Persian digits, balancing amounts by
// F7), the year's trial balance at the general and subsidiary levels and the
// cash account's ledger, checked, confirmed and finalised vouchers, the
// temporary accounts closed from their window and the voucher completed with
// the profit row in the voucher window (F7, Ctrl+W), the closing voucher
// (once only), the next year's opening voucher on its first day, and the next
// year's trial balance, which must show the permanent balances the test
// computes from what it typed.
#include "accounts/AccountWindows.h"
#include "data/session/LoginWindow.h"
#include "reports/LedgerWindow.h"
#include "reports/ReportWindows.h"
#include "reports/TrialBalanceModel.h"
#include "reports/TrialBalanceWindow.h"
#include "mainwindow/MainWindow.h"
#include "shell/PelGrid.h"
#include "shell/PersianDateEdit.h"
#include "shell/RadioGroup.h"
#include "shell/WindowFactories.h"
#include "tests/common/KeyboardDriver.h"
#include "tests/vouchers/YearEndWindowFixture.h"
#include "vouchers/VoucherCheckWindow.h"
#include "vouchers/VoucherToolWindows.h"
#include "vouchers/VoucherWindow.h"
#include "vouchers/VoucherWindows.h"
#include "vouchers/YearEndWindows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace yearendtest;
using namespace Qt::StringLiterals;

namespace {

// One typed voucher row: account, and the amount typed on one side (an empty
// amount: the balancing amount by F7 on the credit side).
struct TypedRow {
    int kcod;
    int mcod;
    QString debit;
    QString credit;
};

Money rials(qint64 n) { return Money::fromCents(n * 100); }

class YearThroughWindows : public YearEndWindowTest {
protected:
    void SetUp() override
    {
        YearEndWindowTest::SetUp();
        // A company without sub-subsidiary and detail levels: Enter walks code, subsidiary, description, amounts.
        BcodLevelActive = false;
        TcodLevelActive = false;
        WorkingDate = 14030105;
        RegisterReportWindows();
        RegisterVoucherToolWindows();
        QApplication::setActiveWindow(main.get());
    }

    QWidget *focus() const { return QApplication::focusWidget(); }
    static std::string focusName() { return testsupport::focusedName(); }
    static void settle()
    {
        testsupport::settleKeys();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        ASSERT_TRUE(testsupport::pressKey(k, mods)) << "nothing has the keyboard";
        settle();
    }
    void type(const QString &text) { ASSERT_TRUE(testsupport::typeKeys(text)) << "nothing has the keyboard"; }
    // A menu command, as chosen from the main menu.
    void menu(const QString &action)
    {
        main->action(action)->trigger();
        settle();
    }
    // A year-end window from its menu command.
    template <typename W> W *openYearEndWindow(const QString &action, const QString &name)
    {
        menu(action);
        return qobject_cast<W *>(main->childWindow(name));
    }
    VoucherWindow *voucherWindow() const { return qobject_cast<VoucherWindow *>(main->childWindow(u"H1C"_s)); }
    QString footer(const QString &field) const { return voucherWindow()->DBGrid1->footerText(field).trimmed(); }

    // Walks the keyboard from the first field of a year-end window to its issue button and presses it.
    void issueFrom(YearEndWindow *w)
    {
        focusOn(w->dp1->lineEdit()); // the window's first field
        for (int i = 0; i < 8 && focus() != w->BitBtn1; ++i)
            key(Qt::Key_Tab);
        ASSERT_EQ(focus(), w->BitBtn1) << focusName();
        key(Qt::Key_Space);
    }

    // Ctrl+Insert, the date typed into the date box, the description, and the
    // rows typed into the grid; F7 where the credit is left empty; Ctrl+W.
    void typeVoucher(const QString &date, const QString &description, const std::vector<TypedRow> &rows)
    {
        VoucherWindow *w = voucherWindow();
        ASSERT_NE(w, nullptr);
        key(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Insert) << messages.join('|').toStdString();
        ASSERT_EQ(focus(), w->DBEdit3) << focusName();
        key(Qt::Key_Tab, Qt::ShiftModifier); // back to the date
        ASSERT_EQ(focus(), w->dp1->lineEdit()) << focusName();
        key(Qt::Key_A, Qt::ControlModifier);
        type(date);
        key(Qt::Key_Tab);
        ASSERT_EQ(focus(), w->DBEdit3) << focusName();
        type(description);
        key(Qt::Key_Return); // to the voucher group
        key(Qt::Key_Return);
        key(Qt::Key_Return); // past the group's name: the rows
        ASSERT_EQ(focus(), w->DBGrid1->view()) << focusName();
        for (size_t i = 0; i < rows.size(); ++i) {
            const TypedRow &r = rows[i];
            type(QString::number(r.kcod));
            key(Qt::Key_Return);
            type(QString::number(r.mcod));
            key(Qt::Key_Return);
            ASSERT_EQ(w->selectedField(), u"SHRH"_s);
            type(description);
            key(Qt::Key_Return);
            ASSERT_EQ(w->selectedField(), u"BEDH"_s);
            if (!r.debit.isEmpty())
                type(r.debit);
            key(Qt::Key_Return);
            ASSERT_EQ(w->selectedField(), u"BEST"_s);
            if (!r.credit.isEmpty()) {
                type(r.credit);
                if (i + 1 == rows.size())
                    key(Qt::Key_Return); // the amount into its row
            } else if (r.debit.isEmpty())
                key(Qt::Key_F7); // the rest
            if (i + 1 < rows.size()) {
                key(Qt::Key_Down); // the last row: a new one
                ASSERT_EQ(w->selectedField(), u"KCOD"_s);
            }
        }
        EXPECT_EQ(dm().sanad_d.recordCount(), int(rows.size()));
        EXPECT_EQ(footer(u"SHRH"_s), u"سند تراز است"_s);
        key(Qt::Key_W, Qt::ControlModifier);
        ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse) << messages.join('|').toStdString();
    }

    // The trial balance window at a level (1: general, 2: subsidiary) chosen
    // by its radio button and Space, built by F9: the balance each account
    // row shows (debit - credit of the balance columns), by (general,
    // subsidiary) code, subsidiary 0 at the general level.
    std::map<std::pair<int, int>, Money> trialBalanceShown(int level)
    {
        if (main->childWindow(u"H31C"_s) == nullptr)
            menu(u"Action_M1351"_s);
        auto *trial = qobject_cast<TrialBalanceWindow *>(main->childWindow(u"H31C"_s));
        EXPECT_NE(trial, nullptr);
        if (!trial)
            return {};
        const auto radios = trial->RG_Sath->findChildren<QRadioButton *>();
        EXPECT_EQ(radios.size(), 6);
        if (radios.size() != 6)
            return {};
        focusOn(radios[level]);
        key(Qt::Key_Space);
        EXPECT_EQ(trial->RG_Sath->itemIndex(), level);
        key(Qt::Key_F9); // the build
        EXPECT_TRUE(trial->table().isBuilt()) << messages.join('|').toStdString();
        QAbstractItemModel *grid = trial->DBGrid1->proxy();
        std::map<std::pair<int, int>, Money> shown;
        for (int r = 0; r < grid->rowCount(); ++r) {
            const int kcod = grid->index(r, TrialBalanceModel::KCOD).data().toInt();
            const int mcod = grid->index(r, TrialBalanceModel::MCOD).data().toInt();
            if (kcod == 0 || (level == 2) != (mcod != 0))
                continue;
            const auto amount = [&](int column) {
                bool ok = false;
                const Money m = Money::parse(grid->index(r, column).data().toString().remove(u','), &ok);
                return ok ? m : Money();
            };
            shown[{kcod, mcod}] = amount(TrialBalanceModel::mpdd) - amount(TrialBalanceModel::mpdc);
        }
        return shown;
    }

    // The keyboard to a widget of a child window, as a click or the tab key brings it there.
    void focusOn(QWidget *w)
    {
        QApplication::setActiveWindow(main.get());
        w->setFocus(Qt::TabFocusReason);
        settle();
    }

    // In the voucher window on the pending temporary-closing voucher: a new
    // last row on profit and loss, its amount by F7, then Ctrl+W.
    void completeWithProfitRowByKeys()
    {
        VoucherWindow *w = voucherWindow();
        ASSERT_NE(w, nullptr);
        const int rows = dm().sanad_d.recordCount();
        focusOn(w->DBGrid1->view());
        key(Qt::Key_End, Qt::ControlModifier);
        key(Qt::Key_Down);
        ASSERT_EQ(dm().sanad_d.recordCount(), rows + 1) << messages.join('|').toStdString();
        type(QString::number(bench::kProfitAndLoss));
        key(Qt::Key_Return);
        type(u"1"_s);
        key(Qt::Key_Return);
        key(Qt::Key_F7);
        EXPECT_EQ(footer(u"SHRH"_s), u"سند تراز است"_s);
        key(Qt::Key_W, Qt::ControlModifier);
    }

    // The check-and-confirm window: the date typed, the operation's radio
    // button (0 confirm, 1 finalise) and the check button pressed by Space,
    // then the operation's button; the window closed afterwards.
    void checkAndApply(const QString &date, int operation)
    {
        menu(u"Action_M137"_s);
        auto *check = qobject_cast<VoucherCheckWindow *>(main->childWindow(u"SndConfirmC"_s));
        ASSERT_NE(check, nullptr);
        focusOn(check->DP1->lineEdit());
        key(Qt::Key_A, Qt::ControlModifier);
        type(date);
        key(Qt::Key_Tab);
        const auto operations = check->RadioGroup1->findChildren<QRadioButton *>();
        ASSERT_EQ(operations.size(), 3);
        focusOn(operations[operation]);
        key(Qt::Key_Space);
        ASSERT_EQ(check->RadioGroup1->itemIndex(), operation);
        focusOn(check->Button_Control);
        key(Qt::Key_Space); // the check; its question answered Yes
        EXPECT_TRUE(check->errors().empty()) << messages.join('|').toStdString();
        ASSERT_TRUE(check->BitBtn1->isEnabled()) << messages.join('|').toStdString();
        focusOn(check->BitBtn1);
        key(Qt::Key_Space);
        delete check->parentWidget();
        settle();
    }

    // The stored balance (debit - credit) of a subsidiary account in a year.
    Money balance(int year, int kcod, int mcod)
    {
        return voucher::amountOf(fb::toDecimal(value(
                                                   "SELECT COALESCE(SUM(D.BEDH), 0) - COALESCE(SUM(D.BEST), 0) "
                                                   "FROM SANAD_D D JOIN SANAD_M M ON M.CODE = D.SHOM "
                                                   "WHERE M.FYEAR = ? AND D.KCOD = ? AND D.MCOD = ?",
                                                   {year, kcod, mcod}))
                                     .value_or(fb::Decimal()));
    }

};

} // namespace

TEST_F(YearThroughWindows, ClosedAndOpenedByKeys)
{
    // ---- the year's vouchers, typed ---------------------------------------
    menu(u"Action_M131"_s);
    ASSERT_NE(voucherWindow(), nullptr);
    typeVoucher(u"14030105"_s, u"سرمایه اولیه"_s, {{1101, 1, u"500000000"_s, {}}, {3101, 1, {}, {}}});
    // Persian digits in codes and amounts.
    typeVoucher(u"14030210"_s, u"فروش نقدی"_s, {{1101, 1, u"۱۲۰۰۰۰۰۰۰"_s, {}}, {6101, 1, {}, u"۱۲۰۰۰۰۰۰۰"_s}});
    typeVoucher(u"14030220"_s, u"هزینه حقوق"_s, {{7101, 1, u"45000000"_s, {}}, {1101, 1, {}, {}}});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(voucherCount(), 3);
    EXPECT_EQ(footer(u"BEDH"_s), u"45,000,000"_s);
    // What was typed: cash 575,000,000 debit, capital 500,000,000 credit, a profit of 75,000,000.
    const Money cash = rials(500000000) + rials(120000000) - rials(45000000);
    EXPECT_EQ(balance(1403, 1101, 1), cash);
    EXPECT_EQ(balance(1403, 3101, 1), -rials(500000000));
    EXPECT_EQ(balance(1403, 6101, 1), -rials(120000000));
    EXPECT_EQ(balance(1403, 7101, 1), rials(45000000));
    const Money profit = rials(120000000) - rials(45000000);

    // ---- checked, confirmed up to 1403/02/15 and finalised up to 1403/01/31
    messages.clear();
    checkAndApply(u"14030215"_s, 0);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(messages.last(), u"عمليات تائيد اسناد به پايان رسيد"_s);
    messages.clear();
    checkAndApply(u"14030131"_s, 1);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(messages.last().endsWith(u"به پايان رسيد"_s)) << messages.join('|').toStdString();
    EXPECT_EQ(read([&](fb::Transaction &tr) {
                  QStringList states;
                  for (const QVariantList &r :
                       fb::queryRows(dm().DB, tr, "SELECT ATTR FROM SANAD_M WHERE FYEAR = 1403 ORDER BY DAT"))
                      states << r.value(0).toString().trimmed();
                  return states;
              }),
              (QStringList{u"قطعي"_s, u"تائيد"_s, u"تنظيم"_s}));
    // The trial balance of the year shows them, at the general and the subsidiary level.
    const std::map<std::pair<int, int>, Money> typed = {{{1101, 1}, cash},
                                                        {{3101, 1}, -rials(500000000)},
                                                        {{6101, 1}, -rials(120000000)},
                                                        {{7101, 1}, rials(45000000)}};
    EXPECT_EQ(trialBalanceShown(2), typed);
    std::map<std::pair<int, int>, Money> byGeneral;
    for (const auto &[account, amount] : typed)
        byGeneral[{account.first, 0}] += amount;
    EXPECT_EQ(trialBalanceShown(1), byGeneral);
    delete main->childWindow(u"H31C"_s)->parentWidget();
    settle();

    // The cash account's ledger: its three rows and the balance they leave.
    menu(u"Action_M133"_s);
    auto *ledger = qobject_cast<LedgerWindow *>(main->childWindow(u"H32C"_s));
    ASSERT_NE(ledger, nullptr);
    const auto books = ledger->RG_Sath->findChildren<QRadioButton *>();
    ASSERT_EQ(books.size(), 4);
    focusOn(books[3]); // "معين"
    key(Qt::Key_Space);
    ASSERT_EQ(ledger->RG_Sath->itemIndex(), 3);
    focusOn(ledger->CBKoll->lineEdit());
    type(u"1101"_s);
    key(Qt::Key_Tab);
    ASSERT_TRUE(focus() == ledger->CBMoin || focus() == ledger->CBMoin->lineEdit()) << focusName();
    type(u"1"_s);
    key(Qt::Key_Tab);
    EXPECT_EQ(ledger->KollName->text(), u"صندوق"_s);
    key(Qt::Key_F9); // the build
    ASSERT_EQ(ledger->book().table().rowCount(), 3) << messages.join('|').toStdString();
    EXPECT_EQ(ledger->DBGrid1->footerText(u"Mandeh"_s).trimmed(), cash.toFooterText().trimmed());
    delete ledger->parentWidget();
    settle();
    QApplication::setActiveWindow(main.get());

    // ---- temporary accounts closed, the profit row added by keys ----------
    messages.clear();
    auto *temporary = openYearEndWindow<TemporaryClosingWindow>(u"Action_M1382"_s, u"H1382C"_s);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->dp1->lineEdit()->text(), u"1403/12/30"_s);
    issueFrom(temporary);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(main->childWindow(u"H1382C"_s), nullptr) << "the window closes after issuing";
    EXPECT_EQ(messages, QStringList{u"سند بستن حسابهاي موقت تا مرحله صفر كردن ماندة حسابهاي موقت صادر شد ، جهت "
                                    u"تكميل سند لازمست كه آنرا تراز و ثبت نمائيد"_s});
    VoucherWindow *w = voucherWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(main->activeChild(), w);
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Insert);
    EXPECT_EQ(dm().sanad_d.recordCount(), 2);
    EXPECT_EQ(footer(u"BEDH"_s), u"120,000,000"_s);
    EXPECT_EQ(footer(u"BEST"_s), u"45,000,000"_s);
    EXPECT_NE(footer(u"SHRH"_s), u"سند تراز است"_s);
    // Into the rows, to the last one, and a new row for profit and loss.
    messages.clear();
    completeWithProfitRowByKeys();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(dm().sanad_d.recordCount(), 3);
    EXPECT_EQ(footer(u"BEST"_s), u"120,000,000"_s);
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse) << messages.join('|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(voucherCount(), 4);
    EXPECT_TRUE(balancesFromRows(1403, yearend::temporaryAccounts()).empty());
    EXPECT_EQ(balance(1403, bench::kProfitAndLoss, 1), -profit);

    // ---- the closing voucher ----------------------------------------------
    messages.clear();
    auto *closing = openYearEndWindow<ClosingVoucherWindow>(u"Action_M1383"_s, u"H1383C"_s);
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->dp1->lineEdit()->text(), u"1403/12/30"_s);
    issueFrom(closing);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(messages, QStringList{u"عمليات صدور سند اختتاميه به پايان رسيد"_s});
    const qint64 closingCode = voucherOfKind(1403, yearend::closingKind());
    ASSERT_NE(closingCode, 0);
    EXPECT_TRUE(balancesFromRows(1403, yearend::permanentAccounts()).empty()) << "every permanent account zero";
    // Once only: a second run is refused because the closing voucher exists.
    messages.clear();
    if (main->childWindow(u"H1383C"_s) == nullptr)
        menu(u"Action_M1383"_s);
    closing = qobject_cast<ClosingVoucherWindow *>(main->childWindow(u"H1383C"_s));
    ASSERT_NE(closing, nullptr);
    issueFrom(closing);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(messages, QStringList{u" سند اختتاميه سال 1403 قبلا صادر شده است ، صدور مجدد آن مقدور نيست "_s});
    EXPECT_EQ(voucherCount(), 5);

    // ---- the next year: the opening voucher ------------------------------
    switchYear(1404);
    WorkingDate = 14040101; // the login into the new year on its first day
    messages.clear();
    auto *opening = openYearEndWindow<OpeningVoucherWindow>(u"Action_M1381"_s, u"H1381C"_s);
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->dp1->lineEdit()->text(), u"1404/01/01"_s) << "the working date";
    EXPECT_EQ(opening->ComboYear->currentText(), u"1403"_s);
    issueFrom(opening);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(messages, QStringList{u"عمليات صدور سند افتتاحيه به پايان رسيد"_s});
    const qint64 openingCode = voucherOfKind(1404, yearend::openingKind());
    ASSERT_NE(openingCode, 0);
    EXPECT_EQ(value("SELECT DAT FROM SANAD_M WHERE CODE = ?", {openingCode}).toInt(), 14040101);
    EXPECT_NE(voucherWindow(), nullptr) << "the voucher window comes forward";

    // ---- the next year's trial balance: the closed year's permanent balances
    EXPECT_EQ(trialBalanceShown(2), (std::map<std::pair<int, int>, Money>{
                                        {{1101, 1}, cash}, {{3101, 1}, -rials(500000000)},
                                        {{bench::kProfitAndLoss, 1}, -profit}}));
}

// Another workstation saves vouchers on the temporary accounts while the
// temporary-closing voucher waits in the voucher window: its save says why it
// is refused, stores nothing and keeps every row; once dropped (Ctrl+U) the
// voucher is issued again and saves.
TEST_F(YearThroughWindows, TemporaryClosingRefusedWithItsReasonWhenTheBalancesMovedMeanwhile)
{
    generate(1403, 40);
    const int vouchers = voucherCount();
    auto *temporary = openYearEndWindow<TemporaryClosingWindow>(u"Action_M1382"_s, u"H1382C"_s);
    ASSERT_NE(temporary, nullptr);
    issueFrom(temporary);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Insert) << messages.join('|').toStdString();
    const int rows = dm().sanad_d.recordCount();

    const Balances before = balancesFromRows(1403, yearend::temporaryAccounts());
    bench::writeYear(dm().DB, 1403, 6, 99, 1201); // saved by another workstation
    ASSERT_NE(balancesFromRows(1403, yearend::temporaryAccounts()), before);

    messages.clear();
    completeWithProfitRowByKeys();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(messages, QStringList{u"ماندة حسابهاي اين سند پس از صدور آن تغيير كرده است (سند ديگري در همين فاصله ثبت "
                                    u"شده است)، سند ثبت نشد ، لطفا از آن صرف نظر نموده و سند را مجددا صادر نمائيد"_s});
    EXPECT_NE(dm().sanad_m.state(), fb::DatasetState::Browse) << "still being entered";
    EXPECT_EQ(dm().sanad_d.recordCount(), rows + 1) << "every row kept";
    EXPECT_EQ(voucherCount(), vouchers + 6);

    // Dropped, issued again on the new balances, and saved.
    messages.clear();
    key(Qt::Key_U, Qt::ControlModifier); // the discard question answered Yes
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse) << messages.join('|').toStdString();
    temporary = openYearEndWindow<TemporaryClosingWindow>(u"Action_M1382"_s, u"H1382C"_s);
    ASSERT_NE(temporary, nullptr);
    issueFrom(temporary);
    ASSERT_FALSE(HasFatalFailure());
    completeWithProfitRowByKeys();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse) << messages.join('|').toStdString();
    EXPECT_EQ(voucherCount(), vouchers + 7);
    EXPECT_TRUE(balancesFromRows(1403, yearend::temporaryAccounts()).empty());
}
