// The windows follow what the database holds, driven by the keyboard: the
// check window's last dates after confirming and finalising, the voucher's
// state after finalising, a finalised voucher refused before the delete
// question, the company's windows closed with it, and the record keys typed
// from inside a text box.
#include "tests/vouchers/VoucherWindowFixture.h"

#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "shell/PersianDateEdit.h"
#include "shell/RadioGroup.h"
#include "vouchers/VoucherCheckWindow.h"
#include "vouchers/VoucherToolWindows.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

class ScreensFollowDataTest : public VoucherWindowTest {
protected:
    void SetUp() override
    {
        VoucherWindowTest::SetUp();
        RegisterVoucherToolWindows();
        logIn(RightView | RightInsert | RightEdit | RightDelete | RightPrint | RightManage);
        company->company().execute("INSERT INTO USERDEF (U_CODE, IMAGEINDEX, SELECTEDINDEX) VALUES (5, 137, ?)",
                                   {RightView | RightManage});
        main->activateWindow();
        QApplication::setActiveWindow(main.get());
    }
    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }
    // A key to the widget that has the keyboard, or to `at` after giving it the keyboard.
    static void key(QWidget *at, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        if (at) {
            at->setFocus(Qt::TabFocusReason);
            settle();
        }
        QWidget *f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, k, mods);
        settle();
    }
    static void typeInto(QWidget *f, const QString &text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(f, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, f, Qt::Key(c.unicode()), QString(c), Qt::NoModifier);
        }
        settle();
    }
    // The date typed into the check window, the check run by Enter on its
    // button and the chosen operation run by F9.
    void checkAndRun(VoucherCheckWindow *check, const QString &date)
    {
        QLineEdit *box = check->dateEdit->lineEdit();
        key(box, Qt::Key_A, Qt::ControlModifier);
        typeInto(box, date);
        key(check->checkButton, Qt::Key_Return); // the focused button takes Enter
        ASSERT_TRUE(check->operationButton->isEnabled()) << messages.join('|').toStdString();
        key(nullptr, Qt::Key_F9); // the window's action button, from wherever the keyboard is
    }
    QString stored(qint64 code, const char *column)
    {
        return fb::inTransaction(dm().DB, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
                   return fb::queryValue(dm().DB, tr, u"SELECT "_s + QLatin1String(column) + u" FROM SANAD_M WHERE CODE = ?"_s,
                                         {code});
               })
            .toString()
            .trimmed();
    }
};

} // namespace

TEST_F(ScreensFollowDataTest, LastDatesAndTheVoucherStateFollowConfirmingAndFinalising)
{
    VoucherWindow *w = openFromMenu();
    ASSERT_NE(w, nullptr);
    const qint64 code = savedVoucher(w);
    ASSERT_GT(code, 0) << messages.join('|').toStdString();

    VoucherCheckWindow *check = openCheckWindow();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->lastEnteredLabel->text(), u"تاريخ آخرين سند وارد شده : 1403/05/10"_s);
    EXPECT_EQ(check->lastConfirmedLabel->text(), u"تاريخ آخرين سند تائيد شده : "_s);

    checkAndRun(check, u"14031230"_s);
    EXPECT_EQ(stored(code, "ATTR"), u"تائيد"_s) << messages.join('|').toStdString();
    EXPECT_EQ(messages.last(), u"عمليات تائيد اسناد به پايان رسيد"_s);
    EXPECT_EQ(check->lastConfirmedLabel->text(), u"تاريخ آخرين سند تائيد شده : 1403/05/10"_s);
    // The check's question keeps a space between the date and the next word.
    EXPECT_TRUE(messages.contains(u"در صورت ادامه، اسناد تا تاريخ  1403/12/30 مورد بررسي قرار خواهند گرفت، ادامه ؟"_s))
        << messages.join('|').toStdString();

    // Down from the first operation chooses the second (finalise).
    const QList<QRadioButton *> options = check->operationChoice->findChildren<QRadioButton *>();
    ASSERT_EQ(options.size(), 3);
    key(options[0], Qt::Key_Down);
    ASSERT_EQ(check->operationChoice->itemIndex(), 1);
    EXPECT_EQ(check->operationButton->text(), u"قطعي"_s);
    EXPECT_EQ(check->lastConfirmedLabel->text(), u"تاريخ آخرين سند قطعي شده : "_s);
    checkAndRun(check, u"14031230"_s);
    EXPECT_EQ(stored(code, "ATTR"), u"قطعي"_s) << messages.join('|').toStdString();
    EXPECT_EQ(check->lastConfirmedLabel->text(), u"تاريخ آخرين سند قطعي شده : 1403/05/10"_s);

    // The voucher window shows the new state, and the delete is refused
    // without asking first.
    w = window();
    ASSERT_TRUE(dm().sanad_m.locate("CODE", code));
    settle();
    EXPECT_EQ(w->statusEdit->text().trimmed(), u"قطعي"_s);
    messages.clear();
    key(w->rowsGrid->view(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList{u"سند تائيد يا قطعي شده قابل حذف نيست"_s});
    EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_M WHERE CODE = ?", {code}), 1);
}

