// A logout or shutdown sends SIGTERM: the program ends within a few seconds,
// keeps the voucher being typed in its recovery file and leaves the database
// as it was. The tests start processes and signal them: the real program,
// and a copy of this test program (TerminationWorker below, which does
// nothing unless it is given a company) with a voucher being typed.
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/session/DatabaseRegistry.h"
#include "data/voucher/VoucherRules.h"
#include "shell/AppPaths.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/NavigableDataset.h"
#include "shell/PelGrid.h"
#include "shell/ProgramValues.h"
#include "shell/ShellHooks.h"
#include "shell/SilentAbort.h"
#include "mainwindow/Startup.h"
#include "shell/TerminationSignal.h"
#include "shell/WindowFactories.h"
#include "tests/common/CompanyFixture.h"
#include "tests/common/FbTestSupport.h"
#include "tests/common/KeyboardDriver.h"
#include "tests/common/MessageLog.h"
#include "tests/common/TestSupport.h"
#include "vouchers/ProgramParts.h"
#include "vouchers/VoucherRowFile.h"
#include "vouchers/VoucherWindow.h"

#include "accounts/AccountPickerWindow.h"
#include "data/fb/Queries.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>
#include <iostream>
#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// What the worker has typed into row 2's description when the signal comes.
constexpr const char *OpenCellText = "بابت کرایه";

// Waits for a line starting with `marker` on the process's output.
QByteArray waitForOutput(QProcess &p, const QByteArray &marker, int ms)
{
    QByteArray out;
    QDeadlineTimer deadline(ms);
    while (!out.contains(marker) && !deadline.hasExpired() && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput();
    }
    return out;
}

// Sends `signal` (SIGTERM unless told) and gives the process 5 s; the
// milliseconds it took, -1 when it did not end.
qint64 terminateAndTime(QProcess &p, int signal = SIGTERM)
{
    QElapsedTimer t;
    t.start();
    ::kill(pid_t(p.processId()), signal);
    if (!p.waitForFinished(5000))
        return -1;
    return t.elapsed();
}

void ensureGone(QProcess &p)
{
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
}

QString programFile() { return testsupport::buildDir() + u"/app/pelmaraan"_s; }

// Waits until the process catches `signal` (its handler is installed), as /proc tells.
bool waitUntilCatching(QProcess &p, int signal, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired() && p.state() == QProcess::Running) {
        QFile status(u"/proc/%1/status"_s.arg(p.processId()));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("SigCgt:") && (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (signal - 1))))
                    return true;
        }
        QTest::qWait(50);
    }
    return false;
}

// Waits until the process has `file` open (the login connected the company).
bool waitUntilOpen(QProcess &p, const QString &file, int ms)
{
    const QString wanted = QFileInfo(file).canonicalFilePath();
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired() && p.state() == QProcess::Running) {
        const QDir fds(u"/proc/%1/fd"_s.arg(p.processId()));
        for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget() == wanted)
                return true;
        QTest::qWait(50);
    }
    return false;
}

} // namespace

// Starts the program over `workDir`, waits until it catches `signal`, sends
// it and expects a clean end within 5 s.
static void endsOnSignal(int signal, const QString &workDir, const QString &companyFile = {})
{
    QProcess program;
    program.setProgram(programFile());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"PEL_WORK_DIR"_s, workDir);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    program.setProcessEnvironment(env);
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));
    if (!waitUntilCatching(program, signal, 60000)) {
        ensureGone(program);
        FAIL() << "the program never caught signal " << signal << ": " << program.readAllStandardError().toStdString();
    }
    if (!companyFile.isEmpty() && !waitUntilOpen(program, companyFile, 60000)) {
        ensureGone(program);
        FAIL() << "the login never opened the company: " << program.readAllStandardError().toStdString();
    }
    QTest::qWait(300); // into its message loop
    const qint64 took = terminateAndTime(program, signal);
    std::cout << "ended " << took << " ms after signal " << signal << std::endl;
    ensureGone(program);
    EXPECT_GE(took, 0) << "still running 5 s after signal " << signal;
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

// The company of `workDir`'s list that the login opens at once (its default):
// a copy of the template in Data/ACME.gdb; its path.
static QString makeDefaultCompany(const QString &workDir)
{
    const QString file = workDir + u"/Data/ACME.gdb"_s;
    if (!QDir().mkpath(workDir + u"/Data"_s) || !QFile::copy(testsupport::templateFile(), file))
        return {};
    DatabaseRegistry list;
    list.load(workDir + u"/Databases.xml"_s);
    RegistryRow row;
    row.SNam = u"ACME"_s;
    row.SLabel = u"شرکت آزمایش"_s;
    row.Defa = u"*"_s;
    list.append(row);
    return list.save() ? file : QString();
}

