// The voucher window driven as the user drives it, on a real company:
// entering vouchers through the account picker, totals and balance state,
// saving through the data module, reopening on a serial, rights, row
// commands, row files and the recovery file.
#include "tests/vouchers/VoucherWindowFixture.h"

#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/voucher/AmountField.h"
#include "accounts/SearchPopupWindow.h"
#include "accounts/NameSearchWindow.h"
#include "shell/ColumnChooser.h"
#include "shell/DateDialogs.h"
#include "vouchers/RecoveryDialog.h"
#include "vouchers/UnsavedVoucher.h"
#include "vouchers/VoucherColumns.h"
#include "vouchers/VoucherRowModel.h"
#include "vouchers/VoucherBalance.h"

#include <QColorDialog>
#include <QFile>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// The spaces at both ends are part of the text, because QStringList::contains compares whole
// strings and a trimmed copy would not be found.
const QString kUnbalanced = u" جمع ارقام بدهكار و بستانكار سند مساوي نيست "_s;

// Reads the field from the dataset's current row, so a test has to bring the row it means to check
// into place first. It serves the rows of sanad_d and the header totals of sanad_m alike.
Money amount(fb::Dataset &ds, const char *field)
{
    return voucher::amountOf(ds, QString::fromLatin1(field));
}

// Amounts go in as cents, so 700 is 7.00, while addRow in the tests takes the typed text, where
// "7" is the same amount. The code does not check that the account exists, which lets a test put
// an unknown one into a file.
VoucherFileRow fileRow(int kcod, int mcod, qint64 debitCents, qint64 creditCents)
{
    VoucherFileRow r;
    r.kcod = kcod;
    r.mcod = mcod;
    r.shrh = u"بابت"_s;
    r.bedh = Money::fromCents(debitCents);
    r.best = Money::fromCents(creditCents);
    return r;
}

// The recovery dialog being shown modally, if any.
RecoveryDialog *shownRecoveryDialog()
{
    // A recovery dialog that exists but is hidden is passed over, so a caller never clicks in a
    // dialog that has been closed. The result is null when none is showing, and callers have to
    // test for that.
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<RecoveryDialog *>(t); r && r->isVisible())
            return r;
    return nullptr;
}

} // namespace

// Checks the pure calculations without a window or a company, so a failure here points at the
// arithmetic or the texts and not at the grid.
TEST(VoucherBalance, StateTextsAndBalancingAmount)
{
    // Both totals are in cents, and the expected text is the whole footer text, including its
    // trailing space where it has one.
    struct Case {
        qint64 debit, credit;
        QString text;
    };
    // The text gives the difference and its side, without a needless last zero. 123450 less 100000
    // is 23450 cents, shown as 234.5 on the debit side; 100000 against 123456789 leaves 123356789
    // cents, shown as 1,233,567.89 on the credit side. Two zero totals count as a voucher without
    // rows, not as a balanced one.
    const Case cases[] = {
        {0, 0, u"سند رديف ندارد"_s},
        {150000, 150000, u"سند تراز است"_s},
        {123450, 100000, u"مغايرت سند: 234.5 بدهکار"_s},
        {100000, 123456789, u"مغايرت سند: 1,233,567.89 بستانکار "_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BalanceStateOf(Money::fromCents(c.debit), Money::fromCents(c.credit)).text, c.text);
    // A difference of a single cent is enough to give the two sides different colours.
    const auto debitSide = BalanceStateOf(Money::fromCents(2), Money::fromCents(1));
    EXPECT_NE(debitSide.creditColor, debitSide.debitColor);

    // The missing amount belongs on the smaller side: with 1500.00 debit and 1000.00 credit,
    // 500.00 has to go to the credit side.
    const BalancingAmount b = BalancingAmountOf(Money::fromCents(150000), Money::fromCents(100000));
    EXPECT_EQ(b.side, BalancingAmount::Credit);
    EXPECT_EQ(b.amount, Money::fromCents(50000));
    // Equal totals leave nothing to add, even when they are not zero, so no side is chosen.
    EXPECT_EQ(BalancingAmountOf(Money::fromCents(7), Money::fromCents(7)).side, BalancingAmount::None);
}

// Follows one voucher through its whole life: typed, balanced, saved, left for another and found
// again. The later steps use the code and the serial read in the earlier ones, so the order
// matters.
TEST_F(VoucherWindowTest, BalancedVoucherThroughThePickerIsSavedAndReopenedBySerial)
{
    VoucherWindow *w = openFromMenu();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"سند حسابداري"_s);
    EXPECT_TRUE(w->rightsGuardArmed());
    newVoucher(w);
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Insert) << messages.join('|').toStdString();
    EXPECT_EQ(w->rowsGrid->footerText(u"SHRH"_s), u"سند رديف ندارد"_s);

    // The last two arguments are the typed debit and credit. With one debit row and no credit, the
    // footer below must report the full 1,500 as the difference.
    addRow(w, 1101, 1, u"1500"_s, {});
    EXPECT_EQ(dm().sanad_d.asInt("KCOD"), 1101);
    EXPECT_EQ(dm().sanad_d.asInt("MCOD"), 1);
    // The picker moved the selection past the code columns.
    EXPECT_FALSE(QStringList({u"KCOD"_s, u"MCOD"_s, u"TCOD"_s}).contains(w->selectedField()));
    // Row 0 of the names table shows the general account's name and row 1 the subsidiary's, both
    // for the row that is current in the grid.
    EXPECT_EQ(w->namesTable->item(0, 1)->text(), u"صندوق"_s);
    EXPECT_EQ(w->namesTable->item(1, 1)->text(), u"صندوق ریالی"_s);
    EXPECT_EQ(w->rowsGrid->footerText(u"SHRH"_s), u"مغايرت سند: 1,500 بدهکار"_s);

    addRow(w, 1102, 1, {}, u"1000.25"_s);
    // This row gets no amount on either side, as the balancing command below needs an empty row to
    // fill.
    addRow(w, 1102, 1, {}, {});
    w->fillBalancingAmount(); // F7: the rest on the empty row
    // 1500.00 debit less the 1000.25 credit already entered leaves 499.75, which is 49975 cents
    // and falls on the credit side.
    EXPECT_EQ(amount(dm().sanad_d, "BEST"), Money::fromCents(49975));
    EXPECT_EQ(w->rowsGrid->footerText(u"BEDH"_s), Money::fromCents(150000).toFooterText());
    EXPECT_EQ(w->rowsGrid->footerText(u"BEST"_s), Money::fromCents(150000).toFooterText());
    EXPECT_EQ(w->rowsGrid->footerText(u"SHRH"_s), u"سند تراز است"_s);
    // The grid shows amounts with separators.
    QAbstractItemModel *m = w->rowsGrid->sourceModel();
    // The text is read through the source model, so this checks what the cell displays and not the
    // stored value.
    EXPECT_EQ(m->index(0, w->rowsGrid->columnOfField(u"BEDH"_s)).data().toString(), u"1,500"_s);

    // Taken before the save, because this code is the key for both queries below and for
    // recognising the voucher once another one has become current.
    const qint64 code = dm().sanad_m.asInt("CODE");
    ASSERT_TRUE(save()) << messages.join('|').toStdString();
    // SHOM differs between the two tables: in SANAD_D it holds the voucher's CODE, while in
    // SANAD_M it is the serial read below. Looking rows up by the serial would find the wrong
    // ones.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ?"_s, {code}), 3);
    // The stored total is in whole units with decimals, not in cents, so the expected value is
    // 1500 and not 150000.
    EXPECT_EQ(count(u"SELECT CAST(SUMBEDH AS INTEGER) FROM SANAD_M WHERE CODE = ?"_s, {code}), 1500);
    const int serial = int(dm().sanad_m.asInt("SHOM"));
    EXPECT_EQ(serial, 1);

    // Another voucher becomes current; the window closes and opens from
    // another window, which shows the first voucher by its serial and row.
    newVoucher(w, 14030520);
    addRow(w, 1101, 1, u"7"_s, {});
    addRow(w, 1102, 1, {}, u"7"_s);
    ASSERT_TRUE(save()) << messages.join('|').toStdString();
    // Guards the rest of the test: if the first voucher were still current, showing it by its
    // serial would prove nothing.
    ASSERT_NE(dm().sanad_m.asInt("CODE"), code);
    closeWindow();
    // Closing the window leaves the code of the voucher it showed in this global.
    EXPECT_EQ(LastSanadCode, dm().sanad_m.asInt("CODE"));
    main->openVoucherWindow(nullptr);
    w = window();
    ASSERT_NE(w, nullptr);
    // The second argument is the row number as in RADF, counted from 1, and not an index into the
    // dataset.
    ASSERT_TRUE(w->showVoucher(serial, 2));
    EXPECT_EQ(dm().sanad_m.asInt("CODE"), code);
    EXPECT_EQ(dm().sanad_d.asInt("RADF"), 2);
    EXPECT_EQ(w->numberEdit->text(), u"1"_s);
    EXPECT_EQ(w->rowsGrid->footerText(u"SHRH"_s), u"سند تراز است"_s);
    // A serial that no voucher has is reported by the return value.
    EXPECT_FALSE(w->showVoucher(99));
}

