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

TEST(SettingsFileCheck, NamesAFileThatCannotBeReadOrParsed)
{
    QByteArray random;
    for (int i = 0; i < 256; ++i)
        random.append(char((i * 73 + 5) % 256));
    struct Case {
        const char *name;
        std::optional<QByteArray> bytes; // none: no file
        QString expectedTail;            // empty: no message
    };
    const Case cases[] = {
        {"missing", std::nullopt, QString()},
        {"empty", QByteArray(), QString()},
        {"settings", QByteArray("[Database]\nServer=localhost\nUser=PELMARAAN\n"), QString()},
        {"Persian value", QStringLiteral("[Login]\nName=مدير سيستم\n").toUtf8(), QString()},
        {"random bytes", random, kNotSettings},
        {"not UTF-8", QByteArray("[Database]\nUser=\xff\xfe\xfd\n"), kNotSettings},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Pelmaraan.ini"));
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
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(SettingsFileCheck::problem(folder), QStringLiteral("فايل تنظيمات ") + folder + kUnreadable);
}
