#pragma once
// The account fixture under a shown main window with the account windows
// registered: child windows are opened as the menus open them and driven
// by keys.
#include "tests/accounts/AccountsFixture.h"

#include "accounts/AccountWindows.h"
#include "mainwindow/MainWindow.h"
#include "tests/common/KeyboardDriver.h"

#include <memory>

class MainWindowAccountsTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        main = std::make_unique<MainWindow>();
        main->setAskOnExit(false);
        s_Main = main.get();
        RegisterAccountWindows();
        main->show();
        main->activateWindow();
        QApplication::setActiveWindow(main.get());
    }
    void TearDown() override
    {
        main.reset();
        s_Main = nullptr;
        AccountsTest::TearDown();
    }
    // The child window `instance`, opened and active.
    template <typename W> W *open(const QString &instance)
    {
        auto *w = qobject_cast<W *>(main->openChild(instance));
        if (w) {
            main->registerActiveChild(w);
            w->activated();
        }
        testsupport::settleKeys();
        return w;
    }

    std::unique_ptr<MainWindow> main;
};