TEST_F(VoucherWindowTest, MenuOpensOnTheVoucherLastShown)
{
    VoucherWindow *w = openFromMenu();
    // Three vouchers are needed so that the one in the middle can be chosen; it is neither the
    // first record nor the one saved last.
    for (int date : {14030510, 14030511, 14030512}) {
        newVoucher(w, date);
        addRow(w, 1101, 1, u"5"_s, {});
        addRow(w, 1102, 1, {}, u"5"_s);
        ASSERT_TRUE(save()) << messages.join('|').toStdString();
    }
    ASSERT_TRUE(w->showVoucher(2));
    const qint64 second = dm().sanad_m.asInt("CODE");
    closeWindow();
    // Moves the cursor away while the window is closed. Without this the reopened window could
    // pass simply by staying on the record the dataset was already at.
    dm().sanad_m.first();
    openFromMenu();
    EXPECT_EQ(dm().sanad_m.asInt("CODE"), second);
}

// A refused save must lose nothing: the voucher stays in insert state with its rows, and the
// database receives no part of it.
TEST_F(VoucherWindowTest, UnbalancedVoucherGetsItsMessageAndStaysPending)
{
    VoucherWindow *w = openFromMenu();
    newVoucher(w);
    addRow(w, 1101, 1, u"1000"_s, {});
    addRow(w, 1102, 1, {}, u"999"_s);
    // Anything said while the rows were entered is dropped, so the message found below comes from
    // the save.
    messages.clear();
    EXPECT_FALSE(save());
    EXPECT_TRUE(messages.contains(kUnbalanced)) << messages.join('|').toStdString();
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Insert);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SANAD_M"_s), 0);
    // The difference of 1000 and 999 is still shown, so the user can go on correcting the same
    // voucher.
    EXPECT_EQ(w->rowsGrid->footerText(u"SHRH"_s), u"مغايرت سند: 1 بدهکار"_s);
}

TEST_F(VoucherWindowTest, WithoutTheInsertRightNoVoucherIsAdded)
{
    // The login comes before the window is opened, and the two flags checked below show the rights
    // as they stand with the window open.
    logIn(RightView | RightEdit | RightPrint);
    VoucherWindow *w = openFromMenu();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(CanEdit);
    EXPECT_FALSE(CanInsert);
    messages.clear();
    newVoucher(w);
    // Lets queued work run before the state is read, so that an insert refused a moment later is
    // seen in its final state.
    QApplication::processEvents();
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse);
    // A missing insert right is silent, unlike a missing edit right, which brings a message.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_FALSE(dm().sanad_m.hasPendingUpdates());
    // The enabled state of the row actions is worked out by this call, so it has to run before
    // they are looked at.
    w->updateRowMenu();
    EXPECT_FALSE(w->insertRowAction->isEnabled());
    EXPECT_FALSE(w->pasteRowsAction->isEnabled());
}

// The voucher is saved first, under a login that may insert, because the second login needs an
// existing record to try to edit.
TEST_F(VoucherWindowTest, WithoutTheEditRightAnEditIsUndoneWithItsMessage)
{
    VoucherWindow *w = openFromMenu();
    newVoucher(w);
    addRow(w, 1101, 1, u"5"_s, {});
    addRow(w, 1102, 1, {}, u"5"_s);
    ASSERT_TRUE(save());
    closeWindow();
    logIn(RightView | RightInsert);
    w = openFromMenu();
    messages.clear();
    // The edit goes through the navigator's dataset, the way the window's own navigator starts
    // one.
    run([&] { w->navigatorDataset()->edit(); });
    QApplication::processEvents();
    // After the events have run the header is back in browse state, so the edit does not stay open
    // behind the message.
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse);
    EXPECT_EQ(messages, QStringList{u"مجوز ويرايش توسط مدير سيستم داده نشده است"_s});
}

