// The voucher window on a company served by the tests' Firebird server, the
// server gone at the moment of the save: the bookkeeper is told in Persian,
// the voucher stays as typed, and the same keys save it once the server is back.
#include "tests/common/PrivateFirebirdServer.h"
#include "tests/vouchers/VoucherKeyboardFixture.h"

namespace {

class ServedVoucherWindow : public VoucherKeyboardTest {
protected:
    void SetUp() override
    {
        testsupport::serveCompaniesThrough(server().address(), server().admin());
        VoucherKeyboardTest::SetUp();
    }
    void TearDown() override
    {
        server().start();
        VoucherKeyboardTest::TearDown();
        testsupport::serveCompaniesThrough({}, {});
    }
    static testsupport::PrivateFirebirdServer &server() { return testsupport::PrivateFirebirdServer::shared(); }
};

bool anyLatinLetter(const QStringList &texts)
{
    for (const QString &t : texts)
        for (const QChar c : t)
            if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
                return true;
    return false;
}

} // namespace

TEST_F(ServedVoucherWindow, ASaveCutOffByTheLostServerIsToldInPersianAndKeepsTheRows)
{
    typeTwoRows();
    const qint64 code = dm().sanad_m.asInt("CODE");
    messages.clear();
    server().stop();
    key(Qt::Key_W, Qt::ControlModifier);
    ASSERT_FALSE(messages.isEmpty()) << "the failure is told";
    EXPECT_FALSE(anyLatinLetter(messages)) << messages.join('|').toStdString();
    EXPECT_NE(dm().sanad_m.state(), fb::DatasetState::Browse) << "the voucher stays as typed";
    EXPECT_EQ(dm().sanad_m.asInt("CODE"), code);
    ASSERT_EQ(dm().sanad_d.recordCount(), 2);
    EXPECT_EQ(w->rowsGrid->sourceModel()->rowCount(), 2);

    // The server back: the same keys save the voucher, whole.
    server().start();
    messages.clear();
    if (QApplication::focusWidget() == nullptr)
        w->rowsGrid->view()->setFocus();
    key(Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse) << messages.join('|').toStdString();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ?"_s, {dm().sanad_m.asInt("CODE")}), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SANAD_M"_s), 1);
}