// The real program, started as a user starts it: once with no company (the
// main window alone), once with one in its Data folder (the login window
// open over it, the company connected); ended by a logout's SIGTERM and by
// Ctrl+C in the terminal that started it.
TEST(TerminationSignal, TheProgramEndsOnSigtermOrSigintWithOrWithoutTheLoginOpen)
{
    if (!QFileInfo(programFile()).isExecutable())
        GTEST_SKIP() << "the program is not built";
    for (const int signal : {SIGTERM, SIGINT}) {
        for (const bool withCompany : {false, true}) {
            SCOPED_TRACE(std::string(signal == SIGTERM ? "SIGTERM, " : "SIGINT, ")
                         + (withCompany ? "login open over a company" : "no company"));
            QTemporaryDir work;
            const QString companyFile = withCompany ? makeDefaultCompany(work.path()) : QString();
            ASSERT_EQ(companyFile.isEmpty(), !withCompany);
            endsOnSignal(signal, work.path(), companyFile);
        }
    }
}

// The display goes away under the running program (the X server killed, a
// desktop session gone before its SIGTERM comes): the program lets the
// company go and ends within a few seconds, instead of spinning in the
// engine's shutdown with the company still attached.
TEST(TerminationSignal, TheProgramEndsWhenItsDisplayIsLost)
{
    if (!QFileInfo(programFile()).isExecutable())
        GTEST_SKIP() << "the program is not built";
    const QString xvfbFile = QStandardPaths::findExecutable(u"Xvfb"_s);
    if (xvfbFile.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    QTemporaryDir work;
    const QString companyFile = makeDefaultCompany(work.path());
    ASSERT_FALSE(companyFile.isEmpty());

    // A private display: Xvfb picks a free number and writes it to the pipe.
    QProcess xvfb;
    xvfb.setProgram(xvfbFile);
    xvfb.setArguments({u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x800x24"_s, u"-nolisten"_s, u"tcp"_s});
    xvfb.start();
    ASSERT_TRUE(xvfb.waitForStarted(10000));
    const QByteArray display = waitForOutput(xvfb, "\n", 20000).trimmed();
    if (display.isEmpty()) {
        ensureGone(xvfb);
        FAIL() << "Xvfb gave no display: " << xvfb.readAllStandardError().toStdString();
    }

    QProcess program;
    program.setProgram(programFile());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"PEL_WORK_DIR"_s, work.path());
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"DISPLAY"_s, u":"_s + QString::fromLatin1(display));
    env.remove(u"WAYLAND_DISPLAY"_s);
    program.setProcessEnvironment(env);
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));
    if (!waitUntilOpen(program, companyFile, 60000)) {
        ensureGone(program);
        ensureGone(xvfb);
        FAIL() << "the login never opened the company: " << program.readAllStandardError().toStdString();
    }
    QTest::qWait(500); // into its message loop

    QElapsedTimer t;
    t.start();
    ::kill(pid_t(xvfb.processId()), SIGKILL);
    xvfb.waitForFinished(5000);
    const bool ended = program.waitForFinished(8000);
    std::cout << "ended " << t.elapsed() << " ms after the display went" << std::endl;
    const QByteArray errors = program.readAllStandardError();
    ensureGone(program);
    ASSERT_TRUE(ended) << "still running 8 s after the display went: " << errors.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(program.exitCode(), 1) << errors.toStdString(); // as Xlib and Qt end it
    // The company was let go before the process ended, not left to the exit handlers.
    EXPECT_TRUE(errors.contains("display lost: the work is kept and the company let go")) << errors.toStdString();

    // The company opens cleanly, and nobody else is attached to it.
    testsupport::prepareTestEngine();
    fb::Attachment db;
    db.attach(companyFile, {});
    EXPECT_EQ(fb::queryValue(db, u"SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                  u"AND MON$SYSTEM_FLAG = 0"_s).toInt(),
              0);
    db.detach();
}