// Every step starts from the rows and totals that the step before left, so a changed amount or a
// changed order shifts all the numbers after it. The voucher starts with debits of 100 and 200 and
// a credit of 300.
TEST_F(VoucherWindowTest, RowCommandsAndClipboard)
{
    VoucherWindow *w = openFromMenu();
    newVoucher(w);
    addRow(w, 1101, 1, u"100"_s, {});
    addRow(w, 1101, 1, u"200"_s, {});
    addRow(w, 1102, 1, {}, u"300"_s);
    fb::Dataset &d = dm().sanad_d;

    // Swap on the last row: the credit becomes a debit, the totals follow.
    w->swapDebitAndCredit();
    // The row's 300 joins the debits of 100 and 200, which makes 600.00 against no credit at all.
    EXPECT_EQ(amount(d, "BEDH"), Money::fromCents(30000));
    EXPECT_TRUE(amount(d, "BEST").isZero());
    EXPECT_EQ(amount(dm().sanad_m, "SUMBEDH"), Money::fromCents(60000));
    EXPECT_TRUE(amount(dm().sanad_m, "SUMBEST").isZero());
    // A second swap restores the credit, so the remaining steps begin from a balanced voucher
    // again.
    w->swapDebitAndCredit();

    // Insert before row 2: rows 2 and 3 move down, the new row is number 2.
    d.moveTo(1);
    w->insertRowHere();
    EXPECT_EQ(d.state(), fb::DatasetState::Insert);
    EXPECT_EQ(d.asInt("RADF"), 2);
    // Collects the row numbers of all rows. The current row is read through asInt, since it may be
    // an insert not yet posted, and the others through valueAt. Sorting makes the comparison
    // independent of the order in which the dataset holds them.
    auto numbers = [&d] {
        QList<int> out;
        for (int i = 0; i < d.recordCount(); ++i)
            out << int(i == d.recNo() ? d.asInt("RADF") : d.valueAt(i, d.fieldIndex(u"RADF"_s)).toLongLong());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(numbers(), (QList<int>{1, 2, 3, 4}));
    // Given up, the gap closes again.
    d.cancel();
    EXPECT_EQ(numbers(), (QList<int>{1, 2, 3}));

    // Copy rows 1 and 3, paste them at the end.
    d.post();
    // The indexes count from 0 and are given backwards on purpose: the clipboard must still hold
    // them in row order, so its first entry is the 100 debit.
    w->rowCommands().copyRows({2, 0});
    ASSERT_EQ(w->rowCommands().clipboard.size(), 2);
    EXPECT_EQ(w->rowCommands().clipboard.at(0).bedh, Money::fromCents(10000));
    w->pasteRows();
    d.post();
    EXPECT_EQ(d.recordCount(), 5);
    // Pasting adds a debit of 100 and a credit of 300, so the totals go from 300 and 300 to 400
    // and 600.
    EXPECT_EQ(amount(dm().sanad_m, "SUMBEDH"), Money::fromCents(40000));
    EXPECT_EQ(amount(dm().sanad_m, "SUMBEST"), Money::fromCents(60000));

    // Cut the pasted rows: the totals go back.
    w->rowCommands().cutRows({3, 4});
    EXPECT_EQ(d.recordCount(), 3);
    EXPECT_EQ(amount(dm().sanad_m, "SUMBEDH"), Money::fromCents(30000));
    EXPECT_EQ(w->rowsGrid->footerText(u"SHRH"_s), u"سند تراز است"_s);
}

TEST_F(VoucherWindowTest, RowsSavedToAFileComeBackIntoAnotherVoucher)
{
    VoucherWindow *w = openFromMenu();
    newVoucher(w);
    addRow(w, 1101, 1, u"1234.5"_s, {});
    addRow(w, 1102, 1, {}, u"1234.5"_s);
    const QString path = work.path() + u"/rows.CDS"_s;
    ASSERT_TRUE(w->saveRowsTo(path));
    // The save ends the editing of the first voucher, which is the state in which loading has to
    // be refused below.
    ASSERT_TRUE(save());

    // Loading needs a voucher being edited.
    messages.clear();
    EXPECT_FALSE(w->loadRowsFrom(path));
    EXPECT_EQ(messages, QStringList{u"براي بازيابي سند حسابداري بايد در وضعيت ويرايش باشد، ادامه عمليات ممکن نيست"_s});

    newVoucher(w, 14030601);
    messages.clear();
    // Rows written from one voucher are accepted by another here, whereas a recovery file is
    // refused when it carries another voucher's code.
    ASSERT_TRUE(w->loadRowsFrom(path));
    EXPECT_EQ(messages, QStringList{u"بازيابي رديفهاي ذخيره شده به پايان رسيد"_s});
    EXPECT_EQ(dm().sanad_d.recordCount(), 2);
    // Loading brings the header totals along with the rows, and both sides get 1234.50, which is
    // why the save below can succeed.
    EXPECT_EQ(amount(dm().sanad_m, "SUMBEDH"), Money::fromCents(123450));
    EXPECT_TRUE(save()) << messages.join('|').toStdString();
}

// A file that cannot be read must be rejected as a whole: no row is added, not even from the
// readable part of a truncated file, and the totals stay as they were.
TEST_F(VoucherWindowTest, BadRowFilesChangeNothing)
{
    VoucherWindow *w = openFromMenu();
    newVoucher(w);
    addRow(w, 1101, 1, u"10"_s, {});
    const QString good = work.path() + u"/good.CDS"_s;
    // A valid file is written first, so that the truncated case starts with genuine content and
    // breaks off later.
    ASSERT_TRUE(VoucherRowFile::write(good, 4242, {fileRow(1101, 1, 500, 0)}));
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();

    struct Case {
        const char *name;
        QByteArray content;
    };
    // The cases are a real file cut to two thirds of its length, content of an entirely different
    // kind, and a file of no bytes.
    const Case cases[] = {{"truncated.CDS", bytes.left(bytes.size() * 2 / 3)},
                          {"text.CDS", QByteArray("this is not a row file")},
                          {"empty.CDS", QByteArray()}};
    for (const Case &c : cases) {
        const QString path = work.path() + u"/"_s + QString::fromLatin1(c.name);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        out.close();
        messages.clear();
        EXPECT_FALSE(w->loadRowsFrom(path)) << c.name;
        // Exactly one message is expected, and it names the file without its folder.
        EXPECT_EQ(messages, QStringList{VoucherRowFile::loadErrorText(QString::fromLatin1(c.name))}) << c.name;
        EXPECT_EQ(dm().sanad_d.recordCount(), 1) << c.name;
        // The total is still the 10.00 of the row typed at the start, 1000 cents.
        EXPECT_EQ(amount(dm().sanad_m, "SUMBEDH"), Money::fromCents(1000)) << c.name;
    }
    // A missing file says so as well.
    messages.clear();
    EXPECT_FALSE(w->loadRowsFrom(work.path() + u"/none.CDS"_s));
    EXPECT_EQ(messages.size(), 1);
}

// The offer belongs to one edit: within it the question comes once, and a new edit brings it back
// as long as the file exists.
TEST_F(VoucherWindowTest, RecoveryFileIsOfferedOnceAndCanBeDeleted)
{
    VoucherWindow *w = openFromMenu();
    const qint64 code = savedVoucher(w);
    ASSERT_NE(code, 0);
    ASSERT_TRUE(VoucherRowFile::write(VoucherRowFile::recoveryPath(code), code, {fileRow(1101, 1, 700, 0)}));
    // The data module looks for the same file.
    EXPECT_EQ(voucher::InstallVoucherRules(dm()).header.recoveryFileName(int(code)), VoucherRowFile::recoveryPath(code));

    messages.clear();
    // The answers are used in the order of the questions: first whether to view the rows, then,
    // after a No, whether to delete the file.
    answers = {MsgNo, MsgNo}; // do not view it, do not delete it
    run([&] { w->navigatorDataset()->edit(); });
    QApplication::processEvents();
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Edit);
    EXPECT_TRUE(messages.isEmpty()); // the window asks once the edit has started
    w->recoveryCheck();
    // The second call must add no message. Two questions from the first call make a count of 2,
    // while asking again would raise it.
    w->recoveryCheck();
    EXPECT_EQ(messages.size(), 2) << messages.join('|').toStdString();
    EXPECT_TRUE(messages.value(0).contains(u"Recovery File"_s));
    // Refusing both questions leaves the file in place, which the second half of the test depends
    // on.
    EXPECT_TRUE(QFile::exists(VoucherRowFile::recoveryPath(code)));
    dm().snd_ms.Tag = -1;
    dm().sanad_m.cancel();
    dm().snd_ms.Tag = 0;

    // Next edit: asked again; No, then Yes deletes it.
    messages.clear();
    // The same first answer but Yes to the second question, so this time the file is gone
    // afterwards.
    answers = {MsgNo, MsgYes};
    run([&] { w->navigatorDataset()->edit(); });
    QApplication::processEvents();
    w->recoveryCheck();
    EXPECT_EQ(messages.size(), 2);
    EXPECT_FALSE(QFile::exists(VoucherRowFile::recoveryPath(code)));
}

