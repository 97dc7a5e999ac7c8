// Restores run in a program of their own, as the administrator's program does:
// its standard input a pipe that stays open (a program started by another
// program), closed, or a terminal (a program started from one). A bad backup is refused with
// its Persian cause within seconds either way; a restore stopped by Cancel
// or by SIGTERM ends at once; the company stays row for row as it was and
// nothing of the restore is left in Data/.
#include "data/admin/CompanyBackup.h"
#include "data/admin/CompanyRestore.h"
#include "data/admin/RestoreCheck.h"
#include "data/fb/Attachment.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramValues.h"
#include "shell/TerminationSignal.h"
#include "tests/common/FbTestSupport.h"
#include "tests/common/MessageLog.h"
#include "tests/common/TestSupport.h"
#include "tests/data/AdminTestSupport.h"
#include "tests/data/ServiceTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>

using namespace testsupport;

namespace {

const QString kRefused = QStringLiteral("بازيابي پشتيبان با مشكل مواجه شد\n");
const QString kStopped = QStringLiteral("عمليات بازيابي پشتيبان متوقف شد");

// What a restoring program said, in order, and how it ended.
struct ChildRun {
    QStringList messages; // texts of the messages shown (questions too)
    QList<double> progress;
    bool outcomeSeen = false, ok = false, cancelled = false;
    bool finished = false; // ended by itself within the time allowed
    qint64 ms = 0;
    QString output;
};

// What the restoring program's standard input is.
enum class Input {
    OpenPipe,  // a pipe this side keeps open until the program ended
    Closed,    // the null device
    Terminal,  // a terminal of its own (through script(1)), which is also its controlling one
};

const char *nameOf(Input input)
{
    switch (input) {
    case Input::OpenPipe: return "an open pipe";
    case Input::Closed: return "closed";
    case Input::Terminal: return "a terminal";
    }
    return "";
}

QString scriptProgram() { return QStandardPaths::findExecutable(QStringLiteral("script")); }

// Runs RestoreChild.Run in a copy of this test program on `file`, the company
// folders being `work`'s, its standard input `input`. `onProgress` sees each
// rise of the progress and may act on the program.
ChildRun runRestoreChild(const QString &work, const QString &file, Input input, const QString &cancelAt = {},
                         const std::function<void(QProcess &, double)> &onProgress = {})
{
    QProcess p;
    const QString self = QCoreApplication::applicationFilePath();
    if (input == Input::Terminal) {
        // script runs the command through a shell: the path is quoted.
        p.setProgram(scriptProgram());
        p.setArguments({QStringLiteral("-qec"),
                        u'\'' + QString(self).replace(u'\'', QStringLiteral("'\\''")) + QStringLiteral("' --gtest_filter=RestoreChild.Run"),
                        QStringLiteral("/dev/null")});
    } else {
        p.setProgram(self);
        p.setArguments({QStringLiteral("--gtest_filter=RestoreChild.Run")});
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PEL_RESTORE_WORK"), work);
    env.insert(QStringLiteral("PEL_RESTORE_FILE"), file);
    if (!cancelAt.isEmpty())
        env.insert(QStringLiteral("PEL_RESTORE_CANCEL_AT"), cancelAt);
    p.setProcessEnvironment(env);
    if (input == Input::Closed)
        p.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    p.start();
    ChildRun r;
    if (!p.waitForStarted(10000))
        return r;
    QByteArray pending;
    auto take = [&] {
        pending += p.readAllStandardOutput();
        for (int nl; (nl = pending.indexOf('\n')) >= 0;) {
            const QString line = QString::fromUtf8(pending.left(nl)).remove(u'\r');
            pending.remove(0, nl + 1);
            r.output += line + u'\n';
            if (line.startsWith(QLatin1String("MESSAGE "))) {
                r.messages << line.mid(8).replace(QStringLiteral(" | "), QStringLiteral("\n"));
            } else if (line.startsWith(QLatin1String("PROGRESS "))) {
                r.progress << line.mid(9).toDouble();
                if (onProgress)
                    onProgress(p, r.progress.last());
            } else if (line.startsWith(QLatin1String("OUTCOME "))) {
                const QStringList parts = line.split(u' ');
                r.outcomeSeen = true;
                r.ok = parts.value(1) == QLatin1String("1");
                r.cancelled = parts.value(2) == QLatin1String("1");
            }
        }
    };
    while (p.state() != QProcess::NotRunning && timer.elapsed() < 60000) {
        p.waitForReadyRead(100);
        take();
    }
    r.finished = p.state() == QProcess::NotRunning;
    if (!r.finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    take();
    r.ms = timer.elapsed();
    r.output += QString::fromUtf8(p.readAllStandardError()).right(3000);
    return r;
}

// Every entry of a folder and below, hidden ones too, relative to it.
QStringList everythingIn(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

// The entries of `folder` and below that others than their owner can open.
QStringList openToOthers(const QString &folder)
{
    QStringList open;
    for (const QString &e : everythingIn(folder)) {
        struct stat st {};
        if (::stat(QFile::encodeName(folder + u'/' + e).constData(), &st) == 0 && (st.st_mode & 077) != 0)
            open << QStringLiteral("%1 %2").arg(e).arg(st.st_mode & 07777, 0, 8);
    }
    return open;
}

BackupOutcome backUp(const AdminContext &ctx, const QString &folder, bool volumes)
{
    BackupRequest br;
    br.database = ctx.databaseFile(QStringLiteral("ACME"));
    br.shortName = QStringLiteral("ACME");
    br.targetFolder = folder;
    br.volumes = volumes;
    br.volumeLimit = 40000;
    return CompanyBackup(ctx).run(br);
}

} // namespace

// The restoring program: the company folders and the chosen file come from
// the environment; every message is printed and answered Yes (No to "the
// volume is missing, go on?"); Cancel is pressed once the progress reaches
// PEL_RESTORE_CANCEL_AT; SIGTERM ends the program as the desktop's logout does.
TEST(RestoreChild, Run)
{
    const QString work = qEnvironmentVariable("PEL_RESTORE_WORK");
    if (work.isEmpty())
        GTEST_SKIP() << "started by the restore process tests only";
    prepareTestEngine();
    ASSERT_TRUE(TerminationSignal::install());
    AdminContext ctx;
    ctx.workDir = work;
    ctx.dataDir = work + QStringLiteral("/Data");
    ctx.programDir = buildDir() + QStringLiteral("/app");
    ctx.workingDate = 14030512;
    auto say = [](const QString &line) { std::cout << line.toStdString() << std::endl; };
    MessageDialog::setAnswerer([&](int kind, const QString &text, const QString &) {
        say(QStringLiteral("MESSAGE ") + QString(text).replace(u'\n', QStringLiteral(" | ")));
        const bool question = kind == MsgWarningAsk || kind == MsgConfirmAsk;
        return question && text.contains(QStringLiteral("وجود ندارد")) ? int(MsgNo) : int(MsgYes);
    });
    const double cancelAt = qEnvironmentVariable("PEL_RESTORE_CANCEL_AT").toDouble();
    double reached = 0;
    CompanyRestore restore(ctx);
    restore.onProgress = [&](double f) {
        reached = std::max(reached, f);
        say(QStringLiteral("PROGRESS %1").arg(f));
    };
    ProcessCancelled = false;
    restore.cancelRequested = [&] { return ProcessCancelled || (cancelAt > 0 && reached >= cancelAt); };
    const RestoreOutcome out =
        restore.run({qEnvironmentVariable("PEL_RESTORE_FILE"), false, false, QStringLiteral("pw")});
    say(QStringLiteral("OUTCOME %1 %2").arg(int(out.ok)).arg(int(out.cancelled)));
}

TEST(RestoreInItsOwnProgram, BadBackupsAreRefusedWithinSecondsWhateverTheStandardInputIs)
{
    AdminFolders f;
    MessageLog quiet(MsgYes);
    addCompany(f.ctx, QStringLiteral("ACME"), QStringLiteral("الف"), 200, QStringLiteral("pw"));
    const QString db = f.ctx.databaseFile(QStringLiteral("ACME"));
    const BackupOutcome good = backUp(f.ctx, f.folder(QStringLiteral("good")), false);
    ASSERT_TRUE(good.ok);
    const BackupOutcome disks = backUp(f.ctx, f.folder(QStringLiteral("disks")), true);
    ASSERT_TRUE(disks.ok);
    ASSERT_GE(disks.files.size(), 3);
    changeCompanyRow(db);
    const auto rowsBefore = dumpTables(db);
    const QByteArray backup = readFileBytes(good.files[0]);

    const QByteArray otherProgram = anotherProgramsBackup(f.folder(QStringLiteral("other")));
    QByteArray newer = backup;
    newer[3] = char(11); // the format version a newer engine writes
    auto copySet = [&](const QString &d, int cut, bool withoutLast) {
        for (int i = 0; i < disks.files.size(); ++i) {
            if (withoutLast && i + 1 == disks.files.size())
                break;
            const QByteArray bytes = readFileBytes(disks.files[i]);
            writeFileBytes(d + "/" + QFileInfo(disks.files[i]).fileName(), i == cut ? bytes.left(bytes.size() / 2) : bytes);
        }
        return d + "/ACME.g01";
    };
    auto single = [](const QByteArray &bytes) {
        return [bytes](const QString &d) {
            writeFileBytes(d + "/ACME.g01", bytes);
            return d + "/ACME.g01";
        };
    };
    struct Case {
        const char *name;
        std::function<QString(const QString &folder)> make;
        QString told; // the last message
    };
    const QList<Case> cases = {
        {"cut to half", single(backup.left(backup.size() / 2)), kRefused + RestoreCheck::incompleteText()},
        {"cut to 90%", single(backup.left(backup.size() * 9 / 10)), kRefused + RestoreCheck::incompleteText()},
        {"the second volume cut", [&](const QString &d) { return copySet(d, 1, false); },
         kRefused + RestoreCheck::incompleteText()},
        {"the last volume cut", [&](const QString &d) { return copySet(d, int(disks.files.size()) - 1, false); },
         kRefused + RestoreCheck::incompleteText()},
        // Told by the question about the missing volume, answered No.
        {"the last volume missing", [&](const QString &d) { return copySet(d, -1, true); }, QString()},
        {"garbage", single(QByteArray("a note, not a backup\n").repeated(300)), kRefused + RestoreCheck::notABackupText()},
        {"another program's backup", single(otherProgram), kRefused + RestoreCheck::foreignBackupText()},
        {"written by a newer engine", single(newer), kRefused + RestoreCheck::newerVersionText()},
    };
    QList<Input> inputs{Input::OpenPipe, Input::Closed};
    if (!scriptProgram().isEmpty())
        inputs << Input::Terminal;
    else
        std::printf("script(1) is not installed: the restores from a terminal are not tried\n");
    int n = 0;
    for (const Input input : inputs) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", standard input " + nameOf(input));
            const QString folder = f.folder(QStringLiteral("bad%1").arg(++n));
            const QString chosen = c.make(folder);
            const ChildRun r = runRestoreChild(f.ctx.workDir, chosen, input);
            std::printf("[ measured ] %s, standard input %s: refused in %lld ms\n", c.name, nameOf(input),
                        (long long)r.ms);
            ASSERT_TRUE(r.finished) << "the restore did not end:\n" << r.output.toStdString();
            EXPECT_LT(r.ms, 20000);
            ASSERT_TRUE(r.outcomeSeen) << r.output.toStdString();
            EXPECT_FALSE(r.ok);
            ASSERT_FALSE(r.messages.isEmpty()) << r.output.toStdString();
            if (c.told.isEmpty())
                EXPECT_TRUE(r.messages.last().startsWith(QStringLiteral("فايل ") + folder + QStringLiteral("/ACME.g")))
                    << r.messages.last().toStdString();
            else
                EXPECT_EQ(r.messages.last(), c.told) << r.output.toStdString();
            // Nothing was asked about replacing the company before the refusal.
            EXPECT_EQ(r.messages.size(), 1) << r.output.toStdString();
            // The bar shows nothing done behind the refusal.
            EXPECT_TRUE(r.progress.isEmpty() || r.progress.last() == 0.0) << r.output.toStdString();
            EXPECT_EQ(everythingIn(f.ctx.dataDir), QStringList{"ACME.gdb"});
            EXPECT_EQ(dumpTables(db), rowsBefore);
        }
    }
}