// Finalised elsewhere (another workstation) after the window read it: the
// delete reads the voucher again and refuses before its question.
TEST_F(ScreensFollowDataTest, DeletingAVoucherFinalisedElsewhereRefusesBeforeAsking)
{
    VoucherWindow *w = openFromMenu();
    const qint64 code = savedVoucher(w);
    ASSERT_GT(code, 0);
    company->company().execute("UPDATE SANAD_M SET ATTR = 'قطعي' WHERE CODE = ?", {code});
    EXPECT_EQ(dm().sanad_m.asString("ATTR").trimmed(), u"تنظيم"_s); // not read again yet
    messages.clear();
    key(w->rowsGrid->view(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList{u"سند تائيد يا قطعي شده قابل حذف نيست"_s});
    EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_M WHERE CODE = ?", {code}), 1);
}

// Closing the company closes its windows: one question while a voucher is
// typed, "خير" keeps everything, "بلي" leaves no window of the old company.
TEST_F(ScreensFollowDataTest, ClosingTheCompanyClosesItsWindows)
{
    VoucherWindow *w = openFromMenu();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(openCheckWindow(), nullptr);
    newVoucher(w);
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Insert);

    messages.clear();
    answers.push_back(MsgNo);
    // The company's hooks as the program has them; the File menu as it opens
    // on an open company (the fixture does not open the person table).
    dm().InstallShellHooks();
    shellHooks().isDatabaseOpen = [this] { return dm().Connected(); };
    main->updateFileMenu();
    ASSERT_TRUE(main->action(u"Action_M112_"_s)->isEnabled());
    main->action(u"Action_M112_"_s)->trigger();
    settle();
    EXPECT_EQ(messages, QStringList{u"در صورت ادامه اطلاعات ثبت نشده از بين خواهد رفت ، ادامه ؟"_s});
    EXPECT_EQ(main->childWindows().size(), 2);
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Insert);
    EXPECT_TRUE(dm().Connected());

    messages.clear();
    main->action(u"Action_M112_"_s)->trigger(); // answered Yes
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    EXPECT_EQ(messages, QStringList{u"در صورت ادامه اطلاعات ثبت نشده از بين خواهد رفت ، ادامه ؟"_s});
    EXPECT_TRUE(main->childWindows().isEmpty());
    EXPECT_FALSE(dm().Connected());
}

// Ctrl+Insert starts a voucher and Ctrl+U cancels it from inside the
// description box; the text typed is still there when the cancel runs, and
// Ctrl+U with nothing to cancel leaves the box's text alone.
TEST_F(ScreensFollowDataTest, RecordKeysWorkFromInsideATextBox)
{
    VoucherWindow *w = openFromMenu();
    ASSERT_NE(w, nullptr);
    const qint64 code = savedVoucher(w);
    ASSERT_GT(code, 0);
    const int before = count("SELECT COUNT(*) FROM SANAD_M");

    key(w->descriptionEdit, Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Insert) << messages.join('|').toStdString();
    QLineEdit *description = w->descriptionEdit;
    key(description, Qt::Key_A, Qt::ControlModifier);
    typeInto(description, u"خرید نقدی"_s);
    ASSERT_EQ(description->text(), u"خرید نقدی"_s);

    QString textAtCancel = u"(not asked)"_s;
    MessageDialog::setAnswerer([&](int, const QString &text, const QString &) {
        messages << text;
        textAtCancel = description->text();
        return int(MsgYes);
    });
    key(nullptr, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse);
    if (textAtCancel != u"(not asked)"_s)
        EXPECT_EQ(textAtCancel, u"خرید نقدی"_s);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_M"), before);

    // Browsing: nothing to cancel, and the shown text stays.
    const QString shown = description->text();
    key(description, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(description->text(), shown);
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse);
}

// Enter walks the header of a voucher being edited into the row grid; the row
// buttons under the grid ("|<" and the rest) never take the keyboard.
TEST_F(ScreensFollowDataTest, EnterFromTheHeaderReachesTheRowGrid)
{
    VoucherWindow *w = openFromMenu();
    ASSERT_NE(w, nullptr);
    const qint64 code = savedVoucher(w);
    ASSERT_GT(code, 0);
    key(w->descriptionEdit, Qt::Key_E, Qt::ControlModifier); // edit the voucher from its description
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Edit) << messages.join('|').toStdString();
    for (QToolButton *b : w->findChildren<QToolButton *>())
        if (b->text() == u"|<"_s || b->text() == u">|"_s || b->text() == u"+"_s)
            EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << b->text().toStdString();
    key(w->descriptionEdit, Qt::Key_Return);
    key(nullptr, Qt::Key_Return);
    key(nullptr, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->rowsGrid->view());
    EXPECT_EQ(dm().sanad_d.recordCount(), 2); // no row added or lost on the way
}