// A row that cannot be restored must not stop the others, and the restored rows are added to those
// the voucher already has.
TEST_F(VoucherWindowTest, RecoveryRestoresIntoTheCurrentVoucher)
{
    VoucherWindow *w = openFromMenu();
    const qint64 code = savedVoucher(w);
    ASSERT_NE(code, 0);
    // One good row, one of an account that no longer exists (dropped), one good.
    ASSERT_TRUE(VoucherRowFile::write(VoucherRowFile::recoveryPath(code), code,
                                      {fileRow(1101, 1, 700, 0), fileRow(9999, 1, 100, 0), fileRow(1102, 1, 0, 700)}));
    run([&] { w->navigatorDataset()->edit(); });
    messages.clear();
    answers = {MsgYes};
    // The timer is set before the check because the dialog is modal and recoveryCheck does not
    // return while it is open; the click is made from inside the dialog's event loop. If the
    // button is disabled the dialog is rejected, so the test fails instead of hanging.
    QTimer::singleShot(0, [] {
        RecoveryDialog *dlg = shownRecoveryDialog();
        if (dlg && dlg->BtnCurrent->isEnabled())
            dlg->BtnCurrent->click();
        else if (dlg)
            dlg->reject();
    });
    w->recoveryCheck();
    // The two saved rows and the two good ones make 4. The debits are 10.00 and 7.00, so 1700
    // cents; had the row with account 9999 been kept, they would be 1800 and the save below would
    // find the voucher out of balance.
    EXPECT_EQ(dm().sanad_d.recordCount(), 4) << messages.join('|').toStdString();
    EXPECT_EQ(amount(dm().sanad_m, "SUMBEDH"), Money::fromCents(1700));
    EXPECT_EQ(messages.last(), u"بازيابي رديفهاي ذخيره شده به پايان رسيد"_s);
    EXPECT_TRUE(save()) << messages.join('|').toStdString();
    // A successful save removes the recovery file.
    EXPECT_FALSE(QFile::exists(VoucherRowFile::recoveryPath(code)));
}

TEST_F(VoucherWindowTest, RecoveryFileOfAnotherVoucherIsRefused)
{
    VoucherWindow *w = openFromMenu();
    const qint64 code = savedVoucher(w);
    ASSERT_NE(code, 0);
    // The path is that of this voucher, but the code inside the file is one higher, so the content
    // and not the file name has to decide.
    ASSERT_TRUE(VoucherRowFile::write(VoucherRowFile::recoveryPath(code), code + 1, {fileRow(1101, 1, 700, 0)}));
    run([&] { w->navigatorDataset()->edit(); });
    messages.clear();
    answers = {MsgYes};
    w->recoveryCheck();
    // The first message is the question answered with Yes, the second the refusal. No dialog is
    // scripted, since the file is refused before any rows can be chosen.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.at(1).contains(u"مربوط به سند ديگري است"_s)) << messages.at(1).toStdString();
    EXPECT_EQ(dm().sanad_d.recordCount(), 2);
    EXPECT_EQ(amount(dm().sanad_m, "SUMBEDH"), Money::fromCents(1000));
}

// Rows kept of a new voucher that was never saved (a logout while it was
// typed) have no voucher to be edited again: the window offers them when it
// opens, once; refusing lets the user delete the file, taking them back puts
// them into a new voucher whose save removes the file.
TEST_F(VoucherWindowTest, RowsKeptOfANewVoucherAreOfferedWhenTheWindowOpens)
{
    // The window is used inside the lambda and closed there, so no pointer to it is left for the
    // code below; the voucher's code is all that is kept.
    const qint64 stored = [&] {
        VoucherWindow *w = openFromMenu();
        const qint64 code = savedVoucher(w);
        w->close();
        QApplication::processEvents();
        return code;
    }();
    ASSERT_NE(stored, 0);
    ASSERT_TRUE(AppPaths::ensureDir(AppPaths::saveTmpDir()));
    // A stored voucher's file waits for its edit; the unsaved one is offered.
    ASSERT_TRUE(VoucherRowFile::write(VoucherRowFile::recoveryPath(stored), stored, {fileRow(1101, 1, 300, 0)}));
    // One voucher is stored, so a code 40 higher belongs to none, which is what marks a file as
    // that of a voucher never saved.
    const qint64 unsaved = stored + 40;
    ASSERT_TRUE(VoucherRowFile::write(VoucherRowFile::recoveryPath(unsaved), unsaved,
                                      {fileRow(1101, 1, 700, 0), fileRow(1102, 1, 0, 700)}));
    // Both files are on disk, yet the stored voucher's code is left out of the list.
    EXPECT_EQ(KeptNewVoucherCodes(dm().DB), QList<qint64>{unsaved});

    // Refused: not viewed, not deleted; offered again at the next opening.
    messages.clear();
    answers = {MsgNo, MsgNo};
    VoucherWindow *w = openFromMenu();
    QApplication::processEvents();
    ASSERT_EQ(messages.size(), 2) << messages.join('|').toStdString();
    EXPECT_TRUE(messages.value(0).contains(u"سند جديدي كه ثبت نشده است"_s));
    // Refusing must not start a new voucher: the window stays in browse state.
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse);
    EXPECT_TRUE(QFile::exists(VoucherRowFile::recoveryPath(unsaved)));
    w->close();
    QApplication::processEvents();

    // Taken back into a new voucher (the dialog's default button), then saved.
    messages.clear();
    answers = {MsgYes};
    // The dialog appears at some point while the window is opening, so a repeating timer looks for
    // it every 10 ms. It stops before sending the key, because the key press may run further
    // events and a second Return could reach another widget.
    QTimer enterInDialog;
    enterInDialog.setInterval(10);
    QObject::connect(&enterInDialog, &QTimer::timeout, [&] {
        if (RecoveryDialog *dlg = shownRecoveryDialog()) {
            enterInDialog.stop();
            QTest::keyClick(dlg, Qt::Key_Return);
        }
    });
    enterInDialog.start();
    w = openFromMenu();
    // The restore may finish after openFromMenu has returned, so the state is polled up to 100
    // times at 10 ms, about one second, before the assertion below reports a failure.
    for (int i = 0; i < 100 && dm().sanad_m.state() != fb::DatasetState::Insert; ++i)
        QTest::qWait(10);
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Insert) << messages.join('|').toStdString();
    const qint64 code = dm().sanad_m.asInt(u"CODE"_s);
    // The new voucher gets a code of its own; the code in the old file is not taken over.
    EXPECT_NE(code, unsaved);
    EXPECT_EQ(dm().sanad_d.recordCount(), 2);
    EXPECT_EQ(messages.last(), u"بازيابي رديفهاي ذخيره شده به پايان رسيد"_s);
    // The kept rows are now the new voucher's own recovery file.
    EXPECT_FALSE(QFile::exists(VoucherRowFile::recoveryPath(unsaved)));
    const VoucherRowFileRead moved = VoucherRowFile::read(VoucherRowFile::recoveryPath(code), code);
    EXPECT_TRUE(moved.ok) << moved.error.toStdString();
    EXPECT_EQ(moved.rows.size(), 2);
    EXPECT_TRUE(save()) << messages.join('|').toStdString();
    EXPECT_FALSE(QFile::exists(VoucherRowFile::recoveryPath(code)));
    EXPECT_TRUE(KeptNewVoucherCodes(dm().DB).isEmpty());
    EXPECT_TRUE(QFile::exists(VoucherRowFile::recoveryPath(stored))) << "a stored voucher's file is not touched";
}

