// Voucher tools against other processes on the same company file: a process
// killed in the middle of a merge or a bulk confirm leaves every voucher as it
// was, and a swap keeps the numbering whole while another workstation saves.
// The other processes are copies of this test program running the
// VoucherToolWorker "test" below, which does nothing unless the parent passes
// it a role.
#include "tests/vouchers/VoucherToolsFixture.h"

#include "data/DataModule.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/voucher/VoucherRules.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramValues.h"
#include "shell/SilentAbort.h"
#include "tests/common/FbTestSupport.h"
#include "vouchers/VoucherConfirmation.h"
#include "vouchers/VoucherMerge.h"
#include "vouchers/VoucherSwap.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <thread>

using namespace testsupport;
using namespace Qt::StringLiterals;

namespace {

// Runs copies of the test program against the parent's company file and checks the vouchers after
// a copy was killed or has saved alongside. The parent hands over role, paths and argument in
// environment variables and follows the worker by the words it prints: READY when a tool stands
// just before its commit, STARTED when the saving loop begins. The stored state has to be read
// before a worker starts, as it is the measure afterwards. After a kill the parent runs the same
// tool itself, to show that the dead process holds nothing up.
std::unique_ptr<QProcess> startWorker(VoucherTools &t, const QString &role, const QString &argument = {})
{
    auto p = std::make_unique<QProcess>();
    p->setProgram(QCoreApplication::applicationFilePath());
    // Without the filter the copy would run the process tests as well and start workers of its
    // own.
    p->setArguments({"--gtest_filter=VoucherToolWorker.Run"});
    // An earlier test's work folder may have been the current one and be gone.
    p->setWorkingDirectory(QCoreApplication::applicationDirPath());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PEL_TOOL_ROLE", role);
    env.insert("PEL_TOOL_DB", t.files().path());
    env.insert("PEL_TOOL_TEMPLATE", t.files().templatePath());
    env.insert("PEL_TOOL_ARGUMENT", argument);
    p->setProcessEnvironment(env);
    p->start();
    // The caller owns the process. Destroying a QProcess that still runs kills it, so a test that
    // ends early leaves no worker behind.
    return p;
}

// Waits until the worker prints `word`; false when it ended or took too long.
bool waitFor(QProcess &p, const QByteArray &word, QByteArray &out)
{
    QDeadlineTimer deadline(60000);
    // Right after start() the state is Starting, not NotRunning, so the loop is entered even
    // before the program is up.
    while (!out.contains(word) && !deadline.hasExpired() && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(200);
        // Added to what came before, since a word may arrive split over two reads. The caller can
        // also show the whole text on failure.
        out += p.readAllStandardOutput();
    }
    return out.contains(word);
}

// A failed ASSERT leaves this function only, and the calling test goes on with its next line.
void killInTheMiddle(VoucherTools &t, const QString &role, const QString &argument)
{
    const QStringList headers = t.headers();
    const QStringList rows = t.voucherRows();
    std::unique_ptr<QProcess> w = startWorker(t, role, argument);
    QByteArray out;
    ASSERT_TRUE(waitFor(*w, "READY", out)) << out.toStdString() << w->readAllStandardError().toStdString();
    w->kill(); // SIGKILL, before its commit
    // kill() only sends the signal, so the end of the process is awaited before the stored
    // vouchers are compared.
    ASSERT_TRUE(w->waitForFinished(10000));
    EXPECT_EQ(t.headers(), headers);
    EXPECT_EQ(t.voucherRows(), rows);
}

} // namespace

TEST(VoucherToolsProcess, KilledMergeLeavesVouchersAsTheyWere)
{
    VoucherTools t;
    const int a = t.addPair(14030510, "10");
    const int b = t.addPair(14030510, "20");
    const int c = t.addPair(14030510, "30");
    killInTheMiddle(t, "merge", QStringLiteral("%1,%2,%3").arg(a).arg(b).arg(c));
    // The dead process's lock went with it: the merge goes through here.
    const VoucherToolOutcome out = VoucherMerge(t.env()).merge({a, b, c}, a);
    EXPECT_TRUE(out.done()) << out.message.toStdString();
    EXPECT_EQ(t.value("SELECT COUNT(*) FROM SANAD_M").toInt(), 1);
}

TEST(VoucherToolsProcess, KilledBulkConfirmLeavesVouchersAsTheyWere)
{
    VoucherTools t;
    // The dates run from 14030401 to 14030420, all before the limit 14031230, so one confirm run
    // has to take all twenty.
    for (int i = 0; i < 20; ++i)
        t.addPair(14030401 + i, "10");
    killInTheMiddle(t, "confirm", QString());
    EXPECT_EQ(t.value("SELECT COUNT(*) FROM SANAD_M WHERE ATTR = 'تائيد'").toInt(), 0);
    EXPECT_TRUE(VoucherConfirmation(t.env()).confirmUpTo(14031230, VoucherKinds{}).done());
    EXPECT_EQ(t.value("SELECT COUNT(*) FROM SANAD_M WHERE ATTR = 'تائيد'").toInt(), 20);
}

