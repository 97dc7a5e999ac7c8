/*
 * Answers the modal message dialog from inside its own event loop and checks the result.
 * MainWindow::showMessage blocks until an answer arrives, so a test first arms whenShown, whose
 * polling timer runs a callback once the dialog is visible, and then makes the call. The callback
 * presses a key or clicks a button; the returned code and the state left behind are compared
 * afterwards. Tests share one dialog through S_QUESTION, so leftovers such as hidden buttons and
 * old input text matter.
 */
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "tests/shell/ShellFixtures.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Runs `action` on the dialog as soon as it is on screen (inside its modal loop).
void whenShown(std::function<void(MessageDialog *)> action)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        if (S_QUESTION && S_QUESTION->isVisible()) {
            // Stopped before the action runs, because the action may process events and a second
            // tick would answer twice. deleteLater is used since the timer is still emitting the
            // signal that runs this lambda.
            poll->stop();
            poll->deleteLater();
            action(S_QUESTION);
        }
    });
    poll->start();
}

} // namespace

TEST(MessageTitle, PerKind)
{
    struct Case { int kind; const char *title; const char *expected; };
    // Kind 0 has one word without a title and another with it, kind 1 ignores the title, and the
    // unknown kind 7 gives empty text. A word standing alone keeps a space on both sides, a word
    // followed by a title just the one in front.
    const Case cases[] = {
        {0, "", " اشتباه "},
        {0, "اسناد", " خطا در قسمت اسناد"},
        {1, "اسناد", " توجه "},
        {2, "حذف", " هشدار حذف"},
        {3, "", " اخذ تائيديه "},
        {4, "x", " احتياط x"},
        {5, "x", " خطا x"},
        {6, "نام", " سوال نام"},
        {7, "x", ""},
        // A title that is the kind's own word is said once.
        {2, "هشدار", " هشدار "},
        {4, "احتياط", " احتياط "},
        {5, " خطا ", " خطا "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MessageTitle(c.kind, QString::fromUtf8(c.title)), QString::fromUtf8(c.expected)) << c.kind;
}

TEST(MessageDialog, ReturnsTheCodeOfTheKeyOrButton)
{
    struct Case
    {
        const char *what;
        int kind;
        std::function<void(MessageDialog *)> answer;
        int expected;
    };
    // Esc depends on the kind: Ok where there is nothing to choose, No on a question. Enter on a
    // fresh question also gives No, because the No button starts with the focus.
    const Case cases[] = {
        {"Enter on a notice confirms", MsgNotice, [](MessageDialog *d) { QTest::keyClick(d, Qt::Key_Return); }, MsgOk},
        {"Esc on an error confirms", MsgErrorIn, [](MessageDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }, MsgOk},
        {"Esc on a question is No", MsgWarningAsk, [](MessageDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }, MsgNo},
        {"Enter at once on a question is No", MsgConfirmAsk,
         [](MessageDialog *d) { QTest::keyClick(d, Qt::Key_Return); }, MsgNo},
        {"click on Yes", MsgWarningAsk, [](MessageDialog *d) { QTest::mouseClick(d->BitOk, Qt::LeftButton); }, MsgYes},
        {"click on No", MsgConfirmAsk, [](MessageDialog *d) { QTest::mouseClick(d->BitNo, Qt::LeftButton); }, MsgNo},
    };
    for (const Case &c : cases) {
        whenShown(c.answer);
        EXPECT_EQ(MainWindow::showMessage(QStringLiteral("متن پيام"), c.kind, QString()), c.expected) << c.what;
        EXPECT_FALSE(S_QUESTION->isVisible()) << c.what;
    }
}

TEST(MessageDialog, ButtonsFocusAndLookPerKind)
{
    whenShown([](MessageDialog *d) {
        EXPECT_TRUE(d->BitOk->isVisible());
        EXPECT_TRUE(d->BitNo->isVisible());
        EXPECT_FALSE(d->BitConfirm->isVisible());
        EXPECT_EQ(d->focusWidget(), d->BitNo);
        EXPECT_EQ(d->Label_Title->text(), QStringLiteral(" هشدار سند"));
        EXPECT_EQ(d->Label_Title->palette().color(QPalette::Window), QColor(Qt::yellow));
        EXPECT_EQ(d->layoutDirection(), Qt::RightToLeft);
        EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
        // Right to left along the bottom: Yes stands right of No.
        EXPECT_GT(d->BitOk->mapTo(d, QPoint()).x(), d->BitNo->mapTo(d, QPoint()).x());
        QTest::keyClick(d, Qt::Key_Escape);
    });
    MainWindow::showMessage(QStringLiteral("حذف شود؟"), MsgWarningAsk, QStringLiteral("سند"));
    // Closing hides the buttons and clears the text.
    EXPECT_TRUE(S_QUESTION->BitOk->isHidden());
    EXPECT_TRUE(S_QUESTION->Text_label->text().isEmpty());
}

// The recovery question is a warning titled «هشدار»: its title strip says it once.
TEST(MessageDialog, AWarningTitledWithItsOwnWordSaysItOnce)
{
    QString title;
    whenShown([&title](MessageDialog *d) {
        title = d->Label_Title->text();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    MainWindow::showMessage(QStringLiteral("براي سند مذکور فايل پشتيبان (Recovery File) وجود دارد"), MsgWarningAsk,
                            QStringLiteral("هشدار"));
    EXPECT_EQ(title, QStringLiteral(" هشدار "));
}

TEST(MessageDialog, SecondCallWhileShowingReturnsZeroAndReplacesTheContent)
{
    int inner = -1;
    QString textSeen;
    whenShown([&](MessageDialog *d) {
        // Called from within the outer call's modal loop. It opens no second loop: it swaps the
        // content of the visible dialog and returns MsgNotShown at once, leaving the answer to the
        // outer call.
        inner = MainWindow::showMessage(QStringLiteral("پيام دوم"), MsgPlainError, QStringLiteral("ب"));
        textSeen = d->Text_label->text();
        EXPECT_TRUE(d->BitConfirm->isVisible());
        EXPECT_FALSE(d->BitNo->isVisible());
        QTest::keyClick(d, Qt::Key_Return);
    });
    // The outer call asked a question, yet Enter yields MsgOk, because the second message turned
    // the dialog into a single-button kind before the key arrived.
    EXPECT_EQ(MainWindow::showMessage(QStringLiteral("پيام اول"), MsgWarningAsk, QString()), MsgOk);
    EXPECT_EQ(inner, MsgNotShown);
    EXPECT_EQ(textSeen, QStringLiteral("پيام دوم"));
}

TEST(MessageDialog, InputKindKeepsTheTypedAnswer)
{
    whenShown([](MessageDialog *d) {
        EXPECT_TRUE(d->MsgeText->isVisible());
        EXPECT_TRUE(d->MsgeText->text().isEmpty());
        d->MsgeText->insert(QStringLiteral("پاسخ"));
        d->MsgeText->setFocus();
        QTest::keyClick(d->MsgeText, Qt::Key_Return);   // Enter in the box confirms
    });
    // Leaves old text in the box so that the empty check inside the callback proves the box is
    // cleared when the message opens.
    messageDialog()->MsgeText->setText(QStringLiteral("قبلي"));
    EXPECT_EQ(MainWindow::showMessage(QStringLiteral("نام را وارد كنيد"), MsgInput, QString()), MsgOk);
    EXPECT_EQ(S_QUESTION->MsgeText->text(), QStringLiteral("پاسخ"));
    // isHidden is true for a widget hidden by itself; isVisible would be false anyway once the
    // parent dialog is closed and would prove nothing.
    EXPECT_TRUE(S_QUESTION->MsgeText->isHidden());
}

TEST(MessageDialog, UnknownKindKeepsThePreviousButtons)
{
    whenShown([](MessageDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
    MainWindow::showMessage(QStringLiteral("الف"), MsgNotice, QString());
    // The close hid the buttons; an unknown kind shows none of its own, so only the
    // keyboard can answer and Esc confirms.
    whenShown([](MessageDialog *d) {
        // Kind 9 does not replace the stored kind, so the MsgNotice from the call above still
        // decides that Esc means MsgOk.
        EXPECT_EQ(d->kind(), MsgNotice);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(MainWindow::showMessage(QStringLiteral("ب"), 9, QString()), MsgOk);
}

TEST(MessageDialog, AutomaticConfirmationClosesANoticeButNeverAnswersAQuestion)
{
    MessageDialog *d = messageDialog();
    d->autoConfirmTimer->start(30);
    EXPECT_EQ(MainWindow::showMessage(QStringLiteral("پيام"), MsgNotice, QString()), MsgOk);

    d->autoConfirmTimer->start(30);
    bool stillOpenAfterTick = false;
    // Armed before the blocking call and fired inside its loop. At 150 ms the 30 ms tick is long
    // past, so a dialog still visible has ignored it; the click then ends the call with Yes.
    QTimer::singleShot(150, [&] {
        stillOpenAfterTick = d->isVisible();
        QTest::mouseClick(d->BitOk, Qt::LeftButton);
    });
    EXPECT_EQ(MainWindow::showMessage(QStringLiteral("ادامه ؟"), MsgWarningAsk, QString()), MsgYes);
    EXPECT_TRUE(stillOpenAfterTick);
}

TEST(MessageDialog, AnswererAnswersWithoutShowing)
{
    MessageRecorder rec;
    // A question defaults to No in the recorder, so getting MsgYes back proves that the queued
    // answer was used.
    rec.answers.push_back(MsgYes);
    EXPECT_EQ(MainWindow::showMessage(QStringLiteral("ادامه ؟"), MsgConfirmAsk, QStringLiteral("ت")), MsgYes);
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].kind, MsgConfirmAsk);
    EXPECT_EQ(rec.shown[0].text, QStringLiteral("ادامه ؟"));
    EXPECT_FALSE(S_QUESTION->isVisible());
}

TEST(MessageDialog, ShownAboveTheCallersDialogThenOwnedByNothing)
{
    QDialog caller;
    QWidget *ownerWhileShown = nullptr;
    whenShown([&](MessageDialog *d) {
        ownerWhileShown = d->parentWidget();
        QTest::keyClick(d, Qt::Key_Return);
    });
    EXPECT_EQ(MainWindow::showMessageOver(QStringLiteral("پيام"), MsgCaution, QString(), &caller), MsgOk);
    EXPECT_EQ(ownerWhileShown, &caller);
    // The caller lives on the stack and Qt deletes a widget's children with it, so the shared
    // dialog must let go of this parent before the test ends.
    EXPECT_EQ(S_QUESTION->parentWidget(), nullptr);
    // Changing a widget's parent can reset its window flags in Qt, hence the check that the
    // stay-on-top hint is still there.
    EXPECT_TRUE(S_QUESTION->windowFlags() & Qt::WindowStaysOnTopHint);
}

// A message asked for with no owner stands in front of the window it speaks
// for: the modal dialog on screen, modal to it and holding the keyboard;
// once answered it is owned by nothing again. A window that goes while the
// message is up does not take the message with it.
TEST(MessageDialog, WithNoOwnerGivenItStandsInFrontOfTheModalDialogOnScreen)
{
    QDialog caller;
    caller.setWindowTitle(QStringLiteral("پنجره"));
    caller.open(); // modal, on screen
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget(), &caller);
    QWidget *ownerWhileShown = nullptr;
    bool modal = false;
    whenShown([&](MessageDialog *d) {
        ownerWhileShown = d->parentWidget();
        modal = d->isModal();
        QTest::keyClick(d, Qt::Key_Return);
    });
    EXPECT_EQ(MainWindow::showMessage(QStringLiteral("پيام"), MsgErrorIn), MsgOk);
    EXPECT_EQ(ownerWhileShown, &caller);
    EXPECT_TRUE(modal);
    EXPECT_EQ(S_QUESTION->parentWidget(), nullptr);

    auto *going = new QDialog;
    going->open();
    QApplication::processEvents();
    whenShown([going](MessageDialog *d) {
        // Destroying a parent would normally destroy its child dialog in the middle of the modal
        // loop. The message has to be detached by then, so that it can still take Enter and return
        // MsgOk.
        delete going;
        EXPECT_EQ(d->parentWidget(), nullptr);
        QTest::keyClick(d, Qt::Key_Return);
    });
    EXPECT_EQ(MainWindow::showMessage(QStringLiteral("پيام"), MsgNotice), MsgOk);
    ASSERT_NE(S_QUESTION, nullptr);
    caller.close();
}