// Each reopening creates the check: the settings have to come back from the file, not from the
// window that set them.
TEST_F(VoucherWindowTest, LayoutIsSavedPerUser)
{
    VoucherWindow *w = openFromMenu();
    const int col = w->rowsGrid->columnOfField(u"PCOD"_s);
    w->rowsGrid->view()->setColumnHidden(col, true);
    QFont big = w->rowsGrid->font();
    big.setPointSize(19);
    w->rowModel()->setColumnColor(u"SHRH"_s, QColor(Qt::yellow));
    w->rowModel()->setColumnFont(u"BEDH"_s, big);
    messages.clear();
    w->saveRowGridLayout();
    // The file lies in a folder named after the logged-in user, which keeps one user's layout
    // apart from another's.
    EXPECT_TRUE(QFile::exists(work.path() + u"/User_حسابدار/SanadSEH.ini"_s)) << messages.join('|').toStdString();
    closeWindow();
    w = openFromMenu();
    EXPECT_TRUE(w->rowsGrid->view()->isColumnHidden(w->rowsGrid->columnOfField(u"PCOD"_s)));
    EXPECT_EQ(w->rowModel()->columnColor(u"SHRH"_s), QColor(Qt::yellow));
    ASSERT_TRUE(w->rowModel()->columnFont(u"BEDH"_s).has_value());
    EXPECT_EQ(w->rowModel()->columnFont(u"BEDH"_s)->pointSize(), 19);
    // After the deletion the window is closed and opened again, so closing must not write the
    // current layout back, or the hidden column would return.
    w->deleteRowGridLayout();
    closeWindow();
    w = openFromMenu();
    EXPECT_FALSE(w->rowsGrid->view()->isColumnHidden(w->rowsGrid->columnOfField(u"PCOD"_s)));
    // An invalid colour means that the column has none of its own.
    EXPECT_FALSE(w->rowModel()->columnColor(u"SHRH"_s).isValid());
}

TEST_F(VoucherWindowTest, LeavingACodeColumnChecksTheAccount)
{
    VoucherWindow *w = openFromMenu();
    newVoucher(w);
    // The codes are written straight into the row, without the picker, so the checks made on
    // leaving a column are what is tested.
    run([&] { dm().sanad_d.append(); });
    fb::Dataset &d = dm().sanad_d;
    d.setValue("KCOD", 1101);
    d.setValue("MCOD", 1);
    EXPECT_TRUE(w->columnExit(u"KCOD"_s));
    EXPECT_EQ(w->namesTable->item(0, 1)->text(), u"صندوق"_s);

    struct Case {
        int kcod, mcod;
        const char *leaving;
        bool accepted;
        QString message;
        int mcodAfter;
    };
    // The unknown account 9999 is refused and MCOD stays 1. Account 1102 exists but has no
    // subsidiary 5, so leaving KCOD is accepted and MCOD becomes 0. Leaving MCOD with the same
    // pair is refused and the 5 stays for correction. The pair 1102 and 1 passes unchanged.
    const Case cases[] = {
        {9999, 1, "KCOD", false, u"كد حساب كل صحيح نيست !"_s, 1},
        // A subsidiary that is not under the new general account is cleared.
        {1102, 5, "KCOD", true, {}, 0},
        {1102, 5, "MCOD", false, u"كد حساب معين صحيح نيست !"_s, 5},
        {1102, 1, "MCOD", true, {}, 1},
    };
    for (const Case &c : cases) {
        // Both codes are set again for each case, because the case before may have cleared the
        // subsidiary.
        d.setValue("KCOD", c.kcod);
        d.setValue("MCOD", c.mcod);
        messages.clear();
        EXPECT_EQ(w->columnExit(QString::fromLatin1(c.leaving)), c.accepted) << c.kcod << c.leaving;
        // value(0) gives an empty string for an empty list, so a case without a message also
        // checks that none came.
        EXPECT_EQ(messages.value(0), c.message) << c.kcod << c.leaving;
        EXPECT_EQ(d.asInt("MCOD"), c.mcodAfter) << c.kcod << c.leaving;
    }
    // The last case was accepted, so the names now belong to account 1102 and its subsidiary 1.
    EXPECT_EQ(w->namesTable->item(1, 1)->text(), u"بانک ملت"_s);
}

// The source is the row the user was on before, wherever it stands, and not the one above; row 1,
// used here, has none above it.
TEST_F(VoucherWindowTest, CopyFromThePreviousRowTakesTheRowLastLeft)
{
    VoucherWindow *w = openFromMenu();
    newVoucher(w);
    for (const QString &a : {u"1"_s, u"2"_s, u"3"_s, u"4"_s})
        addRow(w, 1101, 1, a, {});
    fb::Dataset &d = dm().sanad_d;
    d.post();
    // Index 3 is made current first, so that the next move leaves it and it becomes the row to
    // copy from.
    d.moveTo(3); // row 4
    d.moveTo(0); // back up to row 1
    w->selectField(u"BEDH"_s);
    w->copyFromRowLastLeft();
    EXPECT_EQ(amount(d, "BEDH"), Money::fromCents(400));
    // The debits 1, 2, 3 and 4 make 10; replacing the 1 by the 4 gives 13.00, or 1300 cents.
    EXPECT_EQ(amount(dm().sanad_m, "SUMBEDH"), Money::fromCents(1300));
}