TEST(VoucherToolsProcess, SwapsWhileAnotherWorkstationSavesKeepTheNumbering)
{
    VoucherTools t;
    const int a = t.addPair(14030510, "10");
    const int b = t.addPair(14030510, "20");
    std::unique_ptr<QProcess> saver = startWorker(t, "save", "6");
    QByteArray out;
    // The swaps start only once the worker has the database open, otherwise they could all run
    // with nobody saving.
    ASSERT_TRUE(waitFor(*saver, "STARTED", out)) << out.toStdString();
    VoucherSwap swap(t.env());
    int swaps = 0;
    while (saver->state() != QProcess::NotRunning) {
        const VoucherToolOutcome r = swap.swap(a, b);
        // Both processes work on the same numbering, so a refusal that names another user is
        // allowed. Any other refusal fails the test.
        ASSERT_TRUE(r.done() || r.message.startsWith(u"کاربر دیگری"_s)) << r.message.toStdString();
        swaps += r.done() ? 1 : 0;
        // Waits up to 30 ms between swaps, which gives the saver room. It also lets QProcess
        // notice the end of the worker, as no event loop runs here to update the state.
        saver->waitForFinished(30);
    }
    out += saver->readAllStandardOutput();
    // The exit code brings the worker's own expectations, such as no failed save, into this test.
    EXPECT_EQ(saver->exitCode(), 0) << out.right(2000).toStdString();
    EXPECT_GT(swaps, 0);
    const auto serials = t.rows("SELECT SHOM, DAT FROM SANAD_M WHERE FYEAR = 1403 ORDER BY SHOM");
    // Two of the vouchers are the parent's own, so at least two more must have come from the
    // worker.
    EXPECT_GT(serials.size(), 3u) << "the other workstation saved next to nothing";
    int expected = 1, lastDate = 0;
    for (const QVariantList &r : serials) {
        ASSERT_EQ(r.value(0).toInt(), expected) << "serials 1..N without gaps or repeats";
        EXPECT_GE(r.value(1).toInt(), lastDate) << "serials in date order";
        lastDate = r.value(1).toInt();
        ++expected;
    }
    // The two vouchers hold one set of rows each, whichever way they stand.
    const QString amounts = amountText(t.value("SELECT SUMBEDH FROM SANAD_M WHERE CODE = ?", {a})) + u'/'
        + amountText(t.value("SELECT SUMBEDH FROM SANAD_M WHERE CODE = ?", {b}));
    // Each swap that went through exchanges the amounts: after three of them a holds 20 and b 10,
    // after four they are back at 10 and 20.
    EXPECT_EQ(amounts, swaps % 2 ? u"20/10"_s : u"10/20"_s);
    EXPECT_EQ(t.value("SELECT COUNT(*) FROM SANAD_D WHERE SHOM IN (?, ?)", {a, b}).toInt(), 4);
}

// ---- the worker side ----------------------------------------------------------

TEST(VoucherToolWorker, Run)
{
    const QString role = qEnvironmentVariable("PEL_TOOL_ROLE");
    if (role.isEmpty())
        GTEST_SKIP() << "started by the voucher tools process tests only";
    prepareTestEngine();
    std::unique_ptr<DataModule> dm = openAsWorkstation(qEnvironmentVariable("PEL_TOOL_DB"), qEnvironmentVariable("PEL_TOOL_TEMPLATE"));
    voucher::VoucherRules &rules = voucher::InstallVoucherRules(*dm);
    rules.env.canManage = [] { return true; };
    // Nobody sits at this process, so questions are answered Yes at once and their text goes to
    // the output the parent reads.
    MessageDialog::setAnswerer([](int, const QString &text, const QString &) {
        std::cout << "MESSAGE " << text.toStdString() << std::endl;
        return int(MsgYes);
    });
    const QString argument = qEnvironmentVariable("PEL_TOOL_ARGUMENT");
    auto stall = [] {
        // endl flushes the word. Left in the buffer of the pipe, it would not reach the parent
        // before the sleep ends.
        std::cout << "READY" << std::endl;
        // Holds the transaction open just before the commit, long enough for the parent to kill
        // the process within it.
        std::this_thread::sleep_for(std::chrono::seconds(120));
    };
    if (role == "merge") {
        std::vector<int> codes;
        for (const QString &c : argument.split(u','))
            codes.push_back(c.toInt());
        VoucherMerge merge(rules.env);
        merge.beforeCommit = stall;
        merge.merge(codes, codes.front());
    } else if (role == "confirm") {
        VoucherConfirmation confirmation(rules.env);
        confirmation.beforeCommit = stall;
        confirmation.confirmUpTo(14031230, VoucherKinds{});
    } else if (role == "save") {
        WorkingDate = 14030510;
        // The fixed seed gives the same sequence of dates on every run.
        QRandomGenerator rnd(7);
        fb::Dataset &m = dm->sanad_m;
        fb::Dataset &d = dm->sanad_d;
        std::cout << "STARTED" << std::endl;
        QDeadlineTimer deadline(std::chrono::seconds(argument.toInt()));
        int failures = 0;
        while (!deadline.hasExpired()) {
            m.append();
            // bounded(0, 10) gives 0 to 9, so the dates run from 14030505 to 14030514, on both
            // sides of the swapped vouchers' 14030510. A save before that date moves their
            // serials.
            m.setValue("DAT", 14030505 + rnd.bounded(0, 10));
            for (const char *side : {"D", "C"}) {
                d.append();
                d.setValue("KCOD", side[0] == 'D' ? 1101 : 1102);
                d.setValue("MCOD", 1);
                if (side[0] == 'D')
                    rules.rows.setDebitText("3");
                else
                    rules.rows.setCreditText("3");
                d.post();
            }
            try {
                m.post();
            } catch (const SilentAbort &) {
            }
            if (m.state() != fb::DatasetState::Browse) {
                ++failures;
                dm->snd_ms.Tag = -1;
                // Gives up the unsaved voucher, so that the next round can append a new one.
                m.cancel();
                dm->snd_ms.Tag = 0;
            }
        }
        EXPECT_EQ(failures, 0);
    }
    // The answerer belongs to the whole program, not to this test, so it is taken off again.
    MessageDialog::setAnswerer(nullptr);
}
