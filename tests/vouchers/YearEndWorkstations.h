#pragma once
// Two workstations issuing the same year-end voucher of one company at once:
// the test's own data module, and a copy of the test program started as a
// worker (its test YearEndWorkstation.Issue, which does nothing unless the
// parent gives it a database). The worker issues the voucher and saves it,
// stopping inside the save after the header and rows are written and before
// the commit: it prints "APPLIED <code>", waits there the time it was given
// (or until it is killed) and, when it gets to finish, prints
// "DONE <1 saved | 0 not> <its messages>".
#include "bench/YearEndCompany.h"
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Engine.h"
#include "data/session/InstallSettings.h"
#include "data/voucher/AmountField.h"
#include "data/voucher/VoucherRules.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramValues.h"
#include "shell/SilentAbort.h"
#include "tests/common/FbTestSupport.h"
#include "tests/common/MessageLog.h"
#include "vouchers/ClosingVoucher.h"
#include "vouchers/OpeningVoucher.h"
#include "vouchers/TemporaryClosingVoucher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <chrono>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

namespace yearendtest {

enum class YearEndVoucher { TemporaryClosing, Closing, Opening, Comprehensive };

inline const char *nameOf(YearEndVoucher v)
{
    switch (v) {
    case YearEndVoucher::TemporaryClosing: return "temporary";
    case YearEndVoucher::Closing: return "closing";
    case YearEndVoucher::Opening: return "opening";
    case YearEndVoucher::Comprehensive: return "comprehensive";
    }
    return "";
}

// The year a voucher is issued in: the opening voucher opens 1404, the others close 1403.
inline int yearOf(YearEndVoucher v) { return v == YearEndVoucher::Opening ? 1404 : 1403; }

// Saves the voucher pending in the data module's voucher tables; true when stored.
inline bool savePending(DataModule &dm)
{
    try {
        dm.sanad_m.post();
    } catch (const SilentAbort &) {
        // The save ends with the silent abort also when it succeeded.
    }
    return dm.sanad_m.state() == fb::DatasetState::Browse;
}

// Completes the pending temporary-closing voucher with the counter row on
// profit and loss, as the user does, and saves it; true when stored.
inline bool completeWithProfitAndLossAndSave(DataModule &dm)
{
    voucher::VoucherRules &rules = voucher::InstallVoucherRules(dm);
    fb::Dataset &m = dm.sanad_m;
    const Money diff = voucher::amountOf(m, "SUMBEDH") - voucher::amountOf(m, "SUMBEST");
    fb::Dataset &d = dm.sanad_d;
    d.append();
    d.setValue("KCOD", bench::kProfitAndLoss);
    d.setValue("MCOD", 1);
    if (diff > Money())
        rules.rows.setCreditText(diff.toEditText());
    else
        rules.rows.setDebitText((-diff).toEditText());
    d.post();
    return savePending(dm);
}

// The comprehensive report's closing voucher lives with the reports: a test
// program that links them sets this (issues the voucher, leaves it pending).
inline std::function<bool(DataModule &)> &comprehensiveIssuer()
{
    static std::function<bool(DataModule &)> issuer;
    return issuer;
}

// Issues the voucher on `dm` (logged into yearOf(v)) and saves it; true when stored.
inline bool issueAndSave(DataModule &dm, YearEndVoucher v)
{
    switch (v) {
    case YearEndVoucher::TemporaryClosing:
        return yearend::TemporaryClosingVoucher(dm).issue(14031229, QStringLiteral("بستن"))
                   == yearend::TemporaryClosingVoucher::Outcome::Issued
            && completeWithProfitAndLossAndSave(dm);
    case YearEndVoucher::Closing:
        return yearend::ClosingVoucher(dm).issue(14031229, QStringLiteral("نقل به اختتاميه"), true)
            == yearend::ClosingVoucher::Outcome::Saved;
    case YearEndVoucher::Opening:
        return yearend::OpeningVoucher(dm).issue(14040101, QStringLiteral("1403"), QStringLiteral("نقل از افتتاحيه"))
            == yearend::OpeningVoucher::Outcome::Saved;
    case YearEndVoucher::Comprehensive:
        return comprehensiveIssuer() && comprehensiveIssuer()(dm) && savePending(dm);
    }
    return false;
}

// The parent side: a worker that issues `v` on the company at `connection`
// and waits `holdMs` inside its save (0: until it is killed). `workDir`: the
// working folder whose installation settings sign it in to a server.
class YearEndWorkstation {
public:
    YearEndWorkstation(YearEndVoucher v, const QString &connection, const QString &templatePath, int holdMs,
                       const QString &workDir = {})
    {
        m_process.setProgram(QCoreApplication::applicationFilePath());
        m_process.setArguments({"--gtest_filter=YearEndWorkstation.Issue"});
        // An earlier test of this process may have left it in a folder that is gone.
        m_process.setWorkingDirectory(QCoreApplication::applicationDirPath());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PEL_YEAREND_WORKER_DB", connection);
        env.insert("PEL_YEAREND_WORKER_TEMPLATE", templatePath);
        env.insert("PEL_YEAREND_WORKER_VOUCHER", QString::fromLatin1(nameOf(v)));
        env.insert("PEL_YEAREND_WORKER_HOLD_MS", QString::number(holdMs > 0 ? holdMs : 120000));
        if (!workDir.isEmpty())
            env.insert("PEL_WORK_DIR", workDir);
        m_process.setProcessEnvironment(env);
        m_process.start();
    }
    ~YearEndWorkstation()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    // The CODE of the voucher the worker is saving, once it is inside its save (0: it never got there).
    qint64 waitInsideTheSave(int timeoutMs = 90000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!m_out.contains("APPLIED ") && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(200);
            m_out += m_process.readAllStandardOutput();
        }
        m_out += m_process.readAllStandardOutput();
        if (!m_out.contains("APPLIED "))
            return 0;
        return m_out.mid(m_out.indexOf("APPLIED ") + 8).split('\n').front().trimmed().toLongLong();
    }
    // SIGKILL, wherever it is.
    bool kill()
    {
        m_process.kill();
        return m_process.waitForFinished(10000);
    }
    // Its "DONE" line once it has finished (empty when it did not).
    QString finish(int timeoutMs = 60000)
    {
        m_process.waitForFinished(timeoutMs);
        m_out += m_process.readAllStandardOutput();
        const int at = int(m_out.indexOf("DONE "));
        return at < 0 ? QString() : QString::fromUtf8(m_out.mid(at).split('\n').front());
    }
    QString output() const { return QString::fromUtf8(m_out) + QString::fromUtf8(m_process.readAllStandardError()); }

private:
    mutable QProcess m_process;
    QByteArray m_out;
};

