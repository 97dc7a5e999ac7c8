// The installation settings file: missing or fine says nothing; a file that
// cannot be read or holds no settings text is named in a Persian message.
#include "shell/SettingsFileCheck.h"

#include <QDir>
#include <optional>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kUnreadable = QStringLiteral(" قابل خواندن نيست ، مالك فايل و دسترسي آن را بررسي نمائيد");
const QString kNotSettings = QStringLiteral(" معتبر نيست و خوانده نشد ، آن را اصلاح يا حذف نمائيد");

} // namespace

// Each case writes its bytes to a fresh folder and compares the whole message, which is a fixed
// opening, the full path and one of the two tails above.
TEST(SettingsFileCheck, NamesAFileThatCannotBeReadOrParsed)
{
    // 73 is odd, so i * 73 + 5 modulo 256 takes each of the 256 byte values exactly once, starting
    // 5, 78, 151. The content looks random but is the same on every run, and 151 after 78 already
    // breaks UTF-8.
    QByteArray random;
    for (int i = 0; i < 256; ++i)
        random.append(char((i * 73 + 5) % 256));
    struct Case {
        const char *name;
        std::optional<QByteArray> bytes; // none: no file
        QString expectedTail;            // empty: no message
    };
    // The Persian value shows that letters outside ASCII are accepted as long as they are valid
    // UTF-8, while the bytes ff, fe and fd, which cannot stand there in UTF-8, make the file
    // invalid. An empty file counts as fine, just like a missing one.
    const Case cases[] = {
        {"missing", std::nullopt, QString()},
        {"empty", QByteArray(), QString()},
        {"settings", QByteArray("[Database]\nServer=localhost\nUser=PELMARAAN\n"), QString()},
        {"Persian value", QStringLiteral("[Login]\nSupervisorInitialPassword=مدير سيستم\n").toUtf8(), QString()},
        {"random bytes", random, kNotSettings},
        {"not UTF-8", QByteArray("[Database]\nUser=\xff\xfe\xfd\n"), kNotSettings},
        {"a section header left open", QByteArray("[Database\nServer=localhost\n"), kNotSettings},
    };
    for (const Case &c : cases) {
        // A new folder for each case, so the "missing" case cannot find a file left by the one
        // before.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Pelmaraan.ini"));
        // An absent value writes no file at all, while an empty array creates a file of zero
        // bytes. The QFile ends with this block, which flushes and closes it before the check
        // reads the path.
        if (c.bytes) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*c.bytes);
        }
        const QString problem = SettingsFileCheck::problem(file);
        if (c.expectedTail.isEmpty())
            EXPECT_TRUE(problem.isEmpty()) << c.name << ": " << problem.toStdString();
        else
            EXPECT_EQ(problem, QStringLiteral("فايل تنظيمات ") + file + c.expectedTail) << c.name;
    }

    // A folder in the file's place cannot be read as settings.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Pelmaraan.ini"));
    // The path exists but is a directory, so the check has to report it as unreadable and not as
    // missing, which would give no message.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(SettingsFileCheck::problem(folder), QStringLiteral("فايل تنظيمات ") + folder + kUnreadable);
}