// The company the workers type into: two accounts and a user with the voucher right.
static void prepareWorkerCompany(const testsupport::TempCompany &company)
{
    company.addFiscalYear(1403, 14030101, 14031230);
    company.executeAll({
        u"INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'دارایی')"_s,
        u"INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (11, 'جاری', 1)"_s,
        u"INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1101, 11, 'صندوق', 'دائم')"_s,
        u"INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1102, 11, 'بانک', 'دائم')"_s,
        u"INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (1101, 1, 'صندوق ریالی')"_s,
        u"INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (1102, 1, 'بانک ملت')"_s,
        u"INSERT INTO USERS (U_CODE, U_NAME) VALUES (5, 'حسابدار')"_s,
        u"INSERT INTO USERDEF (U_CODE, IMAGEINDEX, SELECTEDINDEX) VALUES (5, 131, 31)"_s,
    });
}

// A copy of this test program running one of the TerminationWorker tests over the company.
static void startWorker(QProcess &worker, const char *test, const testsupport::TempCompany &company,
                        const QString &workDir)
{
    worker.setProgram(QCoreApplication::applicationFilePath());
    worker.setArguments({u"--gtest_filter=TerminationWorker."_s + QString::fromLatin1(test)});
    worker.setWorkingDirectory(QCoreApplication::applicationDirPath());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"PEL_TERMINATION_DB"_s, company.path());
    env.insert(u"PEL_TERMINATION_TEMPLATE"_s, company.templatePath());
    env.insert(u"PEL_WORK_DIR"_s, workDir);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    worker.setProcessEnvironment(env);
    worker.start();
}

