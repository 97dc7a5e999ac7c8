#pragma once
// The year-end company (YearEndFixture.h) with a main window shown over it,
// the session, account, voucher and year-end windows registered.
#include "accounts/AccountWindows.h"
#include "data/session/LoginWindow.h"
#include "mainwindow/MainWindow.h"
#include "shell/WindowFactories.h"
#include "tests/vouchers/YearEndFixture.h"
#include "vouchers/VoucherWindows.h"
#include "vouchers/YearEndWindows.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <memory>

namespace yearendtest {

class YearEndWindowTest : public YearEndTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        qputenv("PEL_WORK_DIR", work.path().toUtf8());
        YearEndTest::SetUp();
        main = std::make_unique<MainWindow>();
        main->setAskOnExit(false);
        s_Main = main.get();
        main->CurrentUser = 5;
        main->show();
        RegisterSessionWindows();
        RegisterAccountWindows();
        RegisterVoucherWindows();
        RegisterYearEndWindows();
        answerRightsFromMasks();
    }
    void TearDown() override
    {
        // A set-up stopped early (skipped or failed) left no main window.
        if (main)
            for (QWidget *w : main->childWindows())
                delete w->parentWidget();
        YearEndTest::TearDown(); // drops a pending voucher before the windows go
        main.reset();
        s_Main = nullptr;
        WindowFactories::clear();
        qunsetenv("PEL_WORK_DIR");
    }

    // The menu item, then the window activated as the user sees it.
    template <typename W>
    W *openFromMenu(const QString &action, const QString &name)
    {
        main->action(action)->trigger();
        QApplication::processEvents();
        auto *w = qobject_cast<W *>(main->childWindow(name));
        if (w)
            w->activated();
        return w;
    }

    QTemporaryDir work;
    std::unique_ptr<MainWindow> main;
};

} // namespace yearendtest