// With no window open the data module itself asks when an edit starts, and the window it opens for
// the restore must not put the same question again.
TEST_F(VoucherWindowTest, DataModuleOffersTheRecoveryFileOnceWhenTheWindowIsClosed)
{
    VoucherWindow *w = openFromMenu();
    const qint64 code = savedVoucher(w);
    ASSERT_NE(code, 0);
    closeWindow();
    ASSERT_TRUE(VoucherRowFile::write(VoucherRowFile::recoveryPath(code), code, {fileRow(1101, 1, 700, 0)}));
    // The header has to be on the voucher whose file was written, since the edit below looks for
    // the file of the current record.
    ASSERT_TRUE(dm().sanad_m.locate(u"CODE"_s, code));
    messages.clear();
    answers = {MsgYes};
    bool dialogSeen = false;
    // The restore runs in the window once the edit has started.
    QTimer::singleShot(0, [&dialogSeen] {
        QTimer::singleShot(0, [&dialogSeen] {
            if (RecoveryDialog *r = shownRecoveryDialog()) {
                dialogSeen = true;
                r->BtnCurrent->click();
            }
        });
    });
    // These two checks make sure the starting point is right: no window is registered as open, and
    // the file is where the rules look for it.
    ASSERT_FALSE(voucher::InstallVoucherRules(dm()).env.voucherWindowOpen);
    ASSERT_TRUE(QFile::exists(voucher::InstallVoucherRules(dm()).header.recoveryFileName(int(code))));
    dm().sanad_m.edit();
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Edit);
    // The edit, the opening of the window and the dialog are chained through queued calls, so one
    // pass over the events may not be enough.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    // The window was not opened by the test; finding it under this name shows that the restore
    // brought it up.
    w = qobject_cast<VoucherWindow *>(main->childWindow(u"H1C"_s));
    ASSERT_NE(w, nullptr) << messages.join('|').toStdString();
    EXPECT_TRUE(dialogSeen);
    w->recoveryCheck(); // the window's own check does not ask again
    // The full question is counted, so a repeat is noticed even when other messages arrive in
    // between.
    EXPECT_EQ(messages.count(u"براي سند مذکور فايل پشتيبان (Recovery File) وجود دارد که شامل اطلاعات ثبت نشده در ويرايشهاي قبلي مي باشد، آيا مايليد اطلاعات مذکور را ملاحظه نمائيد؟"_s), 1)
        << messages.join('|').toStdString();
    // The two saved rows and the one from the file.
    EXPECT_EQ(dm().sanad_d.recordCount(), 3);
}

TEST_F(VoucherWindowTest, DetailAccountIsChosenAmongTheKindsOfTheSubsidiary)
{
    testsupport::TempCompany &c = company->company();
    // Account 500 is tied to kind 1, and the subsidiaries of 1101 are linked to that kind. Account
    // 1102 gets no link, which the second half of the test needs.
    c.execute("INSERT INTO PERSONTYPE (CODE, NAME) VALUES (1, 'اشخاص')");
    c.execute("INSERT INTO PERSON (CODE, NAME, ATTR) VALUES (500, 'علی', 1)");
    c.execute("INSERT INTO BLNK (CODE, PTYP) VALUES (500, 1)");
    c.execute("UPDATE MOIN SET LINK1 = '01', HASBCOD = 'Y' WHERE KCOD = 1101");
    // The rows were written by direct SQL, so the datasets have to be read again before the window
    // can see them.
    for (fb::Dataset *ds : {&dm().moin, &dm().person, &dm().Persontype})
        ds->refresh();
    // Set before the window opens, because BCOD is a locked column while this level is off.
    BcodLevelActive = true;
    VoucherWindow *w = openFromMenu();
    newVoucher(w);
    run([&] { dm().sanad_d.append(); });
    pickAccount(w, 1101, 1);
    w->selectField(u"BCOD"_s);
    // The popup is modal, so its choice is queued before pickForColumn is called.
    QTimer::singleShot(0, [] {
        SearchPopupWindow *p = searchPopup();
        p->rows().locate(QStringList{u"CODE"_s}, {500});
        p->chooseButton->click();
    });
    run([&] { w->pickForColumn(); });
    EXPECT_EQ(dm().sanad_d.asInt("BCOD"), 500);

    // A subsidiary linked to no kind says so and the row keeps its code.
    run([&] { dm().sanad_d.append(); });
    pickAccount(w, 1102, 1);
    w->selectField(u"BCOD"_s);
    messages.clear();
    // The pick fails at once with its message and no popup, so nothing is queued to close one.
    EXPECT_FALSE(run([&] { w->pickForColumn(); }));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).startsWith(u"حساب معين مشخص شده در رديف سند"_s));
}

// The cut rows must arrive as a block in their old order, ahead of the row they are inserted
// before.
TEST_F(VoucherWindowTest, CutRowsInsertedBeforeTheFirstKeepTheirOrder)
{
    VoucherWindow *w = openFromMenu();
    newVoucher(w);
    for (const QString &a : {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s})
        addRow(w, 1101, 1, a, {});
    fb::Dataset &d = dm().sanad_d;
    d.post();
    // The indexes are given from the bottom up, yet the clipboard keeps the row order: the debit
    // of 2 comes before that of 4.
    w->rowCommands().cutRows({3, 1}); // rows 2 and 4
    ASSERT_EQ(d.recordCount(), 3);
    d.first();
    w->insertClipboardRowsHere();
    // The last inserted row may still be in insert state; this finishes it, so that it takes part
    // in the sort and the reading below.
    d.checkBrowseMode();
    QList<qint64> debits;
    // Sorting by row number makes the list show the order the user sees, not the order in which
    // the records were added.
    d.setSort({u"RADF"_s});
    for (int i = 0; i < d.recordCount(); ++i)
        debits << voucher::amountOf(fb::toDecimal(d.valueAt(i, d.fieldIndex(u"BEDH"_s))).value_or(fb::Decimal())).cents();
    // 200 and 400 stand before the remaining 100, 300 and 500. The total is 1500 again, as moving
    // rows changes no amount.
    EXPECT_EQ(debits, (QList<qint64>{200, 400, 100, 300, 500}));
    EXPECT_EQ(amount(dm().sanad_m, "SUMBEDH"), Money::fromCents(1500));
}

TEST_F(VoucherWindowTest, RecoveryIntoANewVoucherLeavesTheEditedOneAsItWas)
{
    VoucherWindow *w = openFromMenu();
    const qint64 code = savedVoucher(w);
    ASSERT_NE(code, 0);
    ASSERT_TRUE(VoucherRowFile::write(VoucherRowFile::recoveryPath(code), code,
                                      {fileRow(1101, 1, 700, 0), fileRow(1102, 1, 0, 700)}));
    run([&] { w->navigatorDataset()->edit(); });
    // Choosing the new voucher while another is being edited makes the window leave that edit
    // before the insert starts.
    QTimer::singleShot(0, [] {
        if (RecoveryDialog *r = shownRecoveryDialog())
            r->BtnNew->click();
    });
    messages.clear();
    w->offerRecovery(code);
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Insert) << messages.join('|').toStdString();
    EXPECT_NE(dm().sanad_m.asInt("CODE"), code);
    EXPECT_EQ(dm().sanad_d.recordCount(), 2);
    // The total is the 7.00 of the file alone; the 10.00 of the edited voucher must not be carried
    // along.
    EXPECT_EQ(amount(dm().sanad_m, "SUMBEDH"), Money::fromCents(700));
    ASSERT_TRUE(save()) << messages.join('|').toStdString();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SANAD_M"_s), 2);
    // The first voucher still has its two rows in the database, so none of the restored ones went
    // to it.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ?"_s, {code}), 2);
}