TEST(TerminationSignal, AVoucherBeingTypedIsKeptAndTheDatabaseLeftClean)
{
    QTemporaryDir work;
    testsupport::TempCompany company;
    prepareWorkerCompany(company);

    QProcess worker;
    startWorker(worker, "TypeAVoucherAndWait", company, work.path());
    QByteArray out = waitForOutput(worker, "TYPING ", 90000);
    if (!out.contains("TYPING ")) {
        ensureGone(worker);
        FAIL() << out.toStdString() << worker.readAllStandardError().toStdString();
    }
    const qint64 code = out.mid(out.indexOf("TYPING ") + 7).split('\n').front().trimmed().toLongLong();
    ASSERT_GT(code, 0);

    const qint64 took = terminateAndTime(worker);
    std::cout << "ended " << took << " ms after SIGTERM" << std::endl;
    out += worker.readAllStandardOutput();
    ensureGone(worker);
    EXPECT_GE(took, 0) << "still running 5 s after SIGTERM";
    EXPECT_EQ(worker.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(worker.exitCode(), 0);
    EXPECT_TRUE(out.contains("LOOP LEFT")) << out.toStdString();

    // The rows typed are in the voucher's recovery file, as the save command writes it.
    const QString recovery = work.path() + u"/SaveTmp/"_s + VoucherRowFile::fileName(code);
    const VoucherRowFileRead kept = VoucherRowFile::read(recovery, code);
    ASSERT_TRUE(kept.ok) << kept.error.toStdString() << out.toStdString()
                         << QDir(work.path()).entryList().join(u' ').toStdString();
    ASSERT_EQ(kept.rows.size(), 2);
    EXPECT_EQ(kept.rows[0].kcod, 1101);
    EXPECT_EQ(kept.rows[0].bedh, Money::parse(u"1250"_s));
    EXPECT_EQ(kept.rows[1].kcod, 1102);
    EXPECT_EQ(kept.rows[1].best, Money::parse(u"1250"_s));
    // The text of the cell still open went with its row.
    EXPECT_EQ(kept.rows[1].shrh, QString::fromUtf8(OpenCellText));

    // Nothing of the voucher reached the database, and nobody is attached to it.
    testsupport::prepareTestEngine();
    fb::Attachment db;
    db.attach(company.path(), {});
    EXPECT_EQ(fb::queryValue(db, u"SELECT COUNT(*) FROM SANAD_M"_s).toInt(), 0);
    EXPECT_EQ(fb::queryValue(db, u"SELECT COUNT(*) FROM SANAD_D"_s).toInt(), 0);
    EXPECT_EQ(fb::queryValue(db, u"SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                  u"AND MON$SYSTEM_FLAG = 0"_s).toInt(),
              0);
    db.detach();
}

// The worker side: the program's parts over the company the parent made, the
// voucher window opened from its menu and a voucher typed; then the message
// loop, until the signal ends it.
// The program's parts over the parent's company, logged in as user 5 in
// year 1403, the main window shown; null when the company is not given.
static MainWindow *startAsTheProgram(DataModule &dm)
{
    const QString path = qEnvironmentVariable("PEL_TERMINATION_DB");
    testsupport::prepareTestEngine();
    InstallProgramParts(dm);
    dm.TemplatePath = qEnvironmentVariable("PEL_TERMINATION_TEMPLATE");
    dm.Connect(path);
    Session() = SessionIdentity();
    Session().Label_Year = u"1403"_s;
    Session().Label_Code = u"5"_s;
    Session().Label_User = u"حسابدار"_s;
    if (!dm.openWorkingTables())
        return nullptr;
    dm.makeYearCurrent(u"1403"_s);
    dm.RefreshWorkingDates();
    WorkingDate = 14030510;
    voucher::InstallVoucherRules(dm).env.currentUser = [] { return 5; };
    MainWindow *main = Startup::createWindows();
    main->CurrentUser = 5;
    main->show();
    return main;
}

TEST(TerminationWorker, TypeAVoucherAndWait)
{
    if (qEnvironmentVariable("PEL_TERMINATION_DB").isEmpty())
        GTEST_SKIP() << "started by the termination test only";
    QStringList messages;
    std::deque<int> answers;
    testsupport::answerFromQueue(messages, answers);
    ASSERT_TRUE(TerminationSignal::install());
    DataModule dm;
    MainWindow *main = startAsTheProgram(dm);
    ASSERT_NE(main, nullptr);
    main->action(u"Action_M131"_s)->trigger();
    QApplication::processEvents();
    auto *w = qobject_cast<VoucherWindow *>(main->childWindow(u"H1C"_s));
    ASSERT_NE(w, nullptr);
    main->registerActiveChild(w);
    w->activated();
    auto run = [](auto &&f) {
        try {
            f();
        } catch (const SilentAbort &) {
        }
    };
    run([&] { w->navigatorDataset()->append(); });
    QApplication::processEvents();
    ASSERT_EQ(dm.sanad_m.state(), fb::DatasetState::Insert);
    const auto addRow = [&](int kcod, const char *field) {
        run([&] { dm.sanad_d.append(); });
        w->selectField(u"KCOD"_s);
        QTimer::singleShot(0, [kcod] {
            AccountPickerWindow *p = accountPicker();
            p->lists().general.locate(QStringList{u"KCOD"_s}, {kcod});
            p->lists().subsidiary.locate(QStringList{u"KCOD"_s, u"MCOD"_s}, {kcod, 1});
            p->choose();
        });
        run([&] { w->pickForColumn(); });
        QAbstractItemModel *m = w->rowsGrid->sourceModel();
        m->setData(m->index(dm.sanad_d.recNo(), w->rowsGrid->columnOfField(QString::fromLatin1(field))), u"1250"_s);
    };
    addRow(1101, "BEDH");
    addRow(1102, "BEST");
    // Row 2's description is being typed when the signal comes: its cell is
    // still open, its text not yet the row's.
    main->activateWindow();
    QApplication::setActiveWindow(main);
    w->selectField(u"SHRH"_s);
    w->rowsGrid->view()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(testsupport::pressKey(Qt::Key_F2));
    ASSERT_TRUE(testsupport::typeKeys(QString::fromUtf8(OpenCellText)));
    ASSERT_TRUE(dm.sanad_d.asString(u"SHRH"_s).trimmed().isEmpty()) << "the cell was left";
    std::cout << "TYPING " << dm.sanad_m.asInt(u"CODE"_s) << std::endl;
    QApplication::exec();
    std::cout << "LOOP LEFT " << messages.join('|').toStdString() << std::endl;
    delete main;
    shellHooks() = ShellHooks();
    WindowFactories::clear();
    MessageDialog::setAnswerer(nullptr);
}

// The next start after the logout: the voucher window, opened from its menu,
// offers the rows kept of the new voucher; Yes, then Enter in the recovery
// dialog (its default: into a new voucher), then Ctrl+W saves it.
TEST(TerminationWorker, TakeTheKeptVoucherBack)
{
    if (qEnvironmentVariable("PEL_TERMINATION_DB").isEmpty())
        GTEST_SKIP() << "started by the termination test only";
    QStringList messages;
    std::deque<int> answers; // every question: Yes
    testsupport::answerFromQueue(messages, answers);
    DataModule dm;
    MainWindow *main = startAsTheProgram(dm);
    ASSERT_NE(main, nullptr);
    main->activateWindow();
    QApplication::setActiveWindow(main);
    int dialogs = 0;
    QTimer enterInDialog;
    enterInDialog.setInterval(20);
    QObject::connect(&enterInDialog, &QTimer::timeout, [&] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->objectName() == u"RecoveryC"_s && t->isVisible()) {
                ++dialogs;
                std::cout << "DIALOG ROWS " << t->findChild<QTableWidget *>()->rowCount() << std::endl;
                QTest::keyClick(t, Qt::Key_Return);
                return;
            }
    });
    enterInDialog.start();
    main->action(u"Action_M131"_s)->trigger();
    auto *w = qobject_cast<VoucherWindow *>(main->childWindow(u"H1C"_s));
    ASSERT_NE(w, nullptr);
    main->registerActiveChild(w);
    w->activated();
    QDeadlineTimer deadline(20000);
    while (dm.sanad_m.state() != fb::DatasetState::Insert && !deadline.hasExpired())
        QTest::qWait(20);
    enterInDialog.stop();
    // The offscreen platform gives the activation back to no window when the
    // dialog closes, as a window manager would: the main window takes it again.
    main->activateWindow();
    QApplication::setActiveWindow(main);
    QApplication::processEvents();
    std::cout << "OFFERED " << dialogs << " " << messages.join('|').toStdString() << std::endl;
    ASSERT_EQ(dm.sanad_m.state(), fb::DatasetState::Insert);
    std::cout << "ROWS " << dm.sanad_d.recordCount() << std::endl;
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget *>(w);
    QTest::keyClick(target, Qt::Key_W, Qt::ControlModifier);
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    std::cout << "AFTER SAVE " << (dm.sanad_m.state() == fb::DatasetState::Browse ? "browse" : "editing") << " "
              << messages.join('|').toStdString() << std::endl;
    delete main;
    shellHooks() = ShellHooks();
    WindowFactories::clear();
    MessageDialog::setAnswerer(nullptr);
}

