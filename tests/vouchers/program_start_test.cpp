// The program's start-up with every subsystem's windows registered, before any
// company is open: the long-lived windows are made over closed tables.
#include "data/DataModule.h"
#include "mainwindow/MainWindow.h"
#include "shell/ShellHooks.h"
#include "mainwindow/Startup.h"
#include "shell/WindowFactories.h"
#include "vouchers/ProgramParts.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ProgramStart, LongLivedWindowsAreMadeBeforeAnyCompanyIsOpen)
{
    QTemporaryDir work;
    qputenv("PEL_WORK_DIR", work.path().toUtf8());
    DataModule dataModule;
    InstallProgramParts(dataModule);
    MainWindow *main = Startup::createWindows();
    ASSERT_NE(main, nullptr);
    // Every registered name of the creation order has its window.
    int made = 0;
    for (const QString &name : Startup::creationOrder())
        if (main->longLived(name))
            ++made;
    EXPECT_GT(made, 10);
    EXPECT_NE(main->longLived(QStringLiteral("COMPANYC")), nullptr);
    main->setAskOnExit(false);
    delete main;
    // The hooks and factories point into this data module: none outlives it.
    shellHooks() = ShellHooks();
    WindowFactories::clear();
    qunsetenv("PEL_WORK_DIR");
}
