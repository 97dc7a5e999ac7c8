// The file dialog's date column reads as the program writes dates: the Solar
// Hijri "yyyy/mm/dd" and the time, left to right, whole.
#include "shell/FileDialogDates.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(FileDialogDates, TimeInTheProgramsDateForm)
{
    EXPECT_EQ(filedialogdates::modifiedText(QDateTime(QDate(2026, 12, 17), QTime(1, 29, 56))), u"1405/09/26 01:29"_s);
    EXPECT_EQ(filedialogdates::modifiedText(QDateTime(QDate(2025, 3, 21), QTime(23, 5))), u"1404/01/01 23:05"_s);
    EXPECT_EQ(filedialogdates::modifiedText(QDateTime()), QString());
}

TEST(FileDialogDates, EveryShownDialogsDateColumnReadsLeftToRight)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath(u"ACME.g01"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("backup");
    f.flush(); // the write's own time comes before the one set
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2026, 12, 17), QTime(1, 29, 56)), QFileDevice::FileModificationTime));
    f.close();

    filedialogdates::install(QCoreApplication::instance());
    QFileDialog dialog(nullptr, u"بازيابي"_s, dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    auto *model = dialog.findChild<QFileSystemModel *>();
    ASSERT_NE(model, nullptr);
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog.show();
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(5000));
    auto *view = dialog.findChild<QTreeView *>(u"treeView"_s);
    ASSERT_NE(view, nullptr);
    auto *delegate = dynamic_cast<filedialogdates::FileDateDelegate *>(view->itemDelegateForColumn(3));
    ASSERT_NE(delegate, nullptr);
    // The folder's rows arrive from the model's own thread, after its load signal at times.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) > 0; }, 5000));
    const QModelIndex file = view->model()->index(0, 3, view->rootIndex());
    ASSERT_TRUE(file.isValid());
    const QStyleOptionViewItem shown = delegate->shownOption(file);
    EXPECT_EQ(shown.text, u"1405/09/26 01:29"_s);
    EXPECT_EQ(shown.direction, Qt::LeftToRight);
    // The column holds the whole text.
    EXPECT_GE(view->header()->sectionSize(3), view->fontMetrics().horizontalAdvance(shown.text));
    dialog.hide();
}
