#pragma once
// A main window over an open company with the report tests' chart, the report
// windows registered, and the session of user "حسابدار" in 1403. Subclasses
// add their chart and vouchers in addData().
#include "ReportsFixture.h"

#include "data/SessionIdentity.h"
#include "printing/ReportExport.h"
#include "reports/ComprehensiveReportWindow.h"
#include "reports/ReportWindows.h"
#include "mainwindow/MainWindow.h"
#include "shell/ProgramValues.h"
#include "shell/ProgressWindow.h"
#include "shell/WindowFactories.h"
#include "tests/common/KeyboardDriver.h"
#include "tests/common/MessageLog.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

namespace reportstest {

// Writes a printed report to `pdf` and checks the file is a PDF.
inline void ExpectPdfWritten(const PreparedReport &report, const QString &pdf)
{
    QString message;
    ASSERT_TRUE(reportexport::writePdf(report, pdf, &message)) << message.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
}

class ReportWindowFixture : public ::testing::Test {
protected:
    // The data of a test: by default the year 1402 and the standard vouchers.
    virtual void addData(testsupport::TempCompany &company, VoucherMaker &maker)
    {
        company.addFiscalYear(1402, 14020101, 14021229);
        addStandardVouchers(maker);
    }

    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        qputenv("PEL_WORK_DIR", work.path().toUtf8());
        company = std::make_unique<testsupport::OpenCompany>();
        addReportsChart(company->company());
        VoucherMaker maker(company->dm().DB);
        addData(company->company(), maker);
        for (fb::Dataset *ds : {&dm().grup, &dm().koll, &dm().moin, &dm().sanad_m, &dm().sanad_d})
            ds->refresh();
        Session().Label_Year = QStringLiteral("1403");
        Session().Label_User = QStringLiteral("حسابدار");
        WorkingDate = 14030510;
        main = std::make_unique<MainWindow>();
        main->setAskOnExit(false);
        s_Main = main.get();
        main->show();
        RegisterReportWindows();
    }
    void TearDown() override
    {
        for (QWidget *w : main->childWindows())
            delete w;
        main.reset();
        s_Main = nullptr;
        WindowFactories::clear();
        company.reset();
        qunsetenv("PEL_WORK_DIR");
    }
    // Opens and activates a report window by its key.
    template <typename Window> Window *open(const QString &key)
    {
        auto *w = qobject_cast<Window *>(main->openChild(key));
        if (w) {
            main->registerActiveChild(w);
            w->activated();
        }
        QApplication::processEvents();
        return w;
    }
    DataModule &dm() { return company->dm(); }

    // Under a real display, the environment variable `showMs` keeps the main
    // window up that long with its active window maximised (for a screenshot
    // taken from outside).
    void holdForScreenshot(const char *showMs)
    {
        const int ms = qEnvironmentVariableIntValue(showMs);
        if (ms <= 0)
            return;
        main->showMaximized();
        if (QMdiSubWindow *sub = main->MdiArea->currentSubWindow())
            sub->showMaximized();
        QTest::qWait(ms);
    }

    QTemporaryDir work;
    std::unique_ptr<testsupport::OpenCompany> company;
    std::unique_ptr<MainWindow> main;
    testsupport::MessageLog messages;
};

// Ticks levels of the comprehensive report from the keyboard: Space on each
// one's item of the levels list.
inline void TickLevelsByKeyboard(ComprehensiveReportWindow *w, std::initializer_list<ComprehensiveLevel> levels)
{
    w->levelsList->setFocus(Qt::TabFocusReason);
    for (ComprehensiveLevel level : levels)
        for (int r = 0; r < w->levelsList->count(); ++r)
            if (w->levelsList->item(r)->data(Qt::UserRole).toInt() == int(level)) {
                w->levelsList->setCurrentRow(r);
                testsupport::pressKey(Qt::Key_Space);
            }
}

// Report windows driven by the keyboard, build after build: the main window
// active and the finished progress bar not held on screen between builds.
class KeyboardReportFixture : public ReportWindowFixture {
protected:
    void SetUp() override
    {
        ReportWindowFixture::SetUp();
        progressWindow()->setCloseHoldMs(0);
        activateMain();
    }
    void TearDown() override
    {
        progressWindow()->setCloseHoldMs(1000);
        ReportWindowFixture::TearDown();
    }
    // The progress window of a build takes the activation with it when it
    // closes here; a desktop's window manager gives it back to the main window.
    void activateMain()
    {
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
};

} // namespace reportstest