// A file the settings reader would take in silently, but not as the
// administrator meant it: the message names the file, the line and what is
// wrong with it. Comments, blank lines, CRLF ends and quoted values are read
// as the reader reads them.
TEST(SettingsFileCheck, NamesTheLineTheProgramWouldNotReadAsWritten)
{
    // Closes every message that names a line, so the cases hold just the part that differs.
    const QString mend = QStringLiteral(" ، تا اصلاح آن هيچ شرکتي ايجاد يا بازيابي نمي شود");
    // The key names in the order the message lists them, shared by the two cases with an unknown
    // [Database] key. A key added to that section must be added here in the same place.
    const QString databaseKeys = QStringLiteral(
        "Server ، Port ، StartProgram ، StartArguments ، AdminUser ، AdminPassword ، AdminPasswordInKeyring ، User ، "
        "Password ، PasswordInKeyring");
    struct Case {
        const char *name;
        QByteArray bytes;
        int line;       // 0: no message
        QString reason; // the message between the line and the mend
    };
    const Case cases[] = {
        {"no section header", "Server=localhost\nPort=3050\nAdminUser=SYSDBA\nAdminPassword=pw\n", 1,
         QStringLiteral("کليد Server بيرون از هر بخشي آمده است و خوانده نمي شود ؛ سطر [Database] را پيش از آن بنويسيد")},
        {"a keyboard key before any section", "; the keyboard\nLatinGroup=0\n[Keyboard]\nPersianGroup=1\n", 2,
         QStringLiteral("کليد LatinGroup بيرون از هر بخشي آمده است و خوانده نمي شود ؛ سطر [Keyboard] را پيش از آن بنويسيد")},
        {"unknown section", "[Database]\nUser=PELMARAAN\n\n[Datbase]\nServer=localhost\n", 4,
         QStringLiteral("بخش [Datbase] شناخته نيست ؛ بخشهاي اين فايل [Database] ، [Keyboard] ، [Login] هستند و نام آنها با "
                        "همين حروف بزرگ و کوچک نوشته مي شود")},
        {"section in small letters", "[database]\nServer=localhost\n", 1,
         QStringLiteral("بخش [database] شناخته نيست ؛ بخشهاي اين فايل [Database] ، [Keyboard] ، [Login] هستند و نام آنها با "
                        "همين حروف بزرگ و کوچک نوشته مي شود")},
        {"the reader's own root section", "[General]\nServer=localhost\n", 1,
         QStringLiteral("بخش [General] شناخته نيست ؛ بخشهاي اين فايل [Database] ، [Keyboard] ، [Login] هستند و نام آنها با "
                        "همين حروف بزرگ و کوچک نوشته مي شود")},
        {"misspelt key", "[Database]\nSever=localhost\nPort=3050\n", 2,
         QStringLiteral("کليد Sever در بخش [Database] شناخته نيست ؛ کليدهاي اين بخش ") + databaseKeys
             + QStringLiteral(" هستند و با همين حروف بزرگ و کوچک نوشته مي شوند")},
        {"key in small letters", "[Database]\r\nserver=localhost\r\n", 2,
         QStringLiteral("کليد server در بخش [Database] شناخته نيست ؛ کليدهاي اين بخش ") + databaseKeys
             + QStringLiteral(" هستند و با همين حروف بزرگ و کوچک نوشته مي شوند")},
        {"port with a letter", "[Database]\nServer=localhost\nPort=30x50\n", 3,
         QStringLiteral("مقدار Port «30x50» شماره درگاه سرور نيست و بايد عددي از 1 تا 65535 باشد")},
        {"port past the largest", "[Database]\nPort=70000\n", 2,
         QStringLiteral("مقدار Port «70000» شماره درگاه سرور نيست و بايد عددي از 1 تا 65535 باشد")},
        {"empty port", "[Database]\nServer=localhost\nPort=\n", 3,
         QStringLiteral("مقدار Port «» شماره درگاه سرور نيست و بايد عددي از 1 تا 65535 باشد")},
        {"keyboard group not a number", "[Keyboard]\nPersianGroup=fa\n", 2,
         QStringLiteral("مقدار PersianGroup «fa» شماره گروه صفحه کليد نيست و بايد عددي از 0 تا 3 (يا 1- براي هيچکدام) باشد")},
        {"a line that is no setting", "[Database]\nServer localhost\n", 2,
         QStringLiteral("«Server localhost» نه نام بخش است و نه کليد=مقدار")},
        {"every key where it belongs",
         "\xEF\xBB\xBF; installation settings\n# by hand\n[Database]\r\nServer = \"localhost\"\r\nPort=3050 ; the default\n"
         "StartProgram=/usr/sbin/firebird\nAdminUser=SYSDBA\nAdminPasswordInKeyring=true\nUser=PELMARAAN\n"
         "Password=pw\n\n[Keyboard]\nPersianGroup=1\nLatinGroup=-1\n[Login]\nSupervisorInitialPassword=x\n",
         0, QString()},
        {"a value carried onto the next line", "[Database]\nStartArguments=-a \\\n-b\nPort=3050\n", 0, QString()},
    };
    for (const Case &c : cases) {
        // Adds the case name to any failure inside the loop, including the ASSERT on opening the
        // file.
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Pelmaraan.ini"));
        {
            // The inner block closes the file, so its bytes are on disk before problem() opens the
            // same path.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        const QString problem = SettingsFileCheck::problem(file);
        // For the port 70000 the expected text is the opening, the path, the line number 2, the
        // reason and the mend. Comparing all of it also catches a right reason given for a wrong
        // line.
        if (c.line == 0)
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        else
            EXPECT_EQ(problem, QStringLiteral("فايل تنظيمات ") + file + QStringLiteral(" در سطر ") + QString::number(c.line)
                                   + QStringLiteral(" : ") + c.reason + mend)
                << problem.toStdString();
    }
}