// ---- layout commands and the pickers of the other columns ----------------------

TEST(VoucherColumns, LockedColumnsFollowTheLevelsAndTheCurrencySystem)
{
    // These four columns depend on the currency system together; the two code columns each follow
    // a switch of their own, TCOD the first argument and BCOD the second.
    const QSet<QString> currency{u"BEDZ"_s, u"BESZ"_s, u"NERKHARZ"_s, u"TYPZ"_s};
    EXPECT_TRUE(lockedRowColumns(true, true, true).isEmpty());
    EXPECT_EQ(lockedRowColumns(false, true, true), QSet<QString>{u"TCOD"_s});
    EXPECT_EQ(lockedRowColumns(true, false, true), QSet<QString>{u"BCOD"_s});
    EXPECT_EQ(lockedRowColumns(true, true, false), currency);
}

TEST(VoucherColumns, KeypadZerosOnlyInAmountsAndWideNumbers)
{
    using fb::ColumnType;
    // The result is the number of zeros to type, where 0 means that the key is not turned into
    // zeros.
    struct Case {
        const char *field;
        ColumnType type;
        int key, zeros;
    };
    // Star gives three zeros and slash two, while plus gives none even in an amount. The column
    // type matters too: BCOD is a Double and takes zeros, KCOD is a SmallInt and takes none, and
    // text takes none.
    const Case cases[] = {
        {"BEDH", ColumnType::Numeric, Qt::Key_Asterisk, 3}, {"BEST", ColumnType::Numeric, Qt::Key_Slash, 2},
        {"KCOD", ColumnType::SmallInt, Qt::Key_Asterisk, 0}, {"BCOD", ColumnType::Double, Qt::Key_Asterisk, 3},
        {"SHRH", ColumnType::VarChar, Qt::Key_Slash, 0},      {"BEDH", ColumnType::Numeric, Qt::Key_Plus, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keypadZeros(QString::fromLatin1(c.field), c.type, c.key), c.zeros) << c.field << ' ' << c.key;
}

TEST(GridZoom, StopsAt31PointsUpAndAt3Down)
{
    struct Case {
        int size, in, out;
    };
    // One step is one point. At 31 zooming in stays at 31, and at 3 zooming out stays at 3, while
    // the opposite direction still works from both ends.
    for (const Case &c : {Case{10, 11, 9}, Case{30, 31, 29}, Case{31, 31, 30}, Case{4, 5, 3}, Case{3, 4, 3}})
        EXPECT_EQ(std::pair(zoomedInSize(c.size), zoomedOutSize(c.size)), std::pair(c.in, c.out)) << c.size;
}

TEST_F(VoucherWindowTest, ColumnChooserKeepsSwitchedOffColumnsHiddenHoweverItCloses)
{
    // These switches are set before the window opens, as they decide which columns it hides from
    // the start.
    TcodLevelActive = false;
    BcodLevelActive = true;
    ArzActive = false;
    VoucherWindow *w = openFromMenu();
    ASSERT_NE(w, nullptr);
    QTableView *v = w->rowsGrid->view();
    auto hidden = [&](const QString &f) { return v->isColumnHidden(w->rowsGrid->columnOfField(f)); };
    EXPECT_TRUE(hidden(u"TCOD"_s));
    EXPECT_TRUE(hidden(u"TYPZ"_s));

    // Untick the description, tick the (disabled) sub-subsidiary and the currency; close with Esc.
    QStringList disabled;
    QString caption;
    // The dialog is worked on from its own event loop, and what it showed is collected here for
    // checking after it has closed.
    QTimer::singleShot(0, [&] {
        ColumnChooserDialog *c = columnChooser();
        caption = c->windowTitle();
        for (int i = 0; i < c->columnsList->count(); ++i) {
            QListWidgetItem *item = c->columnsList->item(i);
            const QString field = c->choices().at(i).field;
            if (!(item->flags() & Qt::ItemIsEnabled))
                disabled << field;
            if (field == u"SHRH"_s)
                item->setCheckState(Qt::Unchecked);
            // setCheckState works on a disabled item as well, so this forces a tick that a user
            // could not set and shows that the locked columns stay hidden all the same.
            if (field == u"TCOD"_s || field == u"TYPZ"_s)
                item->setCheckState(Qt::Checked);
        }
        // Rejecting does not undo the choice: the description unticked above is expected to be
        // hidden afterwards.
        c->reject();
    });
    run([&] { w->chooseColumns(); });
    EXPECT_EQ(caption, u"انتخاب ستونهاي سند حسابداري"_s);
    // Sorted so that the comparison does not depend on the order of the columns in the chooser.
    disabled.sort();
    EXPECT_EQ(disabled, (QStringList{u"BEDZ"_s, u"BESZ"_s, u"NERKHARZ"_s, u"TCOD"_s, u"TYPZ"_s}));
    EXPECT_TRUE(hidden(u"SHRH"_s));
    EXPECT_TRUE(hidden(u"TCOD"_s));
    EXPECT_TRUE(hidden(u"TYPZ"_s));
    EXPECT_FALSE(hidden(u"BCOD"_s));

    // Ticked again and confirmed, the description shows.
    QTimer::singleShot(0, [] {
        ColumnChooserDialog *c = columnChooser();
        for (int i = 0; i < c->columnsList->count(); ++i)
            if (c->choices().at(i).field == u"SHRH"_s)
                c->columnsList->item(i)->setCheckState(Qt::Checked);
        c->okButton->click();
    });
    run([&] { w->chooseColumns(); });
    EXPECT_FALSE(hidden(u"SHRH"_s));
}

TEST_F(VoucherWindowTest, GridZoomStopsAtItsLimits)
{
    VoucherWindow *w = openFromMenu();
    QFont f = w->rowsGrid->font();
    f.setPointSize(29);
    w->rowsGrid->setFont(f);
    // From 29 two steps reach 31, and the other three must change nothing.
    for (int i = 0; i < 5; ++i)
        w->zoomInAction->trigger();
    EXPECT_EQ(w->rowsGrid->font().pointSize(), 31);
    // The inner table view has a font of its own, which has to follow that of the grid.
    EXPECT_EQ(w->rowsGrid->view()->font().pointSize(), 31);
    // 28 steps lead from 31 down to 3, so the last 12 press against the lower limit.
    for (int i = 0; i < 40; ++i)
        w->zoomOutAction->trigger();
    EXPECT_EQ(w->rowsGrid->font().pointSize(), 3);
}

TEST_F(VoucherWindowTest, ColumnColourAndFontFromTheirDialogs)
{
    VoucherWindow *w = openFromMenu();
    newVoucher(w);
    addRow(w, 1101, 1, u"10"_s, {});
    w->selectField(u"SHRH"_s);
    // The dialog blocks the action that opens it, so it is filled in from a timer queued
    // beforehand.
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->setCurrentColor(QColor(Qt::yellow));
        d->accept();
    });
    w->columnColourAction->trigger();
    EXPECT_EQ(w->rowModel()->columnColor(u"SHRH"_s), QColor(Qt::yellow));
    const QModelIndex cell = w->rowModel()->index(0, w->rowsGrid->columnOfField(u"SHRH"_s));
    // Asking the model for the cell shows that the column's colour reaches the painting, not just
    // the settings.
    EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));

    // A cancelled font dialog changes nothing; a confirmed one sets the column's font.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    w->columnFontAction->trigger();
    EXPECT_FALSE(w->rowModel()->columnFont(u"SHRH"_s).has_value());
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QFont big = d->currentFont();
        big.setPointSize(17);
        d->setCurrentFont(big);
        d->accept();
    });
    w->columnFontAction->trigger();
    ASSERT_TRUE(w->rowModel()->columnFont(u"SHRH"_s).has_value());
    EXPECT_EQ(w->rowModel()->columnFont(u"SHRH"_s)->pointSize(), 17);
    EXPECT_EQ(cell.data(Qt::FontRole).value<QFont>().pointSize(), 17);
}