// The worker side (the body of YearEndWorkstation.Issue); false when the
// process was not started as a worker.
inline bool runYearEndWorker()
{
    const QString connection = qEnvironmentVariable("PEL_YEAREND_WORKER_DB");
    if (connection.isEmpty())
        return false;
    YearEndVoucher v = YearEndVoucher::Closing;
    for (YearEndVoucher each : {YearEndVoucher::TemporaryClosing, YearEndVoucher::Closing, YearEndVoucher::Opening,
                                YearEndVoucher::Comprehensive})
        if (qEnvironmentVariable("PEL_YEAREND_WORKER_VOUCHER") == QLatin1String(nameOf(each)))
            v = each;
    const int holdMs = qEnvironmentVariableIntValue("PEL_YEAREND_WORKER_HOLD_MS");
    testsupport::prepareTestEngine();
    DataModule dm;
    dm.TemplatePath = qEnvironmentVariable("PEL_YEAREND_WORKER_TEMPLATE");
    if (!fb::ConnectionTarget::parse(connection).isEmbedded())
        dm.Credentials = InstallSettings::DatabaseAdmin();
    dm.Connect(connection);
    const QString year = QString::number(yearOf(v));
    Session() = SessionIdentity();
    Session().Label_Year = year;
    Session().Label_Code = QStringLiteral("5");
    if (!dm.openWorkingTables())
        throw std::runtime_error("the company's tables did not open");
    dm.makeYearCurrent(year);
    WorkingDate = yearOf(v) * 10000 + (v == YearEndVoucher::Opening ? 101 : 1229);
    BcodLevelActive = true;
    TcodLevelActive = true;
    voucher::VoucherRules &rules = voucher::InstallVoucherRules(dm);
    rules.env.currentUser = [] { return 5; };
    rules.env.afterApply = [holdMs](int code) {
        std::cout << "APPLIED " << code << std::endl;
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    };
    QStringList messages;
    std::deque<int> answers;
    testsupport::answerFromQueue(messages, answers);
    const bool saved = issueAndSave(dm, v);
    std::cout << "DONE " << (saved ? 1 : 0) << " " << messages.join('|').toStdString() << std::endl;
    MessageDialog::setAnswerer(nullptr);
    return true;
}

} // namespace yearendtest
