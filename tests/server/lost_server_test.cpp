// The server goes away while a workstation works, in the middle of a voucher
// save and of a browse, and comes back: the workstation reports it, keeps
// nothing half-saved, waits for nothing, and goes on once the server is there.
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "shell/MessageDialog.h"
#include "tests/common/CompanyFixture.h"
#include "tests/common/PrivateFirebirdServer.h"
#include "tests/data/VoucherWorkstation.h"
#include "tests/server/ServerOffice.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const QString kSaveFailed = QStringLiteral("ثبت اطلاعات با مشكل مواجه گرديد      ");
const QString kNoConnection = QStringLiteral("امكان اتصال به بانک اطلاعاتي وجود ندارد !");

class LostServer : public ::testing::Test {
protected:
    void SetUp() override { serveCompaniesThrough(server().address(), server().admin()); }
    void TearDown() override
    {
        server().start();
        serveCompaniesThrough({}, {});
    }
    PrivateFirebirdServer &server() { return PrivateFirebirdServer::shared(); }

    // Counted on a connection of its own.
    int countThroughServer(VoucherBench &b, const QString &sql, const QVariantList &params = {})
    {
        fb::Attachment db;
        db.attach(b.company.company().connectionString(), server().admin());
        return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
            return fb::queryValue(db, tr, sql, params).toInt();
        });
    }
    static bool shownStartingWith(const VoucherBench &b, const QString &text)
    {
        for (const QString &m : b.messages)
            if (m.startsWith(text))
                return true;
        return false;
    }
};

} // namespace

TEST_F(LostServer, InTheMiddleOfASaveNothingIsHalfSavedAndTheSaveGoesThroughWhenItIsBack)
{
    VoucherBench b;
    b.newVoucher(14030601);
    b.addPair("10");
    ASSERT_TRUE(b.save());

    const int code = b.newVoucher(14030501);
    b.addPair("20");
    b.addPair("30");
    // The server stops after header and rows are written, before the commit.
    b.rules().env.afterApply = [&](int) { server().stop(); };
    b.messages.clear();
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(b.save());
    b.rules().env.afterApply = nullptr;
    EXPECT_TRUE(shownStartingWith(b, kSaveFailed)) << b.messages.join('|').toStdString();
    EXPECT_EQ(b.dm().sanad_m.state(), fb::DatasetState::Edit) << "the voucher stays as typed";

    // Saving again while the server is away: the connection message at once.
    b.messages.clear();
    EXPECT_FALSE(b.save());
    EXPECT_EQ(b.messages, QStringList{kNoConnection});
    EXPECT_LT(t.elapsed(), 20000) << "nothing waits for the lost server";

    server().start();
    EXPECT_EQ(countThroughServer(b, "SELECT COUNT(*) FROM SANAD_M WHERE CODE = ?", {code}), 0) << "nothing half-saved";
    EXPECT_EQ(countThroughServer(b, "SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ?", {code}), 0);

    // The server is back: the same voucher saves, in its place among the serials.
    b.messages.clear();
    ASSERT_TRUE(b.save()) << b.messages.join('|').toStdString();
    EXPECT_EQ(remoteProtocol(b.dm().DB), "TCPv4");
    EXPECT_EQ(countThroughServer(b, "SELECT SHOM FROM SANAD_M WHERE CODE = ?", {code}), 1);
    EXPECT_EQ(countThroughServer(b, "SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ?", {code}), 4);
    expectConsistentYear(b);
}

TEST_F(LostServer, InTheMiddleOfABrowseTheCompanyReadsAgainOrClosesCleanly)
{
    VoucherBench b;
    for (int i = 0; i < 3; ++i) {
        b.newVoucher(14030601 + i);
        b.addPair("10");
        ASSERT_TRUE(b.save());
    }
    fb::Dataset &m = b.dm().sanad_m;
    ASSERT_EQ(m.recordCount(), 3);
    server().stop();
    try {
        m.refresh();
        ADD_FAILURE() << "a refresh without the server read something";
    } catch (const fb::DbError &e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.text().toStdString();
    }
    EXPECT_FALSE(b.dm().EnsureConnected()) << "the server is still away";

    server().start();
    ASSERT_TRUE(b.dm().EnsureConnected());
    m.refresh();
    EXPECT_EQ(m.recordCount(), 3);

    // Lost again: closing the company lets go of the dead connection.
    server().stop();
    EXPECT_NO_THROW(b.dm().Disconnect());
    EXPECT_FALSE(b.dm().Connected());
}
