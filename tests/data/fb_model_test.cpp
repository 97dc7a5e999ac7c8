/*
 * Drives a DatasetModel over a two-row table and checks that model and Dataset stay in step: edits
 * made through the model reach the dataset, and moves, appends and cancels on the dataset show up
 * in the model.
 */
#include "data/fb/Dataset.h"
#include "data/fb/DatasetModel.h"
#include "data/fb/ScriptRunner.h"
#include "tests/data/FbTestSupport.h"

#include <QSignalSpy>
#include <QTableView>
#include <gtest/gtest.h>

using namespace fb;

TEST(FbDatasetModel, ShowsAndEditsTheDataset)
{
    testsupport::TempDatabase t;
    runScript(t.db(), QStringLiteral(
        "CREATE TABLE K (KCOD INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), BAL NUMERIC(18,2));"
        "INSERT INTO K VALUES (1, 'صندوق', 1250.5);"
        "INSERT INTO K VALUES (2, 'بانک', NULL);"));
    Dataset ds(t.db(), QStringLiteral("koll"));
    ds.setTable(QStringLiteral("K"), {QStringLiteral("KCOD")});
    ds.setOrderBy({QStringLiteral("KCOD")});
    ds.setFieldLabel(QStringLiteral("NAME"), QStringLiteral("نام"));
    DatasetModel model(ds);
    EXPECT_EQ(model.rowCount(), 0);
    ds.open();
    // Fixes the column numbers used below: 0 is NAME and 1 is BAL. KCOD serves as key and sort
    // order without being shown.
    model.setColumns({QStringLiteral("NAME"), QStringLiteral("BAL")});
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("نام"));
    // 1250.5 is displayed with the column's two decimals, while the edit role returns the exact
    // number, 125050 at scale 2. NULL displays as empty text.
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("1250.50"));
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QString());
    EXPECT_EQ(model.data(model.index(0, 1), Qt::EditRole).value<Decimal>(), Decimal(125050, 2));
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(model.setData(model.index(1, 0), QStringLiteral("بانک ملی")));
    // Editing a cell makes its row the current record, counted from 0, and leaves the change
    // unposted.
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.state(), DatasetState::Edit);
    EXPECT_EQ(changed.count(), 1);
    QSignalSpy failed(&model, &DatasetModel::editFailed);
    // A rejected value returns false and signals once; the name typed before it survives and is
    // posted later.
    EXPECT_FALSE(model.setData(model.index(1, 1), QStringLiteral("not a number")));
    EXPECT_EQ(failed.count(), 1);
    ds.first(); // leaving the row posts it
    EXPECT_EQ(ds.state(), DatasetState::Browse);
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), QStringLiteral("بانک ملی"));

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    ds.append();
    EXPECT_EQ(model.rowCount(), 3);
    ds.cancel();
    EXPECT_EQ(model.rowCount(), 2);
    // One reset at least for the append and one for the cancel.
    EXPECT_GE(reset.count(), 2);

    QTableView view;
    view.setModel(&model);
    view.resize(300, 200);
    view.show();
    EXPECT_EQ(view.model()->rowCount(), 2);
}
