#pragma once
// The voucher window on a real company: a small chart (general accounts 1101
// and 1102 with subsidiary 1 each), the voucher rules installed, a main
// window with the voucher and session windows registered, a user logged in
// with the rights the test gives (USERDEF rows of node 131), and the message
// dialog answered by the test: every message is recorded, questions take the
// queued answers (Yes when none is queued).
#include "accounts/AccountPickerWindow.h"
#include "accounts/AccountWindows.h"
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/session/LoginWindow.h"
#include "data/voucher/VoucherRules.h"
#include "shell/AppPaths.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/NavigableDataset.h"
#include "shell/Rights.h"
#include "shell/PelGrid.h"
#include "shell/ProgramValues.h"
#include "shell/ShellHooks.h"
#include "shell/SilentAbort.h"
#include "shell/WindowFactories.h"
#include "tests/common/CompanyFixture.h"
#include "tests/common/MessageLog.h"
#include "vouchers/VoucherCheckWindow.h"
#include "vouchers/VoucherWindow.h"
#include "vouchers/VoucherWindows.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

// Rights bits of a node's mask.
enum RightBits { RightView = 1, RightInsert = 2, RightEdit = 4, RightDelete = 8, RightPrint = 16, RightManage = 32 };

class VoucherWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        qputenv("PEL_WORK_DIR", work.path().toUtf8());
        company = std::make_unique<testsupport::OpenCompany>();
        testsupport::TempCompany &c = company->company();
        c.execute("INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'دارایی')");
        c.execute("INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (11, 'جاری', 1)");
        c.execute("INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1101, 11, 'صندوق', 'دائم')");
        c.execute("INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1102, 11, 'بانک', 'دائم')");
        c.execute("INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (1101, 1, 'صندوق ریالی')");
        c.execute("INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (1102, 1, 'بانک ملت')");
        c.execute("INSERT INTO USERS (U_CODE, U_NAME) VALUES (5, 'حسابدار')");
        for (fb::Dataset *ds : {&dm().grup, &dm().koll, &dm().moin, &dm().User})
            ds->refresh();
        WorkingDate = 14030510;
        voucher::InstallVoucherRules(dm()).env.currentUser = [] { return 5; };
        testsupport::answerFromQueue(messages, answers);
        main = std::make_unique<MainWindow>();
        main->setAskOnExit(false);
        s_Main = main.get();
        main->show();
        RegisterSessionWindows();
        RegisterAccountWindows();
        RegisterVoucherWindows();
        logIn(RightView | RightInsert | RightEdit | RightDelete | RightPrint);
    }
    void TearDown() override
    {
        for (fb::Dataset *ds : {&dm().sanad_d, &dm().sanad_m})
            if (ds->state() != fb::DatasetState::Browse && ds->state() != fb::DatasetState::Inactive) {
                dm().snd_ms.Tag = -1;
                try {
                    ds->cancel();
                } catch (...) {
                }
                dm().snd_ms.Tag = 0;
            }
        if (QWidget *w = main->childWindow(u"H1C"_s))
            delete w;
        main.reset();
        s_Main = nullptr;
        shellHooks() = ShellHooks();
        WindowFactories::clear();
        MessageDialog::setAnswerer(nullptr);
        LastSanadCode = 0;
        BcodLevelActive = false;
        TcodLevelActive = false;
        ArzActive = false;
        company.reset();
        qunsetenv("PEL_WORK_DIR");
    }

    DataModule &dm() { return company->dm(); }

    // What the login leaves behind: the user, the year and the user's rights
    // rows; the window's rights come from them when it is activated.
    void logIn(int voucherRights)
    {
        Session().Label_Code = u"5"_s;
        Session().Label_User = u"حسابدار"_s;
        Session().Label_Year = u"1403"_s;
        main->CurrentUser = 5;
        company->company().execute("DELETE FROM USERDEF WHERE U_CODE = 5");
        company->company().execute("INSERT INTO USERDEF (U_CODE, IMAGEINDEX, SELECTEDINDEX) VALUES (5, 131, ?)",
                                   {voucherRights});
    }

    // The voucher menu item.
    VoucherWindow *openFromMenu()
    {
        main->openVoucherWindow(main->action(u"Action_M131"_s));
        return window();
    }
    VoucherWindow *window()
    {
        auto *w = qobject_cast<VoucherWindow *>(main->childWindow(u"H1C"_s));
        if (w) {
            main->registerActiveChild(w);
            w->activated();
        }
        QApplication::processEvents();
        return w;
    }
    void closeWindow()
    {
        // As the user closes it: the frame closes, the window goes with it.
        if (QWidget *w = main->childWindow(u"H1C"_s)) {
            QPointer<QWidget> gone(w);
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
                sub->close();
            else
                w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            ASSERT_TRUE(gone.isNull());
        }
    }

    template <typename F> bool run(F &&f)
    {
        try {
            f();
            return true;
        } catch (const SilentAbort &) {
            return false;
        }
    }

    // A new voucher through the navigator, as the user starts one.
    void newVoucher(VoucherWindow *w, int date = 14030510)
    {
        run([&] { w->navigatorDataset()->append(); });
        QApplication::processEvents();
        if (dm().sanad_m.state() == fb::DatasetState::Insert)
            dm().sanad_m.setValue("DAT", date);
    }

    // A row: the account chosen in the picker, then the amount typed into its cell.
    void pickAccount(VoucherWindow *w, int kcod, int mcod)
    {
        w->selectField(u"KCOD"_s);
        QTimer::singleShot(0, [kcod, mcod] {
            AccountPickerWindow *p = accountPicker();
            p->lists().general.locate(QStringList{u"KCOD"_s}, {kcod});
            p->lists().subsidiary.locate(QStringList{u"KCOD"_s, u"MCOD"_s}, {kcod, mcod});
            p->choose();
        });
        run([&] { w->pickForColumn(); });
    }
    void typeAmount(VoucherWindow *w, const QString &field, const QString &text)
    {
        QAbstractItemModel *m = w->rowsGrid->sourceModel();
        const int row = dm().sanad_d.recNo();
        m->setData(m->index(row, w->rowsGrid->columnOfField(field)), text);
    }
    void addRow(VoucherWindow *w, int kcod, int mcod, const QString &debit, const QString &credit)
    {
        run([&] { dm().sanad_d.append(); });
        pickAccount(w, kcod, mcod);
        if (!debit.isEmpty())
            typeAmount(w, u"BEDH"_s, debit);
        if (!credit.isEmpty())
            typeAmount(w, u"BEST"_s, credit);
    }
    // A saved voucher of two rows of 10, and the folder of recovery files; its CODE (0 on failure).
    qint64 savedVoucher(VoucherWindow *w)
    {
        newVoucher(w);
        addRow(w, 1101, 1, u"10"_s, {});
        addRow(w, 1102, 1, {}, u"10"_s);
        if (!save() || !AppPaths::ensureDir(AppPaths::saveTmpDir()))
            return 0;
        return dm().sanad_m.asInt("CODE");
    }
    bool save()
    {
        run([&] { dm().sanad_m.post(); });
        return dm().sanad_m.state() == fb::DatasetState::Browse;
    }
    // The check window from its menu item, the active window (its factory
    // registered by the test).
    VoucherCheckWindow *openCheckWindow()
    {
        main->openChild(u"SndConfirmC"_s, main->action(u"Action_M137"_s));
        auto *check = qobject_cast<VoucherCheckWindow *>(main->childWindow(u"SndConfirmC"_s));
        if (check) {
            main->registerActiveChild(check);
            check->activated();
        }
        return check;
    }
    int count(const QString &sql, const QVariantList &p = {})
    {
        return fb::inTransaction(dm().DB, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
                   return fb::queryValue(dm().DB, tr, sql, p);
               }).toInt();
    }

    QTemporaryDir work;
    std::unique_ptr<testsupport::OpenCompany> company;
    std::unique_ptr<MainWindow> main;
    QStringList messages;
    std::deque<int> answers;
};
