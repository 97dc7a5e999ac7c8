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
#include "accounts/ChartWindow.h"
#include "data/FieldMapper.h"
#include "data/session/LoginWindow.h"
#include "reports/LedgerWindow.h"
#include "reports/ReportWindows.h"
#include "reports/TrialBalanceModel.h"
#include "reports/TrialBalanceWindow.h"
#include "mainwindow/MainWindow.h"
#include "shell/ColumnLengthBox.h"
#include "shell/Digits.h"
#include "shell/MessageDialog.h"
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
#include <QPointer>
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
    QString description = {}; // empty: the voucher's description
    bool persianCodes = false; // the codes typed in Persian digits
};

// Latin digits written as Persian ones, the way a Persian keyboard types them.
QString persianDigits(QString text)
{
    for (QChar &c : text)
        if (c >= u'0' && c <= u'9')
            c = QChar(0x06F0 + (c.unicode() - u'0'));
    return text;
}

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
        // Every message as the dialog opened it: its text and the window it stood in front of.
        MessageDialog::setAnswerer([this](int kind, const QString &text, const QString &) {
            messages << text;
            QWidget *owner = messageDialog()->parentWidget();
            owners << owner;
            ownerNames << (owner ? QString::fromLatin1(owner->metaObject()->className()) : u"none"_s);
            if (kind == MsgWarningAsk || kind == MsgConfirmAsk) {
                const int a = answers.empty() ? int(MsgYes) : answers.front();
                if (!answers.empty())
                    answers.pop_front();
                return a;
            }
            return int(MsgOk);
        });
    }
    void clearMessages()
    {
        messages.clear();
        owners.clear();
        ownerNames.clear();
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
    QString footer(const QString &field) const { return voucherWindow()->rowsGrid->footerText(field).trimmed(); }

    // Walks the keyboard from the first field of a year-end window to its issue button and presses it.
    void issueFrom(YearEndWindow *w)
    {
        focusOn(w->dateEdit->lineEdit()); // the window's first field
        for (int i = 0; i < 8 && focus() != w->issueButton; ++i)
            key(Qt::Key_Tab);
        ASSERT_EQ(focus(), w->issueButton) << focusName();
        key(Qt::Key_Space);
    }

    // Ctrl+Insert, the date typed into the date box, the description, and the
    // rows typed into the grid; F7 where the credit is left empty; Ctrl+W.
    void typeVoucher(const QString &date, const QString &description, const std::vector<TypedRow> &rows)
    {
        enterVoucher(date, description, rows);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(footer(u"SHRH"_s), u"سند تراز است"_s);
        key(Qt::Key_W, Qt::ControlModifier);
        ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse) << messages.join('|').toStdString();
    }
    // The same short of the save: the voucher left as typed.
    void enterVoucher(const QString &date, const QString &description, const std::vector<TypedRow> &rows)
    {
        VoucherWindow *w = voucherWindow();
        ASSERT_NE(w, nullptr);
        key(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Insert) << messages.join('|').toStdString();
        ASSERT_EQ(focus(), w->descriptionEdit) << focusName();
        key(Qt::Key_Tab, Qt::ShiftModifier); // back to the date
        ASSERT_EQ(focus(), w->dateEdit->lineEdit()) << focusName();
        key(Qt::Key_A, Qt::ControlModifier);
        type(date);
        key(Qt::Key_Tab);
        ASSERT_EQ(focus(), w->descriptionEdit) << focusName();
        type(description);
        key(Qt::Key_Return); // to the voucher group
        key(Qt::Key_Return);
        key(Qt::Key_Return); // past the group's name: the rows
        ASSERT_EQ(focus(), w->rowsGrid->view()) << focusName();
        for (size_t i = 0; i < rows.size(); ++i) {
            const TypedRow &r = rows[i];
            const auto code = [&](int c) { return r.persianCodes ? persianDigits(QString::number(c)) : QString::number(c); };
            type(code(r.kcod));
            key(Qt::Key_Return);
            type(code(r.mcod));
            key(Qt::Key_Return);
            ASSERT_EQ(w->selectedField(), u"SHRH"_s);
            type(r.description.isEmpty() ? description : r.description);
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
        const auto radios = trial->levelChoice->findChildren<QRadioButton *>();
        EXPECT_EQ(radios.size(), 6);
        if (radios.size() != 6)
            return {};
        focusOn(radios[level]);
        key(Qt::Key_Space);
        EXPECT_EQ(trial->levelChoice->itemIndex(), level);
        key(Qt::Key_F9); // the build
        EXPECT_TRUE(trial->table().isBuilt()) << messages.join('|').toStdString();
        QAbstractItemModel *grid = trial->rowsGrid->proxy();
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
        focusOn(w->rowsGrid->view());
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
        focusOn(check->dateEdit->lineEdit());
        key(Qt::Key_A, Qt::ControlModifier);
        type(date);
        key(Qt::Key_Tab);
        const auto operations = check->operationChoice->findChildren<QRadioButton *>();
        ASSERT_EQ(operations.size(), 3);
        focusOn(operations[operation]);
        key(Qt::Key_Space);
        ASSERT_EQ(check->operationChoice->itemIndex(), operation);
        focusOn(check->checkButton);
        key(Qt::Key_Space); // the check; its question answered Yes
        EXPECT_TRUE(check->errors().empty()) << messages.join('|').toStdString();
        ASSERT_TRUE(check->operationButton->isEnabled()) << messages.join('|').toStdString();
        focusOn(check->operationButton);
        key(Qt::Key_Space);
        delete check->parentWidget();
        settle();
    }

    // The states of the year's vouchers, in date order, as stored.
    QStringList statesByDate(int year)
    {
        return read([&](fb::Transaction &tr) {
            QStringList states;
            for (const QVariantList &r :
                 fb::queryRows(dm().DB, tr, "SELECT ATTR FROM SANAD_M WHERE FYEAR = ? ORDER BY DAT", {year}))
                states << r.value(0).toString().trimmed();
            return states;
        });
    }

    // The trial balance shows `typed` at the subsidiary level and its sums by
    // general account at the general level; the window closed afterwards.
    void expectTrialBalanceAtTwoLevels(const std::map<std::pair<int, int>, Money> &typed)
    {
        EXPECT_EQ(trialBalanceShown(2), typed);
        std::map<std::pair<int, int>, Money> byGeneral;
        for (const auto &[account, amount] : typed)
            byGeneral[{account.first, 0}] += amount;
        EXPECT_EQ(trialBalanceShown(1), byGeneral);
        delete main->childWindow(u"H31C"_s)->parentWidget();
        settle();
    }

    // The cash account's (1101/1) ledger by keys: its rows and the balance they leave.
    void expectCashLedger(int rows, const Money &balance)
    {
        menu(u"Action_M133"_s);
        auto *ledger = qobject_cast<LedgerWindow *>(main->childWindow(u"H32C"_s));
        ASSERT_NE(ledger, nullptr);
        const auto books = ledger->bookKindChoice->findChildren<QRadioButton *>();
        ASSERT_EQ(books.size(), 4);
        focusOn(books[3]); // "معين"
        key(Qt::Key_Space);
        ASSERT_EQ(ledger->bookKindChoice->itemIndex(), 3);
        focusOn(ledger->generalCodeBox->lineEdit());
        type(u"1101"_s);
        key(Qt::Key_Tab);
        ASSERT_TRUE(focus() == ledger->subsidiaryCodeBox || focus() == ledger->subsidiaryCodeBox->lineEdit()) << focusName();
        type(u"1"_s);
        key(Qt::Key_Tab);
        EXPECT_EQ(ledger->generalNameBox->text(), u"صندوق"_s);
        key(Qt::Key_F9); // the build
        ASSERT_EQ(ledger->book().table().rowCount(), rows) << messages.join('|').toStdString();
        EXPECT_EQ(ledger->rowsGrid->footerText(u"Mandeh"_s).trimmed(), balance.toFooterText().trimmed());
        delete ledger->parentWidget();
        settle();
        QApplication::setActiveWindow(main.get());
    }

    // In the chart window's current page: Ctrl+Insert, each field reached by
    // Enter (past the lists beside the codes) and typed, then Ctrl+W.
    void defineByKeys(fb::Dataset &table, const std::vector<std::pair<QString, QString>> &fields)
    {
        key(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(table.state(), fb::DatasetState::Insert) << focusName() << messages.join('|').toStdString();
        for (const auto &[field, text] : fields) {
            for (int i = 0; i < 3 && focus() && focus()->objectName() != field; ++i)
                key(Qt::Key_Return);
            ASSERT_EQ(focus() ? focus()->objectName() : QString(), field) << focusName();
            type(text);
        }
        key(Qt::Key_W, Qt::ControlModifier);
        ASSERT_EQ(table.state(), fb::DatasetState::Browse) << messages.join('|').toStdString();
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

    // The window each message stood in front of (compared only: it may be gone since) and its class.
    QList<const QWidget *> owners;
    QStringList ownerNames;
};

// The balances (debit - credit) a typed voucher leaves, by (general,
// subsidiary) account: the row left empty on both sides takes the rest.
std::map<std::pair<int, int>, Money> balancesTyped(const std::vector<TypedRow> &rows)
{
    std::map<std::pair<int, int>, Money> out;
    Money rest;
    const TypedRow *balancing = nullptr;
    for (const TypedRow &r : rows) {
        const auto amount = [](const QString &t) { return t.isEmpty() ? Money() : Money::parse(ToLatinDigits(t)); };
        if (r.debit.isEmpty() && r.credit.isEmpty()) {
            balancing = &r;
            continue;
        }
        const Money m = amount(r.debit) - amount(r.credit);
        out[{r.kcod, r.mcod}] += m;
        rest -= m;
    }
    if (balancing)
        out[{balancing->kcod, balancing->mcod}] += rest;
    return out;
}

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
    EXPECT_EQ(statesByDate(1403), (QStringList{u"قطعي"_s, u"تائيد"_s, u"تنظيم"_s}));
    // The trial balance of the year shows them, at the general and the subsidiary level.
    const std::map<std::pair<int, int>, Money> typed = {{{1101, 1}, cash},
                                                        {{3101, 1}, -rials(500000000)},
                                                        {{6101, 1}, -rials(120000000)},
                                                        {{7101, 1}, rials(45000000)}};
    expectTrialBalanceAtTwoLevels(typed);
    ASSERT_FALSE(HasFatalFailure());

    // The cash account's ledger: its three rows and the balance they leave.
    expectCashLedger(3, cash);
    ASSERT_FALSE(HasFatalFailure());

    // ---- temporary accounts closed, the profit row added by keys ----------
    messages.clear();
    auto *temporary = openYearEndWindow<TemporaryClosingWindow>(u"Action_M1382"_s, u"H1382C"_s);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->dateEdit->lineEdit()->text(), u"1403/12/30"_s);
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
    EXPECT_EQ(closing->dateEdit->lineEdit()->text(), u"1403/12/30"_s);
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
    EXPECT_EQ(opening->dateEdit->lineEdit()->text(), u"1404/01/01"_s) << "the working date";
    EXPECT_EQ(opening->carriedYearChoice->currentText(), u"1403"_s);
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

// The whole small year from the chart: a general account of each kind and
// their subsidiaries defined in the chart window; eight vouchers typed over
// two months, among them a row description longer than its column (cut as it
// is typed, saved), one unbalanced (refused in front of the voucher window,
// then dropped), one in Persian digits, one deleted and one edited then left
// with Esc; checked, confirmed and finalised; the trial balance at two levels
// and the cash ledger against what was typed; the year closed and the next
// one opened, whose trial balance carries the permanent balances.
TEST_F(YearThroughWindows, WholeYearFromTheChartByKeys)
{
    // ---- the chart: a bank (permanent) and a rent expense (temporary) -----
    // The head group of expenses, one of the fixed head groups the window only shows.
    execute("INSERT INTO GRUPDEF (CODE, NAME) VALUES (5, 'هزینه')");
    menu(u"Action_M132"_s);
    auto *chart = qobject_cast<ChartWindow *>(main->childWindow(u"H20C"_s));
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->currentPage(), int(ChartWindow::GeneralPage));
    // The pages by the arrow keys on their tabs (right to left: Left goes on).
    const auto toPage = [&](ChartWindow::Page page) {
        focusOn(chart->pages->tabBar());
        for (int i = 0; i < 4 && chart->currentPage() != page; ++i)
            key(chart->currentPage() < page ? Qt::Key_Left : Qt::Key_Right);
        ASSERT_EQ(chart->currentPage(), int(page)) << focusName();
        key(Qt::Key_Tab); // into the page's first field
    };
    toPage(ChartWindow::GroupPage);
    ASSERT_FALSE(HasFatalFailure());
    focusOn(chart->fieldEdit(ChartWindow::GroupPage, u"FTYPE"_s));
    defineByKeys(dm().grup, {{u"FTYPE"_s, u"5"_s}, {u"CODE"_s, u"51"_s}, {u"NAME"_s, u"هزینه های اداری"_s}});
    ASSERT_FALSE(HasFatalFailure());
    toPage(ChartWindow::GeneralPage);
    ASSERT_FALSE(HasFatalFailure());
    focusOn(chart->fieldEdit(ChartWindow::GeneralPage, u"GCOD"_s));
    defineByKeys(dm().koll, {{u"GCOD"_s, u"11"_s}, {u"KCOD"_s, u"1104"_s}, {u"NAME"_s, u"بانک ملت"_s}});
    ASSERT_FALSE(HasFatalFailure());
    defineByKeys(dm().koll, {{u"GCOD"_s, u"51"_s}, {u"KCOD"_s, u"7102"_s}, {u"NAME"_s, u"هزینه اجاره"_s}});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(value("SELECT NAME FROM KOLL WHERE KCOD = 1104").toString().trimmed(), u"بانک ملت"_s);
    // Each takes its group's kind.
    EXPECT_EQ(value("SELECT FTYPE FROM KOLL WHERE KCOD = 1104").toString().trimmed(), u"دائم"_s);
    EXPECT_EQ(value("SELECT FTYPE FROM KOLL WHERE KCOD = 7102").toString().trimmed(), u"موقت"_s);
    toPage(ChartWindow::SubsidiaryPage);
    ASSERT_FALSE(HasFatalFailure());
    focusOn(chart->fieldEdit(ChartWindow::SubsidiaryPage, u"KCOD"_s));
    defineByKeys(dm().moin, {{u"KCOD"_s, u"1104"_s}, {u"MCOD"_s, u"1"_s}, {u"NAME"_s, u"حساب جاری"_s}});
    ASSERT_FALSE(HasFatalFailure());
    defineByKeys(dm().moin, {{u"KCOD"_s, u"7102"_s}, {u"MCOD"_s, u"1"_s}, {u"NAME"_s, u"اجاره دفتر"_s}});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(value("SELECT NAME FROM MOIN WHERE KCOD = 1104 AND MCOD = 1").toString().trimmed(), u"حساب جاری"_s);
    EXPECT_EQ(value("SELECT NAME FROM MOIN WHERE KCOD = 7102 AND MCOD = 1").toString().trimmed(), u"اجاره دفتر"_s);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    key(Qt::Key_Escape);
    EXPECT_EQ(main->childWindow(u"H20C"_s), nullptr);

    // ---- eight vouchers over two months -----------------------------------
    menu(u"Action_M131"_s);
    VoucherWindow *w = voucherWindow();
    ASSERT_NE(w, nullptr);
    std::map<std::pair<int, int>, Money> typed; // what the saved vouchers leave, summed here
    const auto saved = [&](const QString &date, const QString &description, const std::vector<TypedRow> &rows) {
        typeVoucher(date, description, rows);
        if (!HasFatalFailure())
            for (const auto &[account, amount] : balancesTyped(rows))
                typed[account] += amount;
    };
    saved(u"14030105"_s, u"سرمایه اولیه"_s, {{1101, 1, u"500000000"_s, {}}, {3101, 1, {}, {}}});
    ASSERT_FALSE(HasFatalFailure());
    // A row description one past its column: the grid keeps the column's length, and it saves.
    const int rowLength = dm().sanad_d.fieldDef(dm().sanad_d.fieldIndex(u"SHRH"_s)).maxLength;
    ASSERT_GT(rowLength, 0);
    const QString longText = QString(rowLength, u'ب') + u"ز"_s;
    saved(u"14030115"_s, u"واریز به بانک"_s, {{1104, 1, u"200000000"_s, {}, longText}, {1101, 1, {}, {}}});
    ASSERT_FALSE(HasFatalFailure());
    const qint64 longCode = dm().sanad_m.asInt("CODE");
    EXPECT_EQ(w->rowsGrid->sourceModel()->index(0, w->rowsGrid->columnOfField(u"SHRH"_s)).data().toString(),
              longText.left(rowLength));
    EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ? AND SHRH = ?", {longCode, longText.left(rowLength)}),
              1);
    EXPECT_FALSE(w->numberEdit->text().trimmed().isEmpty()) << "the saved voucher shows its serial";
    // Persian digits in the date, codes and amounts.
    saved(persianDigits(u"14030120"_s), u"فروش نقدی"_s,
          {{1101, 1, u"۱۲۰۰۰۰۰۰۰"_s, {}, {}, true}, {6101, 1, {}, u"۱۲۰۰۰۰۰۰۰"_s, {}, true}});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(value("SELECT DAT FROM SANAD_M WHERE CODE = ?", {dm().sanad_m.asInt("CODE")}).toInt(), 14030120);

    // Unbalanced: refused with its message in front of the voucher window, nothing stored, then dropped.
    const int before = voucherCount();
    enterVoucher(u"14030125"_s, u"اجاره فروردین"_s, {{7102, 1, u"30000000"_s, {}}, {1104, 1, {}, u"20000000"_s}});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(footer(u"SHRH"_s), u"سند تراز است"_s);
    clearMessages();
    key(Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(messages, QStringList{u" جمع ارقام بدهكار و بستانكار سند مساوي نيست "_s});
    ASSERT_EQ(owners.size(), 1);
    EXPECT_TRUE(owners[0] == w || owners[0] == w->window() || owners[0] == w->parentWidget())
        << ownerNames.value(0).toStdString();
    EXPECT_NE(dm().sanad_m.state(), fb::DatasetState::Browse) << "still being typed";
    EXPECT_EQ(dm().sanad_d.recordCount(), 2) << "every row kept";
    EXPECT_EQ(voucherCount(), before);
    clearMessages();
    key(Qt::Key_U, Qt::ControlModifier); // dropped, the question answered Yes
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse) << messages.join('|').toStdString();
    EXPECT_EQ(voucherCount(), before);

    saved(u"14030205"_s, u"اجاره اردیبهشت"_s, {{7102, 1, u"30000000"_s, {}}, {1104, 1, {}, {}}});
    saved(u"14030210"_s, u"هزینه حقوق"_s, {{7101, 1, u"45000000"_s, {}}, {1101, 1, {}, {}}});
    ASSERT_FALSE(HasFatalFailure());
    // Typed by mistake and deleted: Ctrl+Delete, its question answered Yes.
    typeVoucher(u"14030215"_s, u"اشتباه"_s, {{7101, 2, u"1000000"_s, {}}, {1101, 1, {}, {}}});
    ASSERT_FALSE(HasFatalFailure());
    const qint64 mistake = dm().sanad_m.asInt("CODE");
    ASSERT_EQ(count("SELECT COUNT(*) FROM SANAD_M WHERE CODE = ?", {mistake}), 1);
    focusOn(w->rowsGrid->view());
    clearMessages();
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList{u"حذف سند نشان داده شده ؟"_s});
    EXPECT_TRUE(!owners.isEmpty() && (owners[0] == w || owners[0] == w->parentWidget())) << ownerNames.join('|').toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_M WHERE CODE = ?", {mistake}), 0) << messages.join('|').toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ?", {mistake}), 0);
    EXPECT_NE(dm().sanad_m.asInt("CODE"), mistake) << "the window moves off the deleted voucher";
    saved(u"14030220"_s, u"فروش نسیه"_s, {{1104, 1, u"80000000"_s, {}}, {6101, 1, {}, {}}});
    ASSERT_FALSE(HasFatalFailure());
    const qint64 last = dm().sanad_m.asInt("CODE");
    EXPECT_EQ(voucherCount(), 6);

    // Edited, then left with Esc and "بلي": the stored voucher comes back, nothing pending.
    focusOn(w->rowsGrid->view());
    key(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Edit) << messages.join('|').toStdString();
    focusOn(w->descriptionEdit);
    key(Qt::Key_End);
    type(u" تغییر"_s);
    EXPECT_EQ(w->descriptionEdit->text().trimmed(), u"فروش نسیه تغییر"_s);
    clearMessages();
    const QWidget *frame = w->parentWidget();
    key(Qt::Key_Escape);
    for (int i = 0; i < 3; ++i)
        settle();
    EXPECT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(!owners.isEmpty() && (owners[0] == w || owners[0] == frame)) << ownerNames.join('|').toStdString();
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse);
    EXPECT_FALSE(dm().sanad_m.hasPendingUpdates());
    EXPECT_FALSE(dm().sanad_d.hasPendingUpdates());
    EXPECT_EQ(value("SELECT SHRH FROM SANAD_M WHERE CODE = ?", {last}).toString().trimmed(), u"فروش نسیه"_s);
    if (voucherWindow() == nullptr)
        menu(u"Action_M131"_s);
    w = voucherWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(dm().sanad_m.locate("CODE", last));
    settle();
    EXPECT_EQ(w->descriptionEdit->text().trimmed(), u"فروش نسیه"_s);
    EXPECT_EQ(w->statusEdit->text().trimmed(), u"تنظيم"_s);

    // What was typed, summed by the test: the stored balances agree.
    for (const auto &[account, amount] : typed)
        EXPECT_EQ(balance(1403, account.first, account.second), amount) << account.first << "/" << account.second;
    const Money cash = typed[{1101, 1}];
    const Money bank = typed[{1104, 1}];
    EXPECT_EQ(cash, rials(375000000));
    EXPECT_EQ(bank, rials(250000000));
    Money profit;
    for (const auto &[account, amount] : typed)
        if (account.first >= 6000)
            profit -= amount;
    EXPECT_EQ(profit, rials(125000000));

    // ---- checked, confirmed up to 1403/02/15, finalised up to 1403/01/31 --
    clearMessages();
    checkAndApply(u"14030215"_s, 0);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(messages.last(), u"عمليات تائيد اسناد به پايان رسيد"_s);
    clearMessages();
    checkAndApply(u"14030131"_s, 1);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(messages.last().endsWith(u"به پايان رسيد"_s)) << messages.join('|').toStdString();
    EXPECT_EQ(statesByDate(1403),
              (QStringList{u"قطعي"_s, u"قطعي"_s, u"قطعي"_s, u"تائيد"_s, u"تائيد"_s, u"تنظيم"_s}));
    // The voucher window follows: the first voucher shows its final state.
    if (voucherWindow() != nullptr) {
        ASSERT_TRUE(dm().sanad_m.locate("CODE", longCode));
        settle();
        EXPECT_EQ(voucherWindow()->statusEdit->text().trimmed(), u"قطعي"_s);
    }

    // ---- the trial balance at two levels against the typed sums ------------
    expectTrialBalanceAtTwoLevels(typed);
    ASSERT_FALSE(HasFatalFailure());

    // ---- the cash ledger ---------------------------------------------------
    expectCashLedger(4, cash);
    ASSERT_FALSE(HasFatalFailure());

    // ---- temporary accounts closed, the profit row added by keys -----------
    clearMessages();
    auto *temporary = openYearEndWindow<TemporaryClosingWindow>(u"Action_M1382"_s, u"H1382C"_s);
    ASSERT_NE(temporary, nullptr);
    issueFrom(temporary);
    ASSERT_FALSE(HasFatalFailure());
    w = voucherWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Insert) << messages.join('|').toStdString();
    EXPECT_EQ(dm().sanad_d.recordCount(), 3); // sales, salaries, rent
    EXPECT_EQ(footer(u"BEDH"_s), u"200,000,000"_s);
    EXPECT_EQ(footer(u"BEST"_s), u"75,000,000"_s);
    clearMessages();
    completeWithProfitRowByKeys();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse) << messages.join('|').toStdString();
    EXPECT_EQ(footer(u"BEST"_s), u"200,000,000"_s);
    EXPECT_TRUE(balancesFromRows(1403, yearend::temporaryAccounts()).empty());
    EXPECT_EQ(balance(1403, bench::kProfitAndLoss, 1), -profit);

    // ---- the closing voucher -----------------------------------------------
    clearMessages();
    auto *closing = openYearEndWindow<ClosingVoucherWindow>(u"Action_M1383"_s, u"H1383C"_s);
    ASSERT_NE(closing, nullptr);
    issueFrom(closing);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(messages, QStringList{u"عمليات صدور سند اختتاميه به پايان رسيد"_s});
    EXPECT_NE(voucherOfKind(1403, yearend::closingKind()), 0);
    EXPECT_TRUE(balancesFromRows(1403, yearend::permanentAccounts()).empty()) << "every permanent account zero";

    // ---- the next year: its opening voucher and its trial balance ----------
    switchYear(1404);
    WorkingDate = 14040101;
    clearMessages();
    auto *opening = openYearEndWindow<OpeningVoucherWindow>(u"Action_M1381"_s, u"H1381C"_s);
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->carriedYearChoice->currentText(), u"1403"_s);
    issueFrom(opening);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(messages, QStringList{u"عمليات صدور سند افتتاحيه به پايان رسيد"_s});
    EXPECT_NE(voucherOfKind(1404, yearend::openingKind()), 0);
    EXPECT_EQ(trialBalanceShown(2), (std::map<std::pair<int, int>, Money>{{{1101, 1}, cash},
                                                                          {{1104, 1}, bank},
                                                                          {{3101, 1}, -rials(500000000)},
                                                                          {{bench::kProfitAndLoss, 1}, -profit}}));
}