// A new voucher half typed at a logout comes back at the next start: the
// rows are offered, taken back into a new voucher and saved, and no kept
// file is left behind.
TEST(TerminationSignal, AHalfTypedNewVoucherIsOfferedAtTheNextStartAndSaved)
{
    QTemporaryDir work;
    testsupport::TempCompany company;
    prepareWorkerCompany(company);

    QProcess typing;
    startWorker(typing, "TypeAVoucherAndWait", company, work.path());
    QByteArray out = waitForOutput(typing, "TYPING ", 90000);
    if (!out.contains("TYPING ")) {
        ensureGone(typing);
        FAIL() << out.toStdString() << typing.readAllStandardError().toStdString();
    }
    const qint64 code = out.mid(out.indexOf("TYPING ") + 7).split('\n').front().trimmed().toLongLong();
    EXPECT_GE(terminateAndTime(typing), 0);
    ensureGone(typing);
    const QString kept = work.path() + u"/SaveTmp/"_s + VoucherRowFile::fileName(code);
    ASSERT_TRUE(QFileInfo::exists(kept));

    QProcess next;
    startWorker(next, "TakeTheKeptVoucherBack", company, work.path());
    const bool ended = next.waitForFinished(120000);
    out = next.readAllStandardOutput();
    const QByteArray err = next.readAllStandardError();
    ensureGone(next);
    ASSERT_TRUE(ended) << out.toStdString() << err.toStdString();
    EXPECT_EQ(next.exitCode(), 0) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains("OFFERED 1 ")) << out.toStdString();
    EXPECT_TRUE(out.contains("DIALOG ROWS 2")) << out.toStdString();
    EXPECT_TRUE(out.contains("ROWS 2")) << out.toStdString();
    EXPECT_TRUE(out.contains("AFTER SAVE browse")) << out.toStdString();

    testsupport::prepareTestEngine();
    fb::Attachment db;
    db.attach(company.path(), {});
    EXPECT_EQ(fb::queryValue(db, u"SELECT COUNT(*) FROM SANAD_M"_s).toInt(), 1);
    EXPECT_EQ(fb::queryValue(db, u"SELECT COUNT(*) FROM SANAD_M WHERE SUMBEDH = 1250 AND SUMBEST = 1250"_s).toInt(), 1);
    EXPECT_EQ(fb::queryValue(db, u"SELECT COUNT(*) FROM SANAD_D"_s).toInt(), 2);
    EXPECT_EQ(fb::queryValue(db, u"SELECT COUNT(*) FROM SANAD_D WHERE KCOD = 1101 AND MCOD = 1 AND BEDH = 1250"_s).toInt(), 1);
    EXPECT_EQ(fb::queryValue(db, u"SELECT COUNT(*) FROM SANAD_D WHERE KCOD = 1102 AND MCOD = 1 AND BEST = 1250"_s).toInt(), 1);
    db.detach();
    EXPECT_EQ(QDir(work.path() + u"/SaveTmp"_s).entryList({u"*.CDS"_s}, QDir::Files), QStringList())
        << "the kept rows are saved and their file gone";
}
