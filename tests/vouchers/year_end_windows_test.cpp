// The year-end windows opened from the main menu: their starting values, the
// temporary-closing voucher handed to the voucher window for review, the
// closing window's detail choice, the opening window's years.
#include "accounts/AccountWindows.h"
#include "data/session/LoginWindow.h"
#include "mainwindow/MainWindow.h"
#include "shell/PelGrid.h"
#include "shell/PersianDateEdit.h"
#include "shell/Rights.h"
#include "shell/WindowFactories.h"
#include "tests/vouchers/YearEndWindowFixture.h"
#include "vouchers/VoucherRowModel.h"
#include "vouchers/VoucherWindow.h"
#include "vouchers/TemporaryClosingVoucher.h"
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
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>

using namespace yearendtest;
using namespace Qt::StringLiterals;

// Opens the year-end windows through their menu actions, works their widgets as a user would, and
// reads the result from the shared datasets, the message list and the main window's children. The
// temporary-closing window leaves its voucher pending and brings up the voucher window, while the
// closing and opening windows store theirs. Windows are deleted through the event queue, so a test
// must pump events before it checks that one is gone or that the focus has moved. The login year
// and WorkingDate decide the starting values and must be set before a window is opened.
TEST_F(YearEndWindowTest, TemporaryClosingWindowHandsTheVoucherToTheVoucherWindow)
{
    generate(1403, 50);
    auto *w = openFromMenu<TemporaryClosingWindow>(u"Action_M1382"_s, u"H1382C"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"سند بستن حسابهاي موقت در پايان دوره"_s);
    EXPECT_EQ(w->dateEdit->date(), 14031230) << "the login year's end";
    EXPECT_EQ(dm().TD.TDay, 14031230);
    EXPECT_EQ(w->descriptionEdit->text(), u"بستن حسابهاي موقت در پايان دوره"_s);

    w->dateEdit->lineEdit()->setText(u"1403/12/28"_s); // as typed
    // setText() does not emit textEdited, which Qt sends only for edits by the user, so the signal
    // is emitted by hand to make the window take the date.
    emit w->dateEdit->lineEdit()->textEdited(w->dateEdit->lineEdit()->text());
    QApplication::processEvents();
    EXPECT_EQ(dm().TD.TDay, 14031228);

    // Becomes null when the widget is destroyed; the plain pointer w must not be used after the
    // click.
    QPointer<QWidget> closingWindow(w);
    w->issueButton->click();
    // processEvents() does not carry out deleteLater() requests by itself, so the deferred deletes
    // are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(closingWindow.isNull()) << "the window closes after issuing";
    auto *vouchers = qobject_cast<VoucherWindow *>(main->childWindow(u"H1C"_s));
    ASSERT_NE(vouchers, nullptr) << messages.join('|').toStdString();
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Insert);
    // The date typed in the window, not the year's end it started with, reaches the voucher.
    EXPECT_EQ(dm().sanad_m.asInt("DAT"), 14031228);
    EXPECT_GT(dm().sanad_d.recordCount(), 0);
    EXPECT_EQ(messages.last(), u"سند بستن حسابهاي موقت تا مرحله صفر كردن ماندة حسابهاي موقت صادر شد ، جهت تكميل سند "
                               u"لازمست كه آنرا تراز و ثبت نمائيد"_s);
}

TEST_F(YearEndWindowTest, ClosingWindowOffersTheDetailAccountsAndClosesWhenLeft)
{
    auto *w = openFromMenu<ClosingVoucherWindow>(u"Action_M1383"_s, u"H1383C"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->perDetailAccountBox->isChecked());
    // Only the beginning and the end of the label are compared; the text between them is left
    // open.
    EXPECT_TRUE(w->perDetailAccountBox->text().startsWith(u"در صدور سند اختتاميه بستن حساب "_s));
    EXPECT_TRUE(w->perDetailAccountBox->text().endsWith(u" نيز منظور گردد"_s));
    EXPECT_EQ(w->descriptionEdit->text(), u"نقل به اختتاميه"_s);
    EXPECT_EQ(w->dateEdit->date(), 14031230);

    QPointer<QWidget> gone(w);
    main->openVoucherWindow(nullptr); // another window becomes the active one
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(gone.isNull());
}

TEST_F(YearEndWindowTest, OpeningWindowCarriesTheYearBeforeTheLoginYear)
{
    switchYear(1404);
    // The opening window starts from the working date, unlike the other two, which start from the
    // year's end. A day inside the year is used so that the two cannot be confused.
    WorkingDate = 14040115;
    auto *w = openFromMenu<OpeningVoucherWindow>(u"Action_M1381"_s, u"H1381C"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->carriedYearChoice->count(), 2);
    EXPECT_EQ(w->carriedYearChoice->currentText(), u"1403"_s);
    EXPECT_EQ(w->descriptionEdit->text(), u"نقل از افتتاحيه"_s);
    EXPECT_EQ(w->dateEdit->date(), 14040115);
    w->issueButton->click();
    // No vouchers were generated, so 1403 has no closing voucher. The window still opens, and the
    // refusal comes only on issuing.
    EXPECT_EQ(messages, QStringList{u" سند اختتاميه سال 1403 وجود ندارد ، صدور سند  افتتاحيه مقدور نيست "_s});
    EXPECT_EQ(voucherCount(), 0);
}

