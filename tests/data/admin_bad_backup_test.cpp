// Bad backups given to the restore: each is refused with a Persian sentence
// before any question about replacing the company, and the company's
// database stays row for row and object for object as it was.
#include "data/admin/BackupFiles.h"
#include "data/admin/CompanyBackup.h"
#include "data/admin/CompanyRestore.h"
#include "data/admin/RestoreCheck.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "shell/MessageDialog.h"
#include "tests/common/MessageLog.h"
#include "tests/data/AdminTestSupport.h"
#include "tests/data/ServiceTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <functional>

using namespace testsupport;

namespace {

// Damaged, foreign and too new backups are fed to CompanyRestore one after another, while the
// dialogs shown are collected as Recorded entries and sorted into questions and notices by
// isQuestion. The cases share one company, which works because each must leave its rows, its
// objects and the data folder equal to the snapshots taken beforehand. The intact backup is
// therefore restored last, as it does replace the company. A second test feeds lines of gbak
// output straight to RestoreLog and needs no database.
struct Recorded {
    int kind;
    QString text;
};

// These two kinds wait for a decision from the user; the other kinds, such as MsgPlainError, count
// here as merely telling something.
bool isQuestion(int kind) { return kind == MsgWarningAsk || kind == MsgConfirmAsk; }

} // namespace

