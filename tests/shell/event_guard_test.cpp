// Errors that would leave a slot or an event handler end at the event's
// delivery: quietly after the silent abort, with a message otherwise.
#include "shell/EventGuard.h"
#include "shell/MessageDialog.h"
#include "shell/Money.h"
#include "shell/SilentAbort.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Runs small lambdas through DeliverGuarded and checks both its result and what reached the
// message dialog. The fixture's answerer records each message and answers MsgOk, so no test waits
// for a user. The list is not cleared within a test, so expected sizes are running totals.
struct Shown {
    int kind;
    QString text;
};

class EventGuardTest : public ::testing::Test {
protected:
    QList<Shown> shown;
    void SetUp() override
    {
        MessageDialog::setAnswerer([this](int kind, const QString &text, const QString &) {
            shown << Shown{kind, text};
            return int(MsgOk);
        });
    }
    // The answerer captures this fixture, so it must be removed before the fixture is destroyed.
    void TearDown() override { MessageDialog::setAnswerer(nullptr); }
};

} // namespace

TEST_F(EventGuardTest, EveryErrorEndsAtTheDelivery)
{
    EXPECT_TRUE(DeliverGuarded([] { return true; }));
    EXPECT_TRUE(shown.isEmpty());

    EXPECT_FALSE(DeliverGuarded([]() -> bool { Abort(); }));
    EXPECT_TRUE(shown.isEmpty()) << "the silent abort has shown its message already";

    EXPECT_FALSE(DeliverGuarded([]() -> bool { throw std::runtime_error("lost connection"); }));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, int(MsgPlainError));
    EXPECT_TRUE(shown[0].text.endsWith(QStringLiteral("lost connection"))) << shown[0].text.toStdString();

    // A non-zero sum would also return false, so the second message is what proves that exceeding
    // MaxCents raised an error.
    EXPECT_FALSE(DeliverGuarded([]() -> bool { return (Money::fromCents(Money::MaxCents) + Money::fromCents(1)).isZero(); }));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].text, QStringLiteral("مقدار وارد شده صحيح نيست"));

    // An int is not a std::exception, so a handler for that type alone would miss it.
    EXPECT_FALSE(DeliverGuarded([]() -> bool { throw 42; }));
    EXPECT_EQ(shown.size(), 3);
}

TEST_F(EventGuardTest, AnErrorWhileOneIsShownGoesToTheLogOnly)
{
    // Replaces the fixture's answerer; if the nested error were shown too, this lambda would call
    // itself without end.
    MessageDialog::setAnswerer([this](int kind, const QString &text, const QString &) {
        shown << Shown{kind, text};
        // A repaint under the message fails again.
        DeliverGuarded([]() -> bool { throw std::runtime_error("again"); });
        return int(MsgOk);
    });
    EXPECT_FALSE(DeliverGuarded([]() -> bool { throw std::runtime_error("first"); }));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.endsWith(QStringLiteral("first")));
}
