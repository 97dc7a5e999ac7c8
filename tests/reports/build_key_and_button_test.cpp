// Every report window builds one table whichever way the user asks for it:
// F9 where the keyboard is, a click on the build button, or Enter or Space
// on the focused build button. The choices are made as a user makes them
// (clicks on the level's item, the tree box), in a fresh window for each way,
// and the grids are compared as the user sees them.
#include "ReportWindowFixture.h"

#include "reports/AccountDetailWindow.h"
#include "reports/AccountReviewWindow.h"
#include "reports/ComprehensiveReportWindow.h"
#include "reports/FinancialStatementWindow.h"
#include "reports/LedgerWindow.h"
#include "reports/TrialBalanceWindow.h"
#include "reports/TurnoverVoucherWindow.h"
#include "reports/VoucherRowsWindow.h"
#include "printing/PrintManager.h"
#include "printing/PrintManagerDialog.h"
#include "shell/FormKeys.h"
#include "shell/PelGrid.h"
#include "shell/RadioGroup.h"
#include "tests/common/KeyboardDriver.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace reportstest;

namespace {

// The way the build is asked for.
enum class Road { F9, Click, EnterOnButton, SpaceOnButton };

// The switch has no default, so a compiler can warn when a new road lacks a name; the return after
// it serves values outside the enum.
const char *roadName(Road r)
{
    switch (r) {
    case Road::F9: return "F9";
    case Road::Click: return "click";
    case Road::EnterOnButton: return "Enter on the button";
    case Road::SpaceOnButton: return "Space on the button";
    }
    return "";
}

// What the user sees in a grid: the shown columns' titles, then every row.
QString gridText(const PelGrid *grid)
{
    // Reading the proxy rather than the source model gives the rows in the order and selection the
    // view shows.
    const QAbstractItemModel *m = grid->proxy();
    const QTableView *v = grid->view();
    QStringList lines;
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c)
        if (!v->isColumnHidden(c))
            titles << m->headerData(c, Qt::Horizontal).toString();
    // The titles are the first line, so joining adds a line break only when there are rows;
    // expectOneTable relies on this to tell an empty build.
    lines << titles.join(u'|');
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            if (!v->isColumnHidden(c))
                cells << m->index(r, c).data().toString().trimmed();
        lines << cells.join(u'|');
    }
    return lines.join(u'\n');
}

// A radio item of a group clicked with the mouse, as the user chooses it.
void clickItem(RadioGroup *group, int index)
{
    // The index counts the buttons in the order findChildren returns them. The last check confirms
    // that the group numbers them the same way.
    const QList<QRadioButton *> items = group->findChildren<QRadioButton *>();
    ASSERT_LT(index, items.size());
    QRadioButton *item = items[index];
    // On the round mark, which begins the item on the reading side.
    const int x = item->isRightToLeft() ? item->width() - 6 : 6;
    // The mark sits 6 pixels in from the leading edge: in a right-to-left item 120 wide, x is 114.
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(x, item->height() / 2));
    testsupport::settleKeys();
    ASSERT_EQ(group->itemIndex(), index);
}

// A click toggles the box whatever its state, so the caller first checks that a change is needed.
void clickBox(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->isRightToLeft() ? box->width() - 6 : 6, box->height() / 2));
    testsupport::settleKeys();
}

// One test case, run once for each road. Both functions take the base ChildForm so that windows of
// different classes share the same steps, and choose must give the same result each time it runs
// on a new window.
struct WindowCase {
    std::string name;
    QString key;
    // The user's choices in a fresh window.
    std::function<void(ChildForm *)> choose;
    // The window's grid of rows.
    std::function<PelGrid *(ChildForm *)> grid;
};

