#pragma once
// A company with the report tests' chart and standard vouchers, open in a
// main window with the report windows registered; messages are recorded
// and answered instead of shown.
#include "ReportsFixture.h"

#include "data/SessionIdentity.h"
#include "reports/ReportWindows.h"
#include "shell/MainWindow.h"
#include "shell/ProgramValues.h"
#include "shell/WindowFactories.h"
#include "tests/common/MessageLog.h"

#include <QTemporaryDir>

namespace reportstest {

class ReportWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        qputenv("PEL_WORK_DIR", work.path().toUtf8());
        company = std::make_unique<testsupport::OpenCompany>();
        company->company().addFiscalYear(1402, 14020101, 14021229);
        addReportsChart(company->company());
        VoucherMaker maker(company->dm().DB);
        addStandardVouchers(maker);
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
    DataModule &dm() { return company->dm(); }

    QTemporaryDir work;
    std::unique_ptr<testsupport::OpenCompany> company;
    std::unique_ptr<MainWindow> main;
    testsupport::MessageLog messages;
};

} // namespace reportstest
