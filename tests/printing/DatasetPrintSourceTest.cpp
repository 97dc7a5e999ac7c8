/*
 * Checks the amounts that a small table gives when it is read straight from a dataset and when the
 * same dataset is read through a grid model. Rows go from SQL into fb::Dataset, then into a print
 * source, then through BuildColumnList and the layout engine, which adds up the totals. Amounts
 * are compared as fb::Decimal, so a detour through floating point that changed a digit would show.
 */
#include "PrintFixtures.h"
#include "data/fb/Dataset.h"
#include "data/fb/DatasetModel.h"
#include "data/fb/ScriptRunner.h"
#include "printing/DatasetPrintSource.h"
#include "printing/ModelPrintSource.h"
#include "printing/PrintValues.h"
#include "printing/ReportLayout.h"
#include "tests/common/FbTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(DatasetPrintSourceTest, FieldsBecomeColumnsWithTagsAndExactAmounts)
{
    testsupport::TempDatabase t;
    fb::runScript(t.db(), u"CREATE TABLE K (KCOD INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), "
                                   u"BEDH NUMERIC(18,2), USR SMALLINT);"
                                   u"INSERT INTO K VALUES (1, 'صندوق', 1250.5, 3);"
                                   u"INSERT INTO K VALUES (2, 'بانک ملت', -0.75, 3);"
                                   u"INSERT INTO K VALUES (3, 'اسناد دريافتني', NULL, 3);"_s);
    fb::Dataset ds(t.db(), u"koll"_s);
    ds.setTable(u"K"_s, {u"KCOD"_s});
    // The order fixes which row each index below means: row 0 holds 1250.50 and row 2 the NULL.
    ds.setOrderBy({u"KCOD"_s});
    ds.setFieldLabel(u"NAME"_s, u"نام حساب"_s);
    ds.open();
    DatasetPrintSource src(ds);
    src.setPrintTag(u"BEDH"_s, 1501).setPrintTag(u"USR"_s, 10).setCaption(u"KCOD"_s, u"كد"_s);
    const QList<PrintColumn> cols = src.columns();
    ASSERT_EQ(cols.size(), 4);
    EXPECT_EQ(cols[0].caption, u"كد"_s);
    EXPECT_EQ(cols[1].caption, u"نام حساب"_s);
    EXPECT_EQ(cols[2].kind, PrintColumnKind::Amount);
    EXPECT_EQ(src.rowCount(), 3);
    EXPECT_EQ(src.text(1, 1), u"بانک ملت"_s);
    EXPECT_EQ(src.amount(0, 2), fb::Decimal(125050, 2));
    EXPECT_EQ(src.amount(2, 2), fb::Decimal());

    // The tag 10 keeps USR out; the total is the exact sum.
    const QList<ColumnSpec> list = BuildColumnList(cols, {});
    ASSERT_EQ(list.size(), 3);
    ReportRequest req;
    req.columns = list;
    const LayoutOutcome out = ReportLayoutEngine().layOut(src, req);
    ASSERT_EQ(out.status, LayoutOutcome::Laid);
    // 1250.50 - 0.75 = 1249.75; the NULL row adds nothing.
    EXPECT_EQ(out.totals.value(2), fb::Decimal(124975, 2));

    // The same dataset under a grid model prints the same amounts.
    fb::DatasetModel model(ds);
    // The print tags were set on src only, so this source has to recognise the amount column
    // without them.
    ModelPrintSource viaModel(model);
    EXPECT_EQ(viaModel.columns()[2].kind, PrintColumnKind::Amount);
    EXPECT_EQ(viaModel.amount(1, 2), fb::Decimal(-75, 2));
}
