// The program as a desktop program: its files found in a build tree, an
// installed prefix or Qt's standard data folders; Qt's standard dialogs in
// Persian; the logging categories and their default levels.
#include "shell/AppPaths.h"
#include "shell/LogCategories.h"
#include "shell/ProgramTranslation.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

bool hasPersianLetters(const QString &text)
{
    for (const QChar c : text)
        if (c.script() == QChar::Script_Arabic)
            return true;
    return false;
}

} // namespace

TEST(ProgramFiles, FoundBesideTheProgramInAPrefixOrInTheStandardDataFolders)
{
    QTemporaryDir root;
    const QString r = root.path();
    // build/app: the build tree keeps the files beside the program.
    touch(r + QStringLiteral("/build/app/System.gdb"));
    // prefix/bin + prefix/share/pelmaraan: an installation.
    QDir().mkpath(r + QStringLiteral("/prefix/bin"));
    touch(r + QStringLiteral("/prefix/share/pelmaraan/System.gdb"));
    // A standard data folder (XDG_DATA_DIRS) with the files, and one without.
    touch(r + QStringLiteral("/xdg/pelmaraan/System.gdb"));
    QDir().mkpath(r + QStringLiteral("/empty/pelmaraan"));
    // A working folder named like the program but without the files.
    QDir().mkpath(r + QStringLiteral("/home/.local/share/pelmaraan/Data"));

    struct Case {
        QString programFileDir;
        QStringList standard;
        QString expected;
    } cases[] = {
        {r + QStringLiteral("/build/app"), {r + QStringLiteral("/xdg")}, r + QStringLiteral("/build/app/")},
        {r + QStringLiteral("/prefix/bin"), {r + QStringLiteral("/xdg")}, r + QStringLiteral("/prefix/share/pelmaraan/")},
        {r + QStringLiteral("/usr/bin"),
         {r + QStringLiteral("/home/.local/share"), r + QStringLiteral("/empty"), r + QStringLiteral("/xdg")},
         r + QStringLiteral("/xdg/pelmaraan/")},
        // Nowhere: beside the program, where a missing file is reported by name.
        {r + QStringLiteral("/usr/bin"), {r + QStringLiteral("/empty")}, r + QStringLiteral("/usr/bin/")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppPaths::findProgramFilesDir(c.programFileDir, c.standard), c.expected)
            << c.programFileDir.toStdString();
}

TEST(StandardDialogs, QtsPersianTranslationNamesTheStandardButtonsInPersian)
{
    QDialogButtonBox before(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    const QString englishCancel = before.button(QDialogButtonBox::Cancel)->text();

    ASSERT_TRUE(ProgramTranslation::installQtPersian())
        << "qtbase_fa missing in " << ProgramTranslation::qtTranslationsDir().toStdString();
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    for (const auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel, QDialogButtonBox::Save}) {
        const QString text = box.button(which)->text();
        EXPECT_TRUE(hasPersianLetters(text)) << text.toStdString();
    }
    EXPECT_NE(box.button(QDialogButtonBox::Cancel)->text(), englishCancel);

    // The program's own file dialog (not the desktop's) speaks Persian too.
    QFileDialog files(nullptr, QString(), QDir::tempPath());
    files.setOption(QFileDialog::DontUseNativeDialog);
    const auto *buttons = files.findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_TRUE(hasPersianLetters(buttons->button(QDialogButtonBox::Cancel)->text()));
    const auto labels = files.findChildren<QLabel *>();
    bool persianLabel = false;
    for (const QLabel *l : labels)
        persianLabel = persianLabel || hasPersianLetters(l->text());
    EXPECT_TRUE(persianLabel);
}

// With Qt's Persian installed, menus and hints still name the keys as
// printed on them.
TEST(StandardDialogs, KeyNamesInMenusAndHintsAreThoseOnTheKeys)
{
    ASSERT_TRUE(ProgramTranslation::installQtPersian());
    const struct {
        QKeySequence keys;
        const char *shown;
    } cases[] = {{QKeySequence(Qt::CTRL | Qt::Key_Return), "Ctrl+Enter"},
                 {QKeySequence(Qt::ALT | Qt::Key_F4), "Alt+F4"},
                 {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), "Ctrl+Shift+Tab"},
                 {QKeySequence(Qt::CTRL | Qt::Key_PageDown), "Ctrl+PgDown"},
                 {QKeySequence(Qt::Key_F9), "F9"}};
    for (const auto &c : cases)
        EXPECT_EQ(c.keys.toString(QKeySequence::NativeText), QString::fromLatin1(c.shown)) << c.shown;
}

TEST(StandardDialogs, AMissingTranslationIsReportedNotFatal)
{
    QTemporaryDir empty;
    EXPECT_FALSE(ProgramTranslation::installQtPersian(empty.path()));
}

TEST(Logging, TheProgramsCategoriesLogInformationButNotDebugByDefault)
{
    for (const QLoggingCategory *c : {&lcDatabase(), &lcPrinting(), &lcAdministration(), &lcSession()}) {
        EXPECT_TRUE(QByteArray(c->categoryName()).startsWith("pelmaraan.")) << c->categoryName();
        EXPECT_TRUE(c->isInfoEnabled()) << c->categoryName();
        EXPECT_TRUE(c->isWarningEnabled()) << c->categoryName();
        EXPECT_FALSE(c->isDebugEnabled()) << c->categoryName();
    }
}
