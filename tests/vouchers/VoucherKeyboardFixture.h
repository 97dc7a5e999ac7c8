#pragma once
// The voucher window driven by the keyboard alone: keys go to the focused
// widget the way the platform delivers them, questions are answered in the
// real message dialog when a test asks for it.
#include "tests/vouchers/VoucherWindowFixture.h"

#include "accounts/ChartWindow.h"
#include "data/voucher/AmountField.h"
#include "tests/common/KeyboardDriver.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Answers the next question of the real message dialog by pressing its
// button as soon as the dialog shows (Yes: the confirm button, No: "خير").
inline void pressInNextQuestion(bool yes)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, yes] {
        for (QWidget *t : QApplication::topLevelWidgets()) {
            auto *q = qobject_cast<MessageDialog *>(t);
            if (!q || !q->isVisible())
                continue;
            timer->stop();
            timer->deleteLater();
            (yes ? q->BitConfirm : q->BitNo)->click();
            return;
        }
    });
    timer->start();
}

class VoucherKeyboardTest : public VoucherWindowTest {
protected:
    void SetUp() override
    {
        VoucherWindowTest::SetUp();
        w = openFromMenu();
        ASSERT_NE(w, nullptr);
        main->activateWindow();
        QApplication::setActiveWindow(main.get());
        newVoucher(w);
        ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Insert);
    }

    // The widget that has the keyboard now.
    QWidget *focus() const { return QApplication::focusWidget(); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        ASSERT_NE(focus(), nullptr);
        QTest::keyClick(focus(), k, mods);
        settle();
    }
    // What the key started after its delivery (queued) has run.
    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }
    std::string focusName() const
    {
        return focus() ? (focus()->metaObject()->className() + (u" "_s + focus()->objectName())).toStdString()
                       : "none";
    }
    // Each character to the widget that has the keyboard at that moment (the
    // first one typed into a cell opens its editor).
    void type(const QString &text) { ASSERT_TRUE(testsupport::typeKeys(text)) << "nothing has the keyboard"; }
    // The row grid's open cell editor, if any.
    QLineEdit *cellEditor() const
    {
        return qobject_cast<QLineEdit *>(focus()) && w->rowsGrid->view()->isAncestorOf(focus())
                   ? static_cast<QLineEdit *>(focus())
                   : nullptr;
    }
    // Focus into the row grid from the header, as the user walks there.
    void intoRowGrid()
    {
        main->activateWindow();
        settle();
        w->rowsGrid->view()->setFocus(Qt::TabFocusReason);
        settle();
    }

    // From the description of a new voucher: "خريد", two balanced rows of
    // 1500 typed into the rows grid (the second one's amount by F7).
    void typeTwoRows()
    {
        ASSERT_EQ(focus(), w->descriptionEdit) << focusName();
        type(u"خريد"_s);
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        ASSERT_EQ(focus(), w->rowsGrid->view()) << focusName();
        type(u"1101"_s);
        key(Qt::Key_Return);
        type(u"1"_s);
        key(Qt::Key_Return);
        type(u"نقد"_s);
        key(Qt::Key_Return);
        type(u"1500"_s);
        key(Qt::Key_Return);
        key(Qt::Key_Down);
        type(u"1102"_s);
        key(Qt::Key_Return);
        type(u"1"_s);
        key(Qt::Key_Return);
        key(Qt::Key_F7);
        ASSERT_EQ(dm().sanad_d.recordCount(), 2) << messages.join('|').toStdString();
    }

    VoucherWindow *w = nullptr;
};