// Bad input in the windows of the year, box by box: every box bound to a text
// column takes that column's length and not one character more as it is
// typed; every box bound to a whole-number column (a code) refuses letters,
// Latin and Persian, and starts no edit; the year-end windows' description
// takes the row description's length.
TEST_F(YearThroughWindows, EveryBoxTakesOnlyWhatItsColumnHolds)
{
    execute("INSERT INTO GRUPDEF (CODE, NAME) VALUES (5, 'هزینه')");
    struct Window {
        const char *action;
        const char *name;
    };
    int textBoxes = 0, codeBoxes = 0;
    for (const Window &win : {Window{"Action_M131", "H1C"}, Window{"Action_M132", "H20C"},
                              Window{"Action_M121", "B11C"}, Window{"Action_M1241", "B121C"}}) {
        SCOPED_TRACE(win.name);
        menu(QString::fromLatin1(win.action));
        QWidget *w = main->childWindow(QString::fromLatin1(win.name));
        ASSERT_NE(w, nullptr);
        for (FieldMapper *mapper : w->findChildren<FieldMapper *>()) {
            fb::Dataset &ds = mapper->dataset();
            for (QWidget *control : mapper->controls()) {
                auto *box = qobject_cast<QLineEdit *>(control);
                const int f = box ? ds.fieldIndex(mapper->fieldOf(box)) : -1;
                if (f < 0)
                    continue;
                const fb::FieldDef &def = ds.fieldDef(f);
                SCOPED_TRACE(def.name.toStdString());
                if (def.maxLength > 0) {
                    ++textBoxes;
                    EXPECT_EQ(ColumnLengthOf(box), def.maxLength);
                } else if (def.scale == 0 && (def.type == fb::ColumnType::SmallInt || def.type == fb::ColumnType::Integer)
                           && box->isEnabled() && !box->isReadOnly() && box->isVisibleTo(w)) {
                    ++codeBoxes;
                    const QString before = box->text();
                    const fb::DatasetState state = ds.state();
                    focusOn(box);
                    box->end(false);
                    type(u"ab"_s);
                    type(u"دارایی"_s);
                    EXPECT_EQ(box->text(), before);
                    EXPECT_EQ(ds.state(), state) << "no edit started";
                }
            }
        }
        delete w->parentWidget();
        settle();
    }
    EXPECT_GT(textBoxes, 10);
    EXPECT_GT(codeBoxes, 5);

    // A new voucher: its header description and a row description typed one past their columns.
    menu(u"Action_M131"_s);
    VoucherWindow *w = voucherWindow();
    ASSERT_NE(w, nullptr);
    key(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(focus(), w->descriptionEdit) << focusName();
    const int headerLength = dm().sanad_m.fieldDef(dm().sanad_m.fieldIndex(u"SHRH"_s)).maxLength;
    type(QString(headerLength + 1, u'س'));
    EXPECT_EQ(w->descriptionEdit->text(), QString(headerLength, u'س'));
    // The voucher group's code box refuses letters.
    key(Qt::Key_Return);
    ASSERT_EQ(focus(), w->groupEdit) << focusName();
    type(u"دارایی ها"_s);
    EXPECT_EQ(w->groupEdit->text(), QString());
    clearMessages();
    key(Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse) << messages.join('|').toStdString();
    EXPECT_EQ(voucherCount(), 0);

    // The year-end windows' row description.
    const int rowLength = dm().sanad_d.fieldDef(dm().sanad_d.fieldIndex(u"SHRH"_s)).maxLength;
    ASSERT_EQ(rowLength, 200);
    for (const auto &[action, name] : {std::pair{u"Action_M1382"_s, u"H1382C"_s}, {u"Action_M1383"_s, u"H1383C"_s},
                                       {u"Action_M1381"_s, u"H1381C"_s}}) {
        SCOPED_TRACE(name.toStdString());
        auto *yearEnd = openYearEndWindow<YearEndWindow>(action, name);
        ASSERT_NE(yearEnd, nullptr);
        EXPECT_EQ(ColumnLengthOf(yearEnd->descriptionEdit), rowLength);
        focusOn(yearEnd->descriptionEdit);
        key(Qt::Key_A, Qt::ControlModifier);
        type(QString(rowLength + 1, u'ت'));
        EXPECT_EQ(yearEnd->descriptionEdit->text(), QString(rowLength, u'ت'));
        delete yearEnd->parentWidget();
        settle();
    }
}

// Esc in the middle of typing a new record, window by window: where the
// window asks, "خير" keeps everything typed and the window; "بلي" (or no
// question) drops the record whole - the window goes, nothing is stored and
// nothing stays pending behind it.
TEST_F(YearThroughWindows, EscInTheMiddleOfAnEditLeavesNothingBehind)
{
    struct Case {
        const char *action;
        const char *window;
        fb::Dataset DataModule::*table;
        const char *box;   // the text box typed into
        const char *count; // the table's stored rows
    };
    const Case cases[] = {
        {"Action_M132", "H20C", &DataModule::koll, "NAME", "SELECT COUNT(*) FROM KOLL"},
        {"Action_M121", "B11C", &DataModule::person, "NAME", "SELECT COUNT(*) FROM PERSON"},
        {"Action_M1241", "B121C", &DataModule::Persontype, "NAME", "SELECT COUNT(*) FROM PERSONTYPE"},
        {"Action_M131", "H1C", &DataModule::sanad_m, "DBEdit3", "SELECT COUNT(*) FROM SANAD_M"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        fb::Dataset &table = dm().*c.table;
        const int stored = count(QString::fromLatin1(c.count));
        menu(QString::fromLatin1(c.action));
        QPointer<QWidget> w = main->childWindow(QString::fromLatin1(c.window));
        ASSERT_NE(w, nullptr);
        QLineEdit *box = nullptr;
        for (QLineEdit *e : w->findChildren<QLineEdit *>(QString::fromLatin1(c.box)))
            if (e->isVisible())
                box = e;
        ASSERT_NE(box, nullptr);
        focusOn(box);
        key(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(table.state(), fb::DatasetState::Insert) << focusName() << messages.join('|').toStdString();
        focusOn(box);
        type(u"نیمه کاره"_s);
        ASSERT_EQ(box->text(), u"نیمه کاره"_s);

        clearMessages();
        answers = {MsgNo};
        key(Qt::Key_Escape);
        settle();
        const bool asked = !messages.isEmpty();
        if (asked) {
            EXPECT_EQ(messages.size(), 1) << messages.join('|').toStdString();
            EXPECT_TRUE(owners.value(0) == w.data() || owners.value(0) == w->parentWidget())
                << ownerNames.value(0).toStdString();
            ASSERT_FALSE(w.isNull()) << "\"خير\" keeps the window";
            EXPECT_EQ(table.state(), fb::DatasetState::Insert);
            EXPECT_EQ(box->text(), u"نیمه کاره"_s);
            clearMessages();
            answers = {MsgYes};
            focusOn(box);
            key(Qt::Key_Escape);
            settle();
            EXPECT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        }
        EXPECT_TRUE(w.isNull()) << "the window goes";
        EXPECT_EQ(table.state(), fb::DatasetState::Browse);
        EXPECT_FALSE(table.hasPendingUpdates());
        EXPECT_EQ(count(QString::fromLatin1(c.count)), stored);
        if (!w.isNull()) {
            delete w->parentWidget();
            settle();
        }
        answers.clear();
    }
}

// An impossible date (1403/13/40) typed into any date box of the year's
// windows is refused as the box is left, in front of its window, and the
// keyboard goes back to the box; a good date then leaves it quietly.
TEST_F(YearThroughWindows, ImpossibleDatesAreRefusedInEveryDateBox)
{
    struct Window {
        const char *action;
        const char *name;
        bool newRecord; // a new record first (Ctrl+Insert), dropped afterwards (Ctrl+U)
    };
    int boxes = 0;
    for (const Window &win : {Window{"Action_M131", "H1C", true}, Window{"Action_M137", "SndConfirmC", false},
                              Window{"Action_M1382", "H1382C", false}, Window{"Action_M1383", "H1383C", false},
                              Window{"Action_M1381", "H1381C", false}, Window{"Action_M1351", "H31C", false},
                              Window{"Action_M133", "H32C", false}}) {
        SCOPED_TRACE(win.name);
        menu(QString::fromLatin1(win.action));
        QPointer<QWidget> w = main->childWindow(QString::fromLatin1(win.name));
        ASSERT_NE(w, nullptr);
        const auto dates = w->findChildren<PersianDateEdit *>();
        if (win.newRecord) {
            focusOn(dates.value(0)->lineEdit());
            key(Qt::Key_Insert, Qt::ControlModifier);
        }
        for (PersianDateEdit *date : dates) {
            if (!date->isVisible() || !date->isEnabled() || date->lineEdit()->isReadOnly())
                continue;
            SCOPED_TRACE(date->objectName().toStdString());
            ++boxes;
            focusOn(date->lineEdit());
            key(Qt::Key_A, Qt::ControlModifier);
            type(u"14031340"_s);
            clearMessages();
            key(Qt::Key_Tab);
            settle();
            EXPECT_EQ(messages, QStringList{PersianDateEdit::impossibleDateText()});
            EXPECT_TRUE(owners.value(0) == date->window() || owners.value(0) == w.data())
                << ownerNames.value(0).toStdString();
            EXPECT_EQ(focus(), date->lineEdit()) << focusName();
            key(Qt::Key_A, Qt::ControlModifier);
            type(u"14030110"_s);
            clearMessages();
            key(Qt::Key_Tab);
            settle();
            EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
            EXPECT_EQ(date->date(), 14030110);
        }
        if (win.newRecord) {
            focusOn(dates.value(0)->lineEdit());
            key(Qt::Key_U, Qt::ControlModifier);
            EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse);
        }
        if (!w.isNull()) {
            delete w->parentWidget();
            settle();
        }
    }
    EXPECT_GE(boxes, 5); // the voucher's, the check window's and the three year-end windows'
    EXPECT_EQ(voucherCount(), 0);
}