TEST(RestoreRefusesBadBackups, EachIsToldInPersianBeforeAnyQuestionAndTheCompanyStaysAsItWas)
{
    AdminFolders f;
    MessageLog quiet(MsgYes);
    addCompany(f.ctx, QStringLiteral("ACME"), QStringLiteral("الف"), 200, QStringLiteral("pw"));
    const QString db = f.ctx.databaseFile(QStringLiteral("ACME"));
    BackupRequest br;
    br.database = db;
    br.shortName = QStringLiteral("ACME");
    br.targetFolder = f.folder(QStringLiteral("good"));
    const BackupOutcome good = CompanyBackup(f.ctx).run(br);
    ASSERT_TRUE(good.ok);
    // The same request serves a second backup, now as volumes in another folder, so both forms
    // come from the same state of the company.
    br.targetFolder = f.folder(QStringLiteral("disks"));
    br.volumes = true;
    br.volumeLimit = 40000;
    const BackupOutcome disks = CompanyBackup(f.ctx).run(br);
    ASSERT_TRUE(disks.ok);
    ASSERT_GE(disks.files.size(), 3);

    // A change after the backups tells whether the database was replaced.
    changeCompanyRow(db);
    const auto rowsBefore = dumpTables(db);
    // Rows and database objects are dumped separately, since a restore could leave the data alone
    // and still alter a trigger or an index.
    const auto objectsBefore = dumpObjects(db);
    const QByteArray backup = readFileBytes(good.files[0]);
    // The case below that keeps 1024 bytes is a real cut only if the backup is clearly longer than
    // that.
    ASSERT_GT(backup.size(), 4096);
    QByteArray random(60000, Qt::Uninitialized);
    // A fixed seed gives the same bytes on every run, so a failure can be repeated. bounded(256)
    // yields 0 to 255, which covers every byte value.
    QRandomGenerator gen(43);
    for (char &c : random)
        c = char(gen.bounded(256));

    // This is a sound backup, but of a database that is not a company, so it must get a sentence
    // of its own and not the one for a damaged file.
    const QByteArray otherProgram = anotherProgramsBackup(f.folder(QStringLiteral("other")));
    ASSERT_GT(otherProgram.size(), 4096);
    // The backup's format version (the fourth byte of its description) as a newer engine writes it.
    QByteArray newer = backup;
    // Index 3 is the fourth byte. The check stops the test if the engine writes another version
    // there, because raising the byte from 10 to 11 stands for a newer engine only while 10 is the
    // current value.
    ASSERT_EQ(newer[3], char(10));
    newer[3] = char(11);
    // The volume set with one volume cut.
    auto copySet = [&](const QString &d, int cut) {
        for (int i = 0; i < disks.files.size(); ++i) {
            const QByteArray bytes = readFileBytes(disks.files[i]);
            writeFileBytes(d + "/" + QFileInfo(disks.files[i]).fileName(), i == cut ? bytes.left(bytes.size() / 2) : bytes);
        }
        return d + "/ACME.g01";
    };

    const QString notABackup = RestoreCheck::notABackupText();
    const QString incomplete = RestoreCheck::incompleteText();
    struct Case {
        const char *name;
        // The file is made when its case runs and not when the table is built. The lambdas hold
        // references to the byte arrays above, which therefore have to outlive the loop.
        std::function<QString(const QString &folder)> make; // the chosen file
        QString told; // empty: the volume question is the answer
    };
    const QList<Case> cases = {
        {"cut to half", [&](const QString &d) { writeFileBytes(d + "/ACME.g01", backup.left(backup.size() / 2)); return d + "/ACME.g01"; }, incomplete},
        {"cut to 90%", [&](const QString &d) { writeFileBytes(d + "/ACME.g01", backup.left(backup.size() * 9 / 10)); return d + "/ACME.g01"; }, incomplete},
        {"cut to 1 KiB", [&](const QString &d) { writeFileBytes(d + "/ACME.g01", backup.left(1024)); return d + "/ACME.g01"; }, incomplete},
        {"text", [&](const QString &d) { writeFileBytes(d + "/ACME.g01", QByteArray("a note, not a backup\nof anything\n").repeated(40)); return d + "/ACME.g01"; }, notABackup},
        {"zero bytes", [&](const QString &d) { writeFileBytes(d + "/ACME.g01", {}); return d + "/ACME.g01"; }, notABackup},
        {"random bytes", [&](const QString &d) { writeFileBytes(d + "/ACME.g01", random); return d + "/ACME.g01"; }, notABackup},
        {"a company file renamed", [&](const QString &d) { writeFileBytes(d + "/ACME.g01", readFileBytes(db)); return d + "/ACME.g01"; }, notABackup},
        {"another program's backup", [&](const QString &d) { writeFileBytes(d + "/ACME.g01", otherProgram); return d + "/ACME.g01"; }, RestoreCheck::foreignBackupText()},
        {"written by a newer engine", [&](const QString &d) { writeFileBytes(d + "/ACME.g01", newer); return d + "/ACME.g01"; }, RestoreCheck::newerVersionText()},
        {"the second volume cut", [&](const QString &d) { return copySet(d, 1); }, incomplete},
        {"the last volume cut", [&](const QString &d) { return copySet(d, int(disks.files.size()) - 1); }, incomplete},
        {"volumes without the last", [&](const QString &d) {
             // The bound i + 1 leaves out the last index: of three volumes, 0 and 1 are copied.
             // Every copied volume is intact, so the set fails only by being short.
             for (int i = 0; i + 1 < disks.files.size(); ++i)
                 QFile::copy(disks.files[i], d + "/" + QFileInfo(disks.files[i]).fileName());
             return d + "/ACME.g01";
         }, QString()},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case (bad1, bad2 and so on) keeps the volumes of one case from being
        // found as part of another.
        const QString chosen = c.make(f.folder(QStringLiteral("bad%1").arg(++n)));
        QList<Recorded> shown;
        MessageDialog::setAnswerer([&](int kind, const QString &text, const QString &) {
            shown << Recorded{kind, text};
            // No to "put the missing volume back, go on?"; Yes to anything else.
            return isQuestion(kind) && text.contains(QStringLiteral("وجود ندارد")) ? int(MsgNo) : int(MsgYes);
        });
        const RestoreOutcome out = CompanyRestore(f.ctx).run({chosen, false, false, QStringLiteral("pw")});
        // The answerer refers to `shown`, which ends with this pass of the loop, so it is taken
        // away before anything could call it later.
        MessageDialog::setAnswerer(nullptr);
        EXPECT_FALSE(out.ok);
        // Both branches below read an element of the list, so an empty one has to end the test
        // here.
        ASSERT_FALSE(shown.isEmpty());
        if (c.told.isEmpty()) {
            ASSERT_EQ(shown.size(), 1);
            // The set numbers its volumes from 1, so the number of files is also the number of the
            // last volume, the one that the question must name.
            EXPECT_TRUE(shown[0].text.contains(BackupFiles::volumeFileName(QStringLiteral("ACME"), disks.files.size())))
                << shown[0].text.toStdString();
        } else {
            for (const Recorded &m : shown)
                EXPECT_FALSE(isQuestion(m.kind)) << "asked before the file was checked: " << m.text.toStdString();
            EXPECT_EQ(shown.last().kind, MsgPlainError);
            EXPECT_EQ(shown.last().text, QStringLiteral("بازيابي پشتيبان با مشكل مواجه شد\n") + c.told)
                << shown.last().text.toStdString();
            // A Latin letter in the text would mean that the engine's own English message, or a
            // file name, had leaked into the sentence.
            EXPECT_FALSE(shown.last().text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))));
        }
        // Hidden entries are listed as well, so a leftover whose name starts with a dot counts as
        // a change too.
        EXPECT_EQ(QDir(f.ctx.dataDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"ACME.gdb"});
        EXPECT_EQ(dumpTables(db), rowsBefore);
        EXPECT_EQ(dumpObjects(db), objectsBefore);
    }

    // Another program's backup chosen as a new company (no such company yet):
    // the same cause, nothing asked, nothing made.
    {
        // The restore takes the company's name from the file, so this name makes it a new company
        // and the route for replacing an existing one is not taken.
        const QString chosen = f.folder(QStringLiteral("newco")) + QStringLiteral("/NEWCO.g01");
        ASSERT_TRUE(writeFileBytes(chosen, otherProgram));
        MessageLog log(MsgYes);
        const RestoreOutcome out = CompanyRestore(f.ctx).run({chosen, false, false, QStringLiteral("pw")});
        EXPECT_FALSE(out.ok);
        ASSERT_EQ(log.count(), 1) << log.messages()[0].text.toStdString();
        EXPECT_EQ(log.last().text, QStringLiteral("بازيابي پشتيبان با مشكل مواجه شد\n") + RestoreCheck::foreignBackupText());
        EXPECT_EQ(QDir(f.ctx.dataDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"ACME.gdb"});
    }

    // The whole backup still restores, after the questions, and replaces the company.
    MessageLog log(MsgYes);
    QElapsedTimer timer;
    timer.start();
    const RestoreOutcome whole = CompanyRestore(f.ctx).run({good.files[0], false, false, QStringLiteral("pw")});
    // The time is printed for information; no expectation depends on it, so a slow machine cannot
    // fail the test.
    std::printf("[ measured ] restore and check of a 200-voucher company: %lld ms\n", (long long)timer.elapsed());
    ASSERT_TRUE(whole.ok) << log.last().text.toStdString();
    ASSERT_GE(log.count(), 4);
    EXPECT_EQ(log.messages()[0].text, QStringLiteral(" بازيابي فايل پشتيبان "));
    // The snapshot includes the change made after the backup, and the restore undoes it. Equal
    // dumps here would mean that the old database was still in place.
    EXPECT_NE(dumpTables(db), rowsBefore); // the backup's F_NAM2
    EXPECT_EQ(dumpTables(db)[QStringLiteral("SANAD_M")].size(), 200);
}