// A restore long enough to be stopped half-way: Cancel, then SIGTERM, each
// while the engine is restoring, with the program's standard input an open
// pipe; then SIGKILL, whose leftover the next restore removes.
TEST(RestoreInItsOwnProgram, CancelOrSigtermHalfWayEndAtOnceAndLeaveNothingAKillIsTidiedNextTime)
{
    AdminFolders f;
    MessageLog quiet(MsgYes);
    addCompany(f.ctx, QStringLiteral("ACME"), QStringLiteral("الف"), 50, QStringLiteral("pw"));
    const QString db = f.ctx.databaseFile(QStringLiteral("ACME"));
    {
        fb::Attachment a;
        a.attach(db);
        fillTestTable(a, 300000);
    }
    const BackupOutcome good = backUp(f.ctx, f.folder(QStringLiteral("good")), false);
    ASSERT_TRUE(good.ok);
    changeCompanyRow(db);
    const auto rowsBefore = dumpTables(db);

    {
        SCOPED_TRACE("Cancel");
        QElapsedTimer sinceCancel;
        const ChildRun r = runRestoreChild(f.ctx.workDir, good.files[0], Input::OpenPipe, QStringLiteral("0.2"),
                                           [&](QProcess &, double fraction) {
                                               if (fraction >= 0.2 && !sinceCancel.isValid())
                                                   sinceCancel.start();
                                           });
        ASSERT_TRUE(sinceCancel.isValid()) << r.output.toStdString();
        std::printf("[ measured ] restore cancelled at 20%%: program ended %lld ms after it\n",
                    (long long)sinceCancel.elapsed());
        ASSERT_TRUE(r.finished) << r.output.toStdString();
        ASSERT_TRUE(r.outcomeSeen) << r.output.toStdString();
        EXPECT_TRUE(r.cancelled);
        EXPECT_EQ(r.messages, QStringList{kStopped});
        EXPECT_EQ(everythingIn(f.ctx.dataDir), QStringList{"ACME.gdb"});
        EXPECT_EQ(dumpTables(db), rowsBefore);
    }
    {
        SCOPED_TRACE("SIGTERM");
        QStringList openWhileRestoring, restoringWhileRestoring;
        QElapsedTimer sinceSignal;
        const ChildRun r = runRestoreChild(f.ctx.workDir, good.files[0], Input::OpenPipe, {}, [&](QProcess &p, double fraction) {
            if (fraction >= 0.2 && !sinceSignal.isValid()) {
                openWhileRestoring = openToOthers(f.ctx.dataDir);
                restoringWhileRestoring = everythingIn(f.ctx.dataDir);
                sinceSignal.start();
                ::kill(pid_t(p.processId()), SIGTERM);
            }
        });
        ASSERT_TRUE(sinceSignal.isValid()) << "the restore ended before it was half-way:\n" << r.output.toStdString();
        EXPECT_EQ(restoringWhileRestoring.size(), 3) << restoringWhileRestoring.join(u' ').toStdString();
        std::printf("[ measured ] SIGTERM half-way through a restore: program ended %lld ms after it\n",
                    (long long)sinceSignal.elapsed());
        ASSERT_TRUE(r.finished) << r.output.toStdString();
        // It ended by its own ending, not by the last resort of the signal's deadline.
        ASSERT_TRUE(r.outcomeSeen) << r.output.toStdString();
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.cancelled);
        // The half-made database (the company's, its folder, the new file) was out of others' reach.
        EXPECT_EQ(openWhileRestoring, QStringList());
        EXPECT_EQ(everythingIn(f.ctx.dataDir), QStringList{"ACME.gdb"});
        EXPECT_EQ(dumpTables(db), rowsBefore);
    }
    {
        SCOPED_TRACE("SIGKILL");
        // Nothing runs at a kill: the private folder stays, out of others' reach,
        // until the next restore finds its program gone and removes it.
        bool killed = false;
        const ChildRun r = runRestoreChild(f.ctx.workDir, good.files[0], Input::OpenPipe, {}, [&](QProcess &p, double fraction) {
            if (fraction >= 0.2 && !killed) {
                killed = true;
                ::kill(pid_t(p.processId()), SIGKILL);
            }
        });
        ASSERT_TRUE(killed) << r.output.toStdString();
        ASSERT_TRUE(r.finished);
        EXPECT_FALSE(r.outcomeSeen);
        EXPECT_EQ(openToOthers(f.ctx.dataDir), QStringList());
        EXPECT_EQ(dumpTables(db), rowsBefore);
        const QString garbage = f.folder(QStringLiteral("garbage")) + QStringLiteral("/ACME.g01");
        ASSERT_TRUE(writeFileBytes(garbage, QByteArray("not a backup\n").repeated(100)));
        CompanyRestore(f.ctx).run({garbage, false, false, QStringLiteral("pw")});
        EXPECT_EQ(everythingIn(f.ctx.dataDir), QStringList{"ACME.gdb"});
        EXPECT_EQ(dumpTables(db), rowsBefore);
    }
}
