// The comprehensive report window on a real company: levels chosen and
// reordered, the build, folding, printing to PDF, and the refusals.
#include "ReportWindowFixture.h"

#include "printing/ColumnSpec.h"
#include "printing/ModelPrintSource.h"
#include "printing/ReportExport.h"
#include "printing/ReportLayout.h"
#include "reports/ComprehensiveReportModel.h"
#include "reports/ComprehensiveReportWindow.h"
#include "reports/ReportPrintHandOff.h"
#include "reports/ReportWindowParts.h"
#include "shell/PelGrid.h"
#include "shell/RadioGroup.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace reportstest;
using L = ComprehensiveLevel;

namespace {

class ComprehensiveReportWindowTest : public ReportWindowFixture {
protected:
    void addData(testsupport::TempCompany &, VoucherMaker &maker) override { addStandardVouchers(maker); }
    ComprehensiveReportWindow *open() { return ReportWindowFixture::open<ComprehensiveReportWindow>(u"H37C"_s); }
    static int rowOfName(ComprehensiveReportWindow *w, const QString &name)
    {
        for (int r = 0; r < w->model()->rowCount(); ++r)
            if (w->model()->index(r, w->model()->nameColumn()).data().toString().trimmed() == name)
                return r;
        return -1;
    }
};

TEST_F(ComprehensiveReportWindowTest, LevelsInTheListsOrderFoldAndPrint)
{
    ComprehensiveReportWindow *w = open();
    ASSERT_TRUE(w);
    // No level chosen.
    w->BitBtn1->click();
    EXPECT_EQ(messages.last().text, u"سطوح مورد نظر جهت تهيه گزارش انتخاب نشده است"_s);
    EXPECT_EQ(w->model()->rowCount(), 0);
    w->setLevelChecked(L::General, true);
    w->setLevelChecked(L::Subsidiary, true);
    w->RG_Cols->setCurrentIndex(int(ComprehensiveColumns::FourColumns));
    EXPECT_EQ(w->reportId(), u"KTarazD_4 ستوني"_s);
    ASSERT_TRUE(w->build()) << messages.last().text.toStdString();
    EXPECT_EQ(w->model()->headerData(0, Qt::Horizontal).toString(), u"كل"_s);
    const int bank = rowOfName(w, u"بانک"_s);
    ASSERT_GE(bank, 0);
    const int rows = w->model()->rowCount();
    w->toggleRow(bank);
    EXPECT_EQ(w->model()->rowCount(), rows - 2);
    w->toggleRow(bank);
    EXPECT_EQ(w->model()->rowCount(), rows);
    // "معين" dragged above "كل": subsidiaries head the tree.
    w->moveLevel(3, 2);
    ASSERT_TRUE(w->build());
    EXPECT_EQ(w->model()->headerData(0, Qt::Horizontal).toString(), u"معين"_s);
    // Printing: the shown rows, amounts exact, to a PDF.
    w->print(false);
    EXPECT_EQ(PreparedReportId(), w->reportId());
    ModelPrintSource source(*w->DBGrid1->proxy());
    source.setHidden(w->model()->noShowColumn());
    ReportRequest request;
    request.reportId = w->reportId();
    request.title = w->windowTitle();
    request.columns = BuildColumnList(source.columns(), {});
    const LayoutOutcome laid = ReportLayoutEngine().layOut(source, request, [] { return true; });
    ASSERT_EQ(laid.status, LayoutOutcome::Laid) << laid.message.toStdString();
    const QString folder = qEnvironmentVariable("PEL_SHOT_DIR");
    const QString pdf = (folder.isEmpty() ? work.path() : folder) + u"/comprehensive-report.pdf"_s;
    QString message;
    ASSERT_TRUE(reportexport::writePdf(laid.report, pdf, &message)) << message.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
}

TEST_F(ComprehensiveReportWindowTest, PicturesOfTwoLevelOrders)
{
    const QString folder = qEnvironmentVariable("PEL_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "PEL_SHOT_DIR not set";
    VoucherMaker maker(dm().DB, 100);
    addGeneratedYear(maker, 200);
    main->resize(1380, 960);
    ComprehensiveReportWindow *w = open();
    ASSERT_TRUE(w);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->showMaximized();
    w->setLevelChecked(L::General, true);
    w->setLevelChecked(L::Subsidiary, true);
    w->setLevelChecked(L::Month, true);
    w->RG_Cols->setCurrentIndex(int(ComprehensiveColumns::FourColumns));
    ASSERT_TRUE(w->build());
    QTest::qWait(300);
    EXPECT_TRUE(main->grab().save(folder + u"/comprehensive-general-subsidiary-month.png"_s));
    // Month first, then the general account; the monthly pivot.
    w->setLevelChecked(L::Subsidiary, false);
    w->moveLevel(8, 0);
    w->RG_Cols->setCurrentIndex(int(ComprehensiveColumns::FourColumns));
    ASSERT_TRUE(w->build());
    QTest::qWait(300);
    EXPECT_TRUE(main->grab().save(folder + u"/comprehensive-month-general.png"_s));
}

} // namespace