// Holds the steps shared by the tests: open a window, make the case's choices, ask for the build
// by one road, take the grid's text and close the window. Closing in between keeps the choices and
// rows of one road from reaching the next.
class BuildKeyAndButtonTest : public KeyboardReportFixture {
protected:
    void addData(testsupport::TempCompany &company, VoucherMaker &maker) override
    {
        ReportWindowFixture::addData(company, maker);
        addIncomeAndExpense(company, maker); // the income statement has rows too
    }
    ChildForm *openFresh(const QString &key)
    {
        activateMain();
        auto *w = ReportWindowFixture::open<ChildForm>(key);
        // Covers both a window that failed to open and one without an MDI parent; the caller
        // checks the returned pointer.
        if (auto *sub = w ? qobject_cast<QMdiSubWindow *>(w->parentWidget()) : nullptr) {
            main->MdiArea->setActiveSubWindow(sub);
            testsupport::settleKeys();
        }
        return w;
    }

    void closeWindow(ChildForm *w)
    {
        // Closing may already delete the subwindow, in which case the guarded pointer turns null
        // and the delete does nothing. Otherwise the delete removes it here, so the next road does
        // not meet the old window.
        QPointer<QWidget> sub = w->parentWidget();
        if (sub)
            sub->close();
        testsupport::settleKeys();
        delete sub.data();
    }

    // The build asked for one way, in a fresh window with the case's choices;
    // the grid's text afterwards.
    QString buildBy(const WindowCase &c, Road road)
    {
        ChildForm *w = openFresh(c.key);
        EXPECT_TRUE(w) << c.name;
        if (!w)
            return {};
        c.choose(w);
        // BitBtn1 is the default build button; a window that names another in its formMainButton
        // property has that one used instead.
        auto *button = w->findChild<QAbstractButton *>(u"BitBtn1"_s);
        if (QAbstractButton *main = qobject_cast<QAbstractButton *>(w->property("formMainButton").value<QObject *>()))
            button = main;
        EXPECT_TRUE(button) << c.name;
        if (!button)
            return {};
        switch (road) {
        case Road::F9:
            // The key goes to whatever has the focus after the choices, not to the grid or the
            // button, so this also checks that the choices leave the keyboard somewhere.
            EXPECT_TRUE(testsupport::pressKey(Qt::Key_F9)) << c.name << ": the keyboard is nowhere after the choices";
            break;
        case Road::Click:
            QTest::mouseClick(button, Qt::LeftButton);
            testsupport::settleKeys();
            break;
        case Road::EnterOnButton:
        case Road::SpaceOnButton:
            button->setFocus(Qt::TabFocusReason);
            // Checked before the key press, since the key would otherwise land on another widget
            // and the comparison would blame the build.
            EXPECT_EQ(QApplication::focusWidget(), button) << testsupport::focusedName();
            testsupport::pressKey(road == Road::EnterOnButton ? Qt::Key_Return : Qt::Key_Space);
            break;
        }
        // The text is copied out first because the grid goes away with its window.
        const QString text = gridText(c.grid(w));
        closeWindow(w);
        return text;
    }

    // The click's table is the reference for the other three roads, so each case opens four
    // windows. A failed comparison does not stop the remaining roads.
    void expectOneTable(const WindowCase &c)
    {
        SCOPED_TRACE(c.name);
        const QString clicked = buildBy(c, Road::Click);
        // A build that shows nothing but titles proves nothing.
        EXPECT_GT(clicked.count(u'\n'), 0) << c.name << ": the click built no rows";
        for (Road road : {Road::F9, Road::EnterOnButton, Road::SpaceOnButton})
            EXPECT_EQ(buildBy(c, road).toStdString(), clicked.toStdString()) << c.name << ", " << roadName(road);
    }
};

// The case's key must open a W, as the result of the cast is used straight away.
template <typename W> PelGrid *rowsOf(ChildForm *w) { return qobject_cast<W *>(w)->rowsGrid; }