TEST_F(VoucherWindowTest, SearchByNameWritesTheCodesAndLeavesTheCodeColumns)
{
    VoucherWindow *w = openFromMenu();
    newVoucher(w);
    run([&] { dm().sanad_d.append(); });
    w->selectField(u"KCOD"_s);
    // A part of the name is searched, and the row is then found by both codes, since a
    // subsidiary's number is unique only under its general account.
    QTimer::singleShot(0, [] {
        NameSearchWindow *s = nameSearchWindow();
        s->nameEdit->setText(u"ملت"_s);
        s->search();
        EXPECT_TRUE(s->rows().locate(QStringList{u"KCOD"_s, u"MCOD"_s}, {1102, 1}));
        // The choice is handed back through this text as well as the dialog result, so both are
        // set as a confirmed choice would leave them.
        s->Q_Select = u"True"_s;
        s->done(QDialog::Accepted);
    });
    EXPECT_TRUE(run([&] { w->searchAccountByName(); }));
    EXPECT_EQ(dm().sanad_d.asInt("KCOD"), 1102);
    EXPECT_EQ(dm().sanad_d.asInt("MCOD"), 1);
    // With both codes filled in, the selection moves on past the code columns, as it does after
    // the account picker.
    EXPECT_FALSE(QStringList({u"KCOD"_s, u"MCOD"_s, u"TCOD"_s}).contains(w->selectedField()));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(VoucherWindowTest, TrackingDateAndCurrencyPickersWriteTheirFields)
{
    testsupport::TempCompany &c = company->company();
    c.execute("INSERT INTO ARZ (CODE, NAME, ZRIB) VALUES (1, 'دلار', 1)");
    c.execute("INSERT INTO ARZ (CODE, NAME, ZRIB) VALUES (2, 'یورو', 1)");
    // The currencies were added by direct SQL, so an open dataset has to be read again, and one
    // still closed has to be opened.
    if (dm().Arz.isOpen())
        dm().Arz.refresh();
    else
        dm().Arz.open();
    ArzActive = true;
    // The date picker is created once and registered under its name, and the window finds it
    // there. The main window is its parent and so owns it.
    auto *picker = new DatePickerDialog(main.get());
    main->setLongLived(u"DatePickerC"_s, picker);
    VoucherWindow *w = openFromMenu();
    newVoucher(w);
    addRow(w, 1101, 1, u"10"_s, {});
    run([&] { dm().sanad_d.setValue("PDAT", 14030105); });

    // The date dialog opens on the row's date; the next day is confirmed.
    w->selectField(u"PDAT"_s);
    // The picker is the timer's context object, so the call is dropped if the picker is destroyed
    // first.
    QTimer::singleShot(0, picker, [picker] {
        picker->dayAfter();
        picker->okButton->click();
    });
    EXPECT_TRUE(run([&] { w->pickForColumn(); }));
    // One day after the row's 14030105, which proves that the dialog started from that date and
    // not from today's.
    EXPECT_EQ(dm().sanad_d.asInt("PDAT"), 14030106);

    w->selectField(u"TYPZ"_s);
    QTimer::singleShot(0, [] {
        SearchPopupWindow *p = searchPopup();
        EXPECT_TRUE(p->rows().locate(QStringList{u"CODE"_s}, {2}));
        p->chooseButton->click();
    });
    EXPECT_TRUE(run([&] { w->pickForColumn(); }));
    EXPECT_EQ(dm().sanad_d.asInt("TYPZ"), 2);
    // Choosing the currency moves the selection to the next field to be filled in.
    EXPECT_EQ(w->selectedField(), u"NERKHARZ"_s);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// The shared form keys type keypad zeros into any number cell; in the row grid
// the window's own rule decides, and a code column (a small integer) takes none:
// the zeros used to open the cell and replace the account code with 0.
TEST_F(VoucherWindowTest, KeypadStarTypesNoZerosIntoTheGeneralAccountCode)
{
    VoucherWindow *w = openFromMenu();
    newVoucher(w);
    addRow(w, 1101, 1, {}, {});
    QTableView *v = w->rowsGrid->view();
    w->selectField(u"KCOD"_s);
    v->setFocus();
    // The event is built by hand to carry the keypad modifier, which tells the keypad star from
    // the one on the main keys.
    QKeyEvent star(QEvent::KeyPress, Qt::Key_Asterisk, Qt::KeypadModifier, u"*"_s);
    QApplication::sendEvent(v, &star);
    // An open cell editor would be a visible direct child of the viewport, so finding none means
    // that the key did not open the cell.
    for (QWidget *editor : v->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(editor->isVisible()) << editor->metaObject()->className();
    // Leaving the cell would write any typed text to the row, so the code is compared after the
    // move.
    w->selectField(u"SHRH"_s);
    QApplication::processEvents();
    EXPECT_EQ(dm().sanad_d.asInt("KCOD"), 1101);
}

TEST_F(VoucherWindowTest, EditSubmenuWorksOnTheRowGrid)
{
    VoucherWindow *w = openFromMenu();
    newVoucher(w);
    addRow(w, 1101, 1, u"10"_s, {});
    addRow(w, 1102, 1, {}, u"10"_s);
    ASSERT_EQ(w->gridEditMenu->title(), u"ويرايش"_s);
    // The action is looked up by its object name, so the test does not depend on its place in the
    // menu.
    QAction *selectAll = w->gridEditMenu->findChild<QAction *>(u"ppmSelectAll1"_s);
    ASSERT_TRUE(selectAll);
    EXPECT_EQ(selectAll->text(), u"Se&lect All   انتخاب همه متن"_s);
    selectAll->trigger();
    // The selection covers both rows, counted from 0, so the command acts on the grid's rows and
    // not on the text of one cell.
    EXPECT_EQ(w->selectedRows(), (QList<int>{0, 1}));
}
