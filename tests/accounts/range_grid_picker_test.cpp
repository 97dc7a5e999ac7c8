// The pickers of a report window's range grid: the account rows through the
// account picker (a cancel keeps the cells), the detail-account, voucher
// group and detail-kind rows through the code-and-name picker; other rows,
// the caption column and other windows have none.
#include "AccountsFixture.h"
#include "accounts/AccountPickerWindow.h"
#include "accounts/AccountWindows.h"
#include "accounts/RangeGridPickers.h"
#include "accounts/SearchPopupWindow.h"
#include "mainwindow/MainWindow.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

// Checks how a range grid's cells are filled from the pickers. Each test puts a choice or a cancel
// on a zero timer and then calls pickForCell(), which shows a picker and waits for it; the timer
// acts inside that wait. Afterwards the cell texts and the return value are compared. The pickers
// are shared objects that work through the main window, so the fixture creates that window first
// and takes everything down in the opposite order.
class RangeGridPickerTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        addPerson(101, u"علي كريمي"_s, 1);
        addPerson(102, u"شرکت پارس"_s, 1);
        exec(u"Insert Into GSnd (Code, Name) Values (5, 'فروش')"_s);
        reopen();
        // The voucher group was added by SQL, so the dataset must read it before the picker can
        // list it.
        dm->GSnd.refresh();
        main = std::make_unique<MainWindow>();
        main->setAskOnExit(false);
        s_Main = main.get();
        RegisterAccountWindows();
        // The window's name matters: a grid in a window named H32C is expected to have no pickers.
        window.setObjectName(u"H31C"_s);
        // The window is the parent and deletes the grid.
        grid = new QTableWidget(8, 4, &window);
        grid->setItem(rangegrid::DetailKindRow, 0, new QTableWidgetItem(u"نوع تفصيلي"_s));
    }
    void TearDown() override
    {
        // The pickers go while the main window still exists, and s_Main is cleared before its
        // target is destroyed.
        delete accountPicker();
        delete searchPopup();
        s_Main = nullptr;
        main.reset();
        AccountsTest::TearDown();
    }
    // QTableWidget has no item for a cell that was never filled; such a cell reads as empty here.
    QString cell(int row, int column) const { return grid->item(row, column) ? grid->item(row, column)->text() : QString(); }
    // The code-and-name picker chooses the row with this code.
    static void chooseInPopup(qint64 code)
    {
        // Must be called before pickForCell(), which does not return until the picker closes.
        QTimer::singleShot(0, [code] {
            SearchPopupWindow *p = searchPopup();
            p->rows().locate({u"CODE"_s}, {code});
            p->chooseButton->click();
        });
    }

    std::unique_ptr<MainWindow> main;
    QWidget window;
    QTableWidget *grid = nullptr;
};

} // namespace

TEST_F(RangeGridPickerTest, AccountRowsTakeThePickersCodes)
{
    grid->setItem(rangegrid::GeneralRow, 2, new QTableWidgetItem(u"1101"_s));
    grid->setItem(rangegrid::SubsidiaryRow, 2, new QTableWidgetItem(u"2"_s));
    QTimer::singleShot(0, [] { accountPicker()->choose(); });
    EXPECT_TRUE(rangegrid::pickForCell(grid, rangegrid::SubsidiaryRow, 2));
    EXPECT_EQ(cell(rangegrid::GeneralRow, 2), u"1101"_s);
    EXPECT_EQ(cell(rangegrid::SubsidiaryRow, 2), u"2"_s);
    // The subsidiary row asks the picker for level 2.
    EXPECT_EQ(accountPicker()->LType, u"2"_s);

    // A cancel leaves the cells as they were.
    QTimer::singleShot(0, [] { accountPicker()->cancelChoice(); });
    EXPECT_FALSE(rangegrid::pickForCell(grid, rangegrid::GeneralRow, 2));
    EXPECT_EQ(cell(rangegrid::GeneralRow, 2), u"1101"_s);
}

TEST_F(RangeGridPickerTest, CodeAndNameRowsAndRowsWithoutPicker)
{
    // The cells start without items, so the codes below can only have come from the picker.
    chooseInPopup(102);
    EXPECT_TRUE(rangegrid::pickForCell(grid, rangegrid::DetailRow, 1));
    EXPECT_EQ(cell(rangegrid::DetailRow, 1), u"102"_s);
    chooseInPopup(5);
    EXPECT_TRUE(rangegrid::pickForCell(grid, rangegrid::VoucherGroupRow, 3));
    EXPECT_EQ(cell(rangegrid::VoucherGroupRow, 3), u"5"_s);
    chooseInPopup(4);
    EXPECT_TRUE(rangegrid::pickForCell(grid, rangegrid::DetailKindRow, 2));
    EXPECT_EQ(cell(rangegrid::DetailKindRow, 2), u"4"_s);

    EXPECT_FALSE(rangegrid::pickForCell(grid, 1, 1));                       // the group row
    EXPECT_FALSE(rangegrid::pickForCell(grid, rangegrid::DetailRow, 0));    // the captions
    EXPECT_TRUE(rangegrid::hasPickers(grid));
    QWidget ledger;
    ledger.setObjectName(u"H32C"_s);
    // Same size as the fixture's grid. Declared after its parent, it is destroyed first, so the
    // parent never tries to delete an object on the stack.
    QTableWidget other(8, 4, &ledger);
    EXPECT_FALSE(rangegrid::hasPickers(&other));
}