TEST_F(YearEndWindowTest, ClosingAndOpeningFromTheirWindows)
{
    generate(1403, 80);
    ASSERT_EQ(yearend::TemporaryClosingVoucher(dm()).issue(14031229, u"بستن"_s),
              yearend::TemporaryClosingVoucher::Outcome::Issued);
    // The closing window would refuse while the temporary-closing voucher is only pending.
    ASSERT_TRUE(balanceAndSavePending());

    auto *closing = openFromMenu<ClosingVoucherWindow>(u"Action_M1383"_s, u"H1383C"_s);
    ASSERT_NE(closing, nullptr);
    closing->perDetailAccountBox->setChecked(false); // whole accounts, no detail rows
    closing->issueButton->click();
    EXPECT_EQ(messages.last(), u"عمليات صدور سند اختتاميه به پايان رسيد"_s);
    const qint64 code = voucherOfKind(1403, yearend::closingKind());
    ASSERT_NE(code, 0);
    // A closing of whole accounts stores no detail code in its rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ? AND BCOD IS NOT NULL", {code}), 0);
    // Without this check, a voucher with no rows would pass the line above.
    EXPECT_GT(count("SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ?", {code}), 0);

    // The opening voucher belongs to the next year, so the login year changes before its window is
    // opened; the window then proposes 1403.
    switchYear(1404);
    WorkingDate = 14040101;
    auto *opening = openFromMenu<OpeningVoucherWindow>(u"Action_M1381"_s, u"H1381C"_s);
    ASSERT_NE(opening, nullptr);
    opening->issueButton->click();
    QApplication::processEvents();
    EXPECT_EQ(messages.last(), u"عمليات صدور سند افتتاحيه به پايان رسيد"_s);
    EXPECT_NE(voucherOfKind(1404, yearend::openingKind()), 0);
    EXPECT_NE(main->childWindow(u"H1C"_s), nullptr) << "the voucher window comes forward";
}

// Issued from its window by the keyboard, the temporary-closing voucher comes
// forward with the keyboard in its rows: what is typed next goes into a row.
TEST_F(YearEndWindowTest, TheTemporaryClosingVoucherTakesTheKeyboardInItsRows)
{
    generate(1403, 50);
    auto *w = openFromMenu<TemporaryClosingWindow>(u"Action_M1382"_s, u"H1382C"_s);
    ASSERT_NE(w, nullptr);
    w->issueButton->setFocus();
    // Space presses the focused button, so the whole path is taken by keyboard and no mouse click
    // moves the focus.
    QTest::keyClick(w->issueButton, Qt::Key_Space);
    // Several rounds, because handling one event can post others, such as those that show a window
    // and move the focus.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    auto *vouchers = qobject_cast<VoucherWindow *>(main->childWindow(u"H1C"_s));
    ASSERT_NE(vouchers, nullptr) << messages.join('|').toStdString();
    QTableView *rows = vouchers->rowsGrid->view();
    QWidget *focused = QApplication::focusWidget();
    // The focus may be on the grid itself or on an editor inside it. isAncestorOf() is false for
    // the widget itself, hence the two conditions.
    ASSERT_TRUE(focused == rows || (focused && rows->isAncestorOf(focused)))
        << (focused ? focused->metaObject()->className() : "no focus");
    // Every generated row has its account: the keyboard waits on the last
    // one's account, Down opens the new row and the typing goes there.
    const int account = vouchers->rowsGrid->columnOfField(u"KCOD"_s);
    const int generated = dm().sanad_d.recordCount();
    // With at least two rows, the last row differs from the first, so the next check cannot pass
    // on a cursor left at the top.
    ASSERT_GE(generated, 2);
    EXPECT_EQ(rows->currentIndex().row(), generated - 1);
    // The view's index belongs to the proxy, whose columns may be ordered differently, so it is
    // mapped to the source before the comparison.
    EXPECT_EQ(vouchers->rowsGrid->proxy()->mapToSource(rows->currentIndex()).column(), account);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(dm().sanad_d.recordCount(), generated + 1) << messages.join('|').toStdString();
    for (const QChar c : u"6101"_s) // each key to the widget holding the keyboard then
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    // Return commits the cell; until then the typed text may exist only in the editor.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    const int last = vouchers->rowModel()->rowCount() - 1;
    // Rows count from 0, so the new row's index equals the number of rows there were before it.
    EXPECT_EQ(last, generated);
    EXPECT_EQ(vouchers->rowModel()->index(last, account).data().toString(), u"6101"_s) << "the typed account is in the new row";
    EXPECT_EQ(dm().sanad_d.asInt("KCOD"), 6101);
    EXPECT_EQ(dm().sanad_d.recNo(), last);
}

// The windows give themselves edit, insert and delete once registered, with
// the rights flags of their own nodes (view only) computed first.
TEST_F(YearEndWindowTest, WindowsGrantEditInsertAndDeleteWhenActivated)
{
    // View only on the three year-end nodes and on the voucher window, so edit, insert and delete
    // can come only from the windows themselves.
    masks = {{1381, 1}, {1382, 1}, {1383, 1}, {131, 1}};
    struct Case {
        const char *action;
        const char *name;
    };
    for (const Case &c : {Case{"Action_M1382", "H1382C"}, Case{"Action_M1383", "H1383C"}, Case{"Action_M1381", "H1381C"}}) {
        SCOPED_TRACE(c.name);
        auto *w = openFromMenu<YearEndWindow>(QString::fromLatin1(c.action), QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(CanEdit && CanInsert && CanDelete);
        EXPECT_FALSE(CanPrint); // the node's own flags stand otherwise
        // Deletes the enclosing subwindow and the window with it, so the next case starts without
        // it.
        delete w->parentWidget();
    }
    masks.clear();
}