// The restore's output read line by line: a whole restore, and one the
// engine stopped on a cut file.
TEST(RestoreRefusesBadBackups, TheOutputTellsAWholeRestoreFromAnUnfinishedOne)
{
    RestoreLog whole;
    for (const char *l : {"gbak:opened file /b/ACME.g01", "gbak:transportable backup -- data in XDR format",
                          "gbak:restoring table SANAD_M", "gbak:restoring generator GEN_SANAD value: 12",
                          "gbak:restoring data for table SANAD_M", "gbak:   10000 records restored",
                          "gbak:   12345 records restored", "gbak:restoring stored procedure SP_RADF",
                          "gbak:restoring trigger TR_SANAD_M_BI", "gbak:activating and creating deferred index IX1",
                          "gbak:finishing, closing, and going home"})
        whole.take(QString::fromLatin1(l));
    // Opening the file is not enough to be recognised: the foreign log further down starts with
    // the same line and must still answer false.
    EXPECT_TRUE(whole.backupRecognised());
    EXPECT_TRUE(whole.finished());
    EXPECT_FALSE(whole.hasErrors());
    // The record lines give running totals for the table, so the later one replaces the earlier:
    // 10000 and then 12345 means 12345 rows, not 22345.
    EXPECT_EQ(whole.rows().value(QStringLiteral("SANAD_M")), 12345);
    EXPECT_TRUE(whole.objects()[QStringLiteral("GENERATOR")].contains(QStringLiteral("GEN_SANAD")));
    EXPECT_TRUE(whole.objects()[QStringLiteral("PROCEDURE")].contains(QStringLiteral("SP_RADF")));
    EXPECT_TRUE(whole.objects()[QStringLiteral("TRIGGER")].contains(QStringLiteral("TR_SANAD_M_BI")));
    // An index is known by the line that activates it, which is worded differently from the
    // "restoring" lines of the other objects.
    EXPECT_TRUE(whole.objects()[QStringLiteral("INDEX")].contains(QStringLiteral("IX1")));

    RestoreLog cut;
    for (const char *l : {"gbak:opened file /b/ACME.g01", "gbak:restoring table SANAD_M",
                          "gbak:restoring data for table SANAD_M",
                          "gbak:Done with volume #0, \"/b/ACME.g01\"", "gbak:ERROR: Backup incomplete"})
        cut.take(QString::fromLatin1(l));
    EXPECT_TRUE(cut.backupRecognised());
    // This log ends without the closing line, and that is what separates a stopped restore from a
    // whole one, even where tables were already restored.
    EXPECT_FALSE(cut.finished());
    EXPECT_TRUE(cut.hasErrors());

    RestoreLog foreign;
    foreign.take(QStringLiteral("gbak:opened file /b/ACME.g01"));
    foreign.take(QStringLiteral("gbak: ERROR:expected backup description record"));
    EXPECT_FALSE(foreign.backupRecognised());
    // The text follows from how far the log got. A file that was not recognised is called no
    // backup, while one that was recognised but ended with an error is called incomplete.
    EXPECT_EQ(RestoreCheck::failureText(foreign, nullptr), RestoreCheck::notABackupText());
    EXPECT_EQ(RestoreCheck::failureText(cut, nullptr), RestoreCheck::incompleteText());
}