std::vector<WindowCase> trialBalanceCases()
{
    std::vector<WindowCase> cases;
    const char *levels[] = {"groups", "general", "subsidiary", "sub-subsidiary", "detail", "account and detail"};
    // The number serves as index into both the names and the radio items, so the two orders must
    // agree. Six levels with two views make 12 cases.
    for (int level = 0; level < 6; ++level)
        for (bool tree : {true, false}) {
            WindowCase c;
            c.name = std::string("trial balance, ") + levels[level] + (tree ? ", tree" : ", flat");
            c.key = u"H31C"_s;
            // Level and view are captured by value because the function runs long after the loop
            // has ended.
            c.choose = [level, tree](ChildForm *f) {
                auto *w = qobject_cast<TrialBalanceWindow *>(f);
                clickItem(w->levelChoice, level);
                if (w->treeViewCheck->isChecked() != tree)
                    clickBox(w->treeViewCheck);
            };
            c.grid = rowsOf<TrialBalanceWindow>;
            cases.push_back(c);
        }
    return cases;
}

TEST_F(BuildKeyAndButtonTest, TrialBalanceAtEveryLevelAndView)
{
    // Set before any window opens and put back after the last case, so later tests start with it
    // off.
    BcodLevelActive = true;
    for (const WindowCase &c : trialBalanceCases())
        expectOneTable(c);
    BcodLevelActive = false;
}

TEST_F(BuildKeyAndButtonTest, EveryOtherReportWindow)
{
    TcodLevelActive = true;
    BcodLevelActive = true;
    std::vector<WindowCase> cases;
    const char *books[] = {"journal", "journal by subsidiary", "general ledger", "subsidiary ledger",
                           "sub-subsidiary ledger", "detail ledger", "account and detail ledger"};
    // The book's position in the names is also its radio item, as with the levels below.
    for (int book = 0; book < 7; ++book)
        cases.push_back({std::string("ledger, ") + books[book], u"H32C"_s,
                         [book](ChildForm *f) {
                             auto *w = qobject_cast<LedgerWindow *>(f);
                             clickItem(w->bookKindChoice, book);
                         },
                         rowsOf<LedgerWindow>});
    const char *levels[] = {"account types", "groups", "general", "subsidiary", "sub-subsidiary"};
    for (int level = 0; level < 5; ++level)
        cases.push_back({std::string("turnover voucher, ") + levels[level], u"H33C"_s,
                         [level](ChildForm *f) { clickItem(qobject_cast<TurnoverVoucherWindow *>(f)->levelChoice, level); },
                         rowsOf<TurnoverVoucherWindow>});
    // Both statements share one window class and differ only by key; they need no choices before
    // the build.
    cases.push_back({"balance sheet", u"H34C"_s, [](ChildForm *) {}, rowsOf<FinancialStatementWindow>});
    cases.push_back({"income statement", u"H35C"_s, [](ChildForm *) {}, rowsOf<FinancialStatementWindow>});
    for (ReviewLevel level : {ReviewLevel::General, ReviewLevel::Subsidiary})
        cases.push_back({"account review, level " + std::to_string(int(level)), u"H38C"_s,
                         [level](ChildForm *f) {
                             auto *w = qobject_cast<AccountReviewWindow *>(f);
                             // The review has nothing to build until a level is on its path, so
                             // triggering the level button is the choice here; the road then asks
                             // for that level again.
                             w->levelButton(level)->trigger();
                             testsupport::settleKeys();
                         },
                         rowsOf<AccountReviewWindow>});
    cases.push_back({"comprehensive report, general and subsidiary", u"H37C"_s,
                     [](ChildForm *f) {
                         auto *w = qobject_cast<ComprehensiveReportWindow *>(f);
                         TickLevelsByKeyboard(w, {ComprehensiveLevel::General, ComprehensiveLevel::Subsidiary});
                         // A failed assertion leaves only this function, and the build goes on
                         // with whatever was ticked.
                         ASSERT_EQ(w->chosenLevels().size(), 2u);
                     },
                     rowsOf<ComprehensiveReportWindow>});
    for (const WindowCase &c : cases)
        expectOneTable(c);
    TcodLevelActive = false;
    BcodLevelActive = false;
}

} // namespace
