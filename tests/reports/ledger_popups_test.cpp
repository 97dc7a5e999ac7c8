// The ledger window's popup and the matched-rows window, driven by keys:
// every item the window names is there in its order with its key, the
// popups open by the menu key and Shift+F10, the statistics, the search
// and the matched-rows window do what the bookkeeper asks for.
#include "ReportWindowFixture.h"

#include "accounts/AccountPickerWindow.h"
#include "accounts/AccountWindows.h"
#include "accounts/RecordSearchWindow.h"
#include "accounts/SearchPopupWindow.h"
#include "reports/LedgerWindow.h"
#include "reports/MatchedRowsWindow.h"
#include "reports/ReportWindowParts.h"
#include "shell/DateDialogs.h"
#include "shell/PersianDateEdit.h"
#include "shell/NavigableDataset.h"
#include "shell/PelGrid.h"
#include "shell/RadioGroup.h"
#include "shell/Rights.h"
#include "shell/ShellHooks.h"
#include "data/fb/Queries.h"
#include "shell/StatisticsDialog.h"
#include "tests/common/KeyboardDriver.h"
#include "tests/common/PopupItems.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTableWidget>
#include <QAbstractSpinBox>
#include <QSet>
#include <QTabWidget>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace reportstest;

namespace {

// One item of a popup as its window's description gives it: the object name
// (empty for the unnamed items of a submenu), the caption and the key.
using testsupport::PopupItem;

// The ledger's popup over a detailed book, in its order (separators left out).
const QList<PopupItem> &LedgerPopup()
{
    static const QList<PopupItem> items = {
        {u"N2"_s, u"مشاهده سند حسابداري"_s},
        {u"N1"_s, u"تمام صفحه"_s},
        {u"N8"_s, u"جستجو"_s},
        {u"N15"_s, u"اعلاميه بدهکاري/بستانکاري"_s},
        {u"N7"_s, u"پاس شدن خودكار ارقام باز و مشابه بر حسب كدهاي پيگيري يكسان"_s},
        {u"N4"_s, u"پاس شدن خودكار ارقام باز و مشابه به ترتيب اول بدهكار دوم بستانكار"_s},
        {u"N5"_s, u"پاس شدن خودكار ارقام باز و مشابه به ترتيب اول بستانكار دوم بدهكار"_s},
        {u"N6"_s, u"پاس شدن خودكار ارقام باز و مشابه بدون در نظر گرفتن ترتيب"_s},
        {u"N17"_s, u"برداشتن تيک کليه رديفهاي پاس شده (فقط با مجوز مدير سيستم)"_s},
        {u"N18"_s, u"پاس شدن دستي رديفهاي انتخاب شده با هم"_s},
        {u"N25"_s, u"مشاهده رديفهاي پاس شده با اين رديف"_s},
        {u"N19"_s, u"ذخيره اطلاعات اسناد پاس شده در بانك اطلاعاتي"_s},
        {u"N20"_s, u"مشاهده کليه اقلام"_s},
        {u"N22"_s, u"مشاهده اقلام پاس شده"_s},
        {u"N23"_s, u"مشاهده اقلام پاس نشده"_s},
        {u"N10"_s, u"ذخيرة ستونبندي"_s},
        {u"N11"_s, u"حذف ستونبندي"_s},
        {u"N13"_s, u"محاسبه"_s, QKeySequence(Qt::CTRL | Qt::Key_M)},
        {u"N29"_s, u"محاسبه از ابتدا تا اين رديف"_s, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)},
        {u"N27"_s, u"محاسبه مجدد ستون مانده"_s},
        {u"N45"_s, u"ويرايش"_s},
    };
    return items;
}

// The matched-rows window's popup.
const QList<PopupItem> &MatchedRowsPopup()
{
    static const QList<PopupItem> items = {
        {u"N3"_s, u"مشاهده رديف در دفتر"_s},
        {u"N1"_s, u"مشاهدة سند حسابداري"_s},
        {u"N2"_s, u"مشاهده ضمائم"_s},
    };
    return items;
}

// A key to where the bookkeeper's keys go now: an open popup, else the
// focused field (of the main window, when the application is not active).
void pressKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::focusWidget();
    if (!target && s_Main)
        target = s_Main->focusWidget();
    ASSERT_TRUE(target);
    QTest::keyClick(target, key, mods);
    testsupport::settleKeys();
}

// In the open popup, Down until `name` is the active item, then Enter.
void chooseFromPopup(const QString &name)
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu) << "no popup open";
    for (int i = 0; i < 40 && !(menu->activeAction() && menu->activeAction()->objectName() == name); ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_TRUE(menu->activeAction());
    ASSERT_EQ(menu->activeAction()->objectName(), name);
    QTest::keyClick(menu, Qt::Key_Return);
    testsupport::settleKeys();
}

// The figures of the statistics dialog the next command shows (then closed).
struct ShownFigures {
    QString caption, sum, count, max, min, minNoZero;
};
void catchStatistics(ShownFigures *f)
{
    QTimer::singleShot(0, [f] {
        StatisticsDialog *d = statisticsDialog();
        f->caption = d->windowTitle();
        f->sum = d->EditSum->text().trimmed();
        f->count = d->EditCnt->text().trimmed();
        f->max = d->EditMax->text().trimmed();
        f->min = d->EditMin->text().trimmed();
        f->minNoZero = d->EditMinNoZero->text().trimmed();
        d->reject();
    });
}

// The voucher window as far as these windows reach it: restored and its
// current row marked.
class VoucherWindowStandIn : public QWidget {
    Q_OBJECT
public:
    VoucherWindowStandIn() { setObjectName(u"H1C"_s); }
    Q_INVOKABLE void markCurrentRowSelected() { ++marked; }
    int marked = 0;
};

class LedgerPopupsTest : public ReportWindowFixture {
protected:
    void SetUp() override
    {
        ReportWindowFixture::SetUp();
        TcodLevelActive = true;
        BcodLevelActive = true;
    }
    void TearDown() override
    {
        TcodLevelActive = false;
        BcodLevelActive = false;
        ReportWindowFixture::TearDown();
    }

    // The standard vouchers and a confirmed debit of 70 to 1101/1 (the
    // standard one of 70 is temporary and stays out of the ledger).
    void addData(testsupport::TempCompany &company, VoucherMaker &maker) override
    {
        ReportWindowFixture::addData(company, maker);
        maker.voucher(14030525, Confirmed, {{1101, 1, 0, 0, 70, 0}, {1102, 1, 2, 0, 0, 70}});
    }

    // The detailed ledger of 1101/1 over 1403/04/01..12/29 without an
    // opening row and without the closing voucher: a debit of 70, then
    // credits of 120 and 80.
    LedgerWindow *builtLedger()
    {
        auto *w = open<LedgerWindow>(u"H32C"_s);
        if (!w)
            return nullptr;
        w->showAccount(1101, 1, 0, 3);
        w->range->rangeKindChoice->setItemIndex(1);
        w->range->rangeKindChosen();
        w->range->fromDateEdit->setDate(14030401);
        w->range->toDateEdit->setDate(14031229);
        dm().TD.FDay = 14030401;
        dm().TD.TDay = 14031229;
        w->openingRowCheck->setChecked(false);
        w->range->closingVoucherCheck->setChecked(false);
        if (!w->build() || w->book().table().rowCount() != 3)
            return nullptr;
        w->rowsGrid->view()->setFocus();
        QApplication::processEvents();
        return w;
    }
    // The keyboard back in the ledger's grid: after a closed dialog the main
    // window is active again (a window manager's work, none offscreen).
    void goToCell(LedgerWindow *w, int row, int column)
    {
        main->activateWindow();
        QApplication::setActiveWindow(main.get());
        QTableView *v = w->rowsGrid->view();
        v->setFocus();
        v->setCurrentIndex(w->rowsGrid->proxy()->index(row, column));
    }
    QString sharhOfCurrent(LedgerWindow *w)
    {
        const int r = w->currentTableRow();
        return r < 0 ? QString() : w->book().table().text(r, w->book().columns().sharh);
    }
};

} // namespace

TEST_F(LedgerPopupsTest, LedgerPopupOpensByKeyboardWithEveryItemInOrder)
{
    LedgerWindow *w = builtLedger();
    ASSERT_TRUE(w) << messages.last().text.toStdString();
    for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        const Qt::Key key = mods == Qt::NoModifier ? Qt::Key_Menu : Qt::Key_F10;
        SCOPED_TRACE(key == Qt::Key_Menu ? "menu key" : "Shift+F10");
        goToCell(w, 1, w->book().columns().sharh);
        pressKey(key, mods);
        ASSERT_EQ(QApplication::activePopupWidget(), w->gridMenu);
        testsupport::expectItems(w->gridMenu, LedgerPopup());
        auto *edit = w->gridMenu->findChild<QMenu *>(u"N45"_s);
        ASSERT_TRUE(edit);
        testsupport::expectItems(edit, testsupport::gridEditSubmenu());
        // A detailed book: the matching items are on.
        for (const char *n : {"N4", "N5", "N6", "N7", "N17", "N18", "N19", "N20", "N22", "N23", "N25"})
            EXPECT_TRUE(w->gridMenu->findChild<QAction *>(QLatin1String(n))->isEnabled()) << n;
        pressKey(Qt::Key_Escape);
        EXPECT_FALSE(QApplication::activePopupWidget());
        EXPECT_TRUE(w->isVisible()); // Esc closed the popup, not the window
    }
}

TEST_F(LedgerPopupsTest, StatisticsOverSelectedRowsAndFromTheFirstRowDown)
{
    LedgerWindow *w = builtLedger();
    ASSERT_TRUE(w) << messages.last().text.toStdString();
    const auto &k = w->book().columns();
    // Rows: debit 70; credit 120; credit 80.
    struct Case {
        const char *what;
        int row;
        bool running; // Ctrl+Shift+M, else Ctrl+M over all rows
        ShownFigures expected;
    };
    const Case cases[] = {
        {"running from row 1 to row 3", 2, true, {u"محاسبه مقادير کليه رديفها"_s, u"200"_s, u"3"_s, u"120"_s, u""_s, u"80"_s}},
        {"running from row 1 to row 2", 1, true, {u"محاسبه مقادير کليه رديفها"_s, u"120"_s, u"2"_s, u"120"_s, u""_s, u"120"_s}},
        {"running on the first row", 0, true, {u"محاسبه مقادير کليه رديفها"_s, u""_s, u"1"_s, u""_s, u""_s, u""_s}},
        {"all rows", 0, false, {u"محاسبه مقادير کليه رديفها"_s, u"200"_s, u"3"_s, u"120"_s, u""_s, u"80"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        goToCell(w, c.row, k.daBest);
        ShownFigures f;
        catchStatistics(&f);
        pressKey(Qt::Key_M, c.running ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
        EXPECT_EQ(f.caption, c.expected.caption);
        EXPECT_EQ(f.sum, c.expected.sum);
        EXPECT_EQ(f.count, c.expected.count);
        EXPECT_EQ(f.max, c.expected.max);
        EXPECT_EQ(f.min, c.expected.min);
        EXPECT_EQ(f.minNoZero, c.expected.minNoZero);
        EXPECT_EQ(w->currentTableRow(), c.row); // the current row stays
    }

    // From the popup: N13 over the two selected rows of the debit column,
    // N29 at the last row of the balance column.
    goToCell(w, 0, k.daBedh);
    w->rowsGrid->view()->selectionModel()->select(w->rowsGrid->proxy()->index(2, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ShownFigures f;
    pressKey(Qt::Key_Menu);
    catchStatistics(&f); // after the popup's keys: the dialog's own loop takes it
    chooseFromPopup(u"N13"_s);
    EXPECT_EQ(f.caption, u"محاسبه مقادير براي 2 رديف"_s);
    EXPECT_EQ(f.sum, u"70"_s);
    EXPECT_EQ(f.count, u"2"_s);
    EXPECT_EQ(f.max, u"70"_s);
    EXPECT_EQ(f.minNoZero, u"70"_s);

    goToCell(w, 2, k.mandeh); // balances 70, (50), (130)
    pressKey(Qt::Key_F10, Qt::ShiftModifier);
    catchStatistics(&f);
    chooseFromPopup(u"N29"_s);
    EXPECT_EQ(f.sum, u"(110)"_s);
    EXPECT_EQ(f.count, u"3"_s);
    EXPECT_EQ(f.max, u"70"_s);
    EXPECT_EQ(f.min, u"(130)"_s);
}

TEST_F(LedgerPopupsTest, SearchFromThePopupFindsTheTypedRow)
{
    RegisterRecordSearchWindow();
    LedgerWindow *w = builtLedger();
    ASSERT_TRUE(w) << messages.last().text.toStdString();
    const auto &k = w->book().columns();
    const qint64 firstVoucher = w->book().table().intValue(0, k.shom);
    ASSERT_NE(firstVoucher, w->book().table().intValue(1, k.shom));
    goToCell(w, 2, k.sharh);
    pressKey(Qt::Key_Menu);
    chooseFromPopup(u"N8"_s);
    auto *s = qobject_cast<RecordSearchWindow *>(main->childWindow(u"S_CodeC"_s));
    ASSERT_TRUE(s) << messages.last().text.toStdString();
    const int voucherField = s->fieldChoice1->findData(u"Shom"_s);
    ASSERT_GE(voucherField, 0);
    s->fieldChoice1->setCurrentIndex(voucherField);
    s->valueEdit1->setFocus();
    testsupport::typeKeys(QString::number(firstVoucher));
    pressKey(Qt::Key_Return);
    // One row found: the ledger shows it and the search window is gone.
    EXPECT_EQ(w->currentTableRow(), 0);
    QApplication::processEvents();
    EXPECT_FALSE(main->childWindow(u"S_CodeC"_s));
}

TEST_F(LedgerPopupsTest, MatchedRowsWindowIsAChildThatTakesTheMainToolbar)
{
    LedgerWindow *w = builtLedger();
    ASSERT_TRUE(w) << messages.last().text.toStdString();
    SetCurrentRights([] {
        RightsFlags r;
        r.CanAccess = r.CanEdit = r.CanPrint = true;
        return r;
    }());
    // Rows 1 and 3 matched by hand and saved.
    QItemSelectionModel *sel = w->rowsGrid->view()->selectionModel();
    sel->select(w->rowsGrid->proxy()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(w->rowsGrid->proxy()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->matchSelectedLines();
    w->saveMatchNumbers(false);
    const qint64 number = w->book().table().intValue(0, w->book().columns().tic);
    ASSERT_GT(number, 0);

    // A voucher window, minimised behind the ledger.
    auto *voucher = new VoucherWindowStandIn;
    QMdiSubWindow *voucherFrame = main->MdiArea->addSubWindow(voucher);
    voucherFrame->showMinimized();
    main->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
    QApplication::processEvents();

    goToCell(w, 0, w->book().columns().sharh);
    pressKey(Qt::Key_Menu);
    chooseFromPopup(u"N25"_s);
    auto *m = qobject_cast<MatchedRowsWindow *>(main->activeChild());
    ASSERT_TRUE(m) << messages.last().text.toStdString();
    EXPECT_EQ(m->number(), number);
    EXPECT_EQ(m->rows().size(), 2);
    // Activated, it holds the main window's toolbar: its tab, navigator,
    // export and print button.
    EXPECT_EQ(main->registeredChild(), m);
    EXPECT_EQ(main->Tab_MDI->tabText(main->Tab_MDI->currentIndex()), u"مشاهده رديفهاي پاس شده"_s);
    EXPECT_EQ(main->navigatorSource(), m->navigatorDataset());
    EXPECT_EQ(main->scExcelDataset.data(), m->navigatorDataset());
    EXPECT_EQ(main->activePrintButton.data(), m->printButton);
    EXPECT_TRUE(main->action(u"ActionPrint"_s)->isEnabled());
    EXPECT_TRUE(main->action(u"Action1"_s)->isEnabled());
    // The navigator's next record moves the window's row.
    EXPECT_EQ(m->rowsGrid->view()->currentIndex().row(), 0);
    main->action(u"DataSetNext1"_s)->trigger();
    EXPECT_EQ(m->rowsGrid->view()->currentIndex().row(), 1);

    // Its popup by keyboard, with its three items.
    m->rowsGrid->view()->setFocus();
    pressKey(Qt::Key_Menu);
    ASSERT_EQ(QApplication::activePopupWidget(), m->gridMenu);
    testsupport::expectItems(m->gridMenu, MatchedRowsPopup());
    // N2 brings the voucher window forward with its current row marked.
    chooseFromPopup(u"N2"_s);
    EXPECT_FALSE(voucherFrame->isMinimized());
    EXPECT_EQ(voucher->marked, 1);

    // Each use opens one more window.
    main->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
    QApplication::processEvents();
    EXPECT_EQ(main->registeredChild(), w);
    goToCell(w, 2, w->book().columns().sharh);
    pressKey(Qt::Key_Menu);
    chooseFromPopup(u"N25"_s);
    auto *second = qobject_cast<MatchedRowsWindow *>(main->activeChild());
    ASSERT_TRUE(second);
    EXPECT_NE(second, m);
    int open = 0;
    for (QWidget *c : main->childWindows())
        open += qobject_cast<MatchedRowsWindow *>(c) != nullptr;
    EXPECT_EQ(open, 2);

    // Closed by Esc, it leaves the toolbar: nothing stays bound to it.
    QPointer<MatchedRowsWindow> closing = second;
    second->rowsGrid->view()->setFocus();
    pressKey(Qt::Key_Escape);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    open = 0;
    for (QWidget *c : main->childWindows())
        open += qobject_cast<MatchedRowsWindow *>(c) != nullptr;
    EXPECT_EQ(open, 1);
    EXPECT_TRUE(closing.isNull());
    EXPECT_EQ(main->registeredChild(), main->activeChild());
}

TEST_F(LedgerPopupsTest, MatchedRowsWindowShowsEveryColumnInItsOrder)
{
    LedgerWindow *w = builtLedger();
    ASSERT_TRUE(w) << messages.last().text.toStdString();
    // Rows 1 and 3 (a debit of 70 and a credit of 80) matched by hand and saved.
    QItemSelectionModel *sel = w->rowsGrid->view()->selectionModel();
    sel->select(w->rowsGrid->proxy()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(w->rowsGrid->proxy()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->matchSelectedLines();
    w->saveMatchNumbers(false);
    const qint64 number = w->book().table().intValue(0, w->book().columns().tic);
    ASSERT_GT(number, 0);
    goToCell(w, 0, w->book().columns().sharh);
    pressKey(Qt::Key_Menu);
    chooseFromPopup(u"N25"_s);
    auto *m = qobject_cast<MatchedRowsWindow *>(main->activeChild());
    ASSERT_TRUE(m) << messages.last().text.toStdString();

    // Field, title, and the text the first row shows (from the voucher view).
    const std::vector<QVariantList> first = fb::queryRows(
        dm().DB,
        u"Select First 1 vs.SHOM, vs.KCOD, vs.MCOD, vs.KOLL_NAME, vs.MOIN_NAME, vs.GRUP_NAME, vs.GRPDF_NAME, "
        "vs.KOLL_FTYPE, vs.GRUP, vs.GRUPDEF, vs.ATTR, vs.M_SHRH, vs.RADF, vs.CODE From V_SANAD vs Where vs.TICK = ? "
        "Order By vs.FYEAR, vs.SHOM, vs.RADF"_s,
        {number});
    ASSERT_EQ(first.size(), 1u);
    const auto db = [&](int i) { return first[0][i].toString().trimmed(); };
    struct Column {
        const char *field;
        QString title;
        QString firstRow; // empty: not checked
    };
    const Column columns[] = {
        {"SHOM", u"شمارة سند"_s, db(0)},       {"DAT", u"تاريخ"_s, u"1403/05/25"_s},
        {"KCOD", u"كل"_s, db(1)},              {"MCOD", u"معين"_s, db(2)},
        {"TCOD", u"جزء معين"_s, {}},           {"SHRH", u"شرح"_s, {}},
        {"BEDH", u"بدهكار"_s, u"70"_s},        {"BEST", u"بستانكار"_s, {}},
        {"PCOD", u"كد پيگيري"_s, {}},          {"ZCOD", u"مركز"_s, {}},
        {"VALE", u"مقدار"_s, {}},              {"BCOD", u"كدشخص"_s, {}},
        {"CODE", u"کدمطلق"_s, db(13)},         {"SRT", u"رديف"_s, {}},
        {"FYEAR", u"سال"_s, u"1403"_s},        {"M_SHRH", u"شرح خلاصه"_s, db(11)},
        {"ATTR", u"وضعيت"_s, db(10)},          {"GRPDF_NAME", u"نام حساب اصلي"_s, db(6)},
        {"GRUP_NAME", u"نام گروه"_s, db(5)},   {"KOLL_NAME", u"نام كل"_s, db(3)},
        {"MOIN_NAME", u"نام معين"_s, db(4)},   {"TFSL_NAME", u"نام جزء"_s, {}},
        {"MRKZ_NAME", u"نام تفصيلي"_s, {}},    {"MRKZ_CNAM", u"كد تفصيلي"_s, {}},
        {"PERSON_NAME", u"نام شخص"_s, {}},     {"RADF", u"رديف سند"_s, db(12)},
        {"GRUP", u"كد گروه"_s, db(8)},         {"GRUPDEF", u"كد سرگروه"_s, db(9)},
        {"KOLL_FTYPE", u"ماهيت حساب"_s, db(7)},
    };
    const QAbstractItemModel *grid = m->rowsGrid->proxy();
    ASSERT_EQ(grid->columnCount(), int(std::size(columns)));
    for (int c = 0; c < int(std::size(columns)); ++c) {
        SCOPED_TRACE(columns[c].field);
        EXPECT_FALSE(m->rowsGrid->view()->isColumnHidden(c));
        EXPECT_EQ(grid->headerData(c, Qt::Horizontal).toString(), columns[c].title);
        EXPECT_EQ(grid->headerData(c, Qt::Horizontal, Qt::UserRole).toString(), QLatin1String(columns[c].field));
        if (!columns[c].firstRow.isEmpty())
            EXPECT_EQ(grid->index(0, c).data().toString().trimmed(), columns[c].firstRow);
    }
    EXPECT_FALSE(db(3).isEmpty()); // the names are the chart's, not blanks
}

namespace {

// From the grid with the keyboard: the popup, its «ويرايش» submenu, and
// there the item whose caption begins with `caption`.
void chooseEditItem(const QString &caption)
{
    pressKey(Qt::Key_Menu);
    chooseFromPopup(u"N45"_s);
    auto *edit = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(edit);
    for (int i = 0; i < 10 && !(edit->activeAction() && edit->activeAction()->text().startsWith(caption)); ++i)
        QTest::keyClick(edit, Qt::Key_Down);
    ASSERT_TRUE(edit->activeAction());
    ASSERT_TRUE(edit->activeAction()->text().startsWith(caption));
    QTest::keyClick(edit, Qt::Key_Return);
    testsupport::settleKeys();
}

// The user's rights on the ledger's node 133 alone (bits: 1 view, 4 edit,
// 16 print); the earlier hook comes back at the end of the scope.
class LedgerRights {
public:
    explicit LedgerRights(int mask) : m_saved(shellHooks().rightsMask)
    {
        shellHooks().rightsMask = [mask](int node) -> std::optional<int> {
            return node == 133 ? std::optional<int>(mask) : std::nullopt;
        };
    }
    ~LedgerRights() { shellHooks().rightsMask = m_saved; }

private:
    std::function<std::optional<int>(int)> m_saved;
};

// Every voucher row as the database holds it, as text.
std::vector<QStringList> storedVoucherRows(fb::Attachment &db)
{
    std::vector<QStringList> out;
    for (const QVariantList &r :
         fb::queryRows(db, u"Select SHOM, RADF, Cast(BEDH As VarChar(30)), Cast(BEST As VarChar(30)), DAT_TEXT, SHRH, "
                           "Cast(TICK As VarChar(20)) From (Select d.*, Cast(m.DAT As VarChar(8)) As DAT_TEXT "
                           "From SANAD_D d Join SANAD_M m On m.CODE = d.SHOM) Order By SHOM, RADF"_s)) {
        QStringList line;
        for (const QVariant &v : r)
            line << v.toString();
        out.push_back(line);
    }
    return out;
}

} // namespace

TEST_F(LedgerPopupsTest, GridEditsChangeOnlyTheShownBookUnderTheEditRight)
{
    const LedgerRights rights(1 | 4 | 16);
    LedgerWindow *w = builtLedger();
    ASSERT_TRUE(w) << messages.last().text.toStdString();
    const auto &k = w->book().columns();
    const std::vector<QStringList> stored = storedVoucherRows(dm().DB);
    const auto shown = [w](int row, int column) {
        return w->rowsGrid->proxy()->index(row, column).data().toString().trimmed();
    };
    // Rows: debit 70; credit 120; credit 80.
    struct Edit {
        const char *what;
        int row;
        int column;
        QString typed;
        QString shown;   // empty: the cell keeps what it showed
        QString message; // the refusal, when refused
        QString creditFooter;
    };
    const Edit edits[] = {
        {"a description", 0, k.sharh, u"اصلاح دستي"_s, u"اصلاح دستي"_s, {}, u"200"_s},
        {"a credit with separators", 1, k.daBest, u"1,000"_s, u"1,000"_s, {}, u"1,080"_s},
        {"a date", 2, k.dat, u"1403/06/01"_s, u"1403/06/01"_s, {}, u"1,080"_s},
        {"letters in an amount", 2, k.daBest, u"12x"_s, {}, u"مقدار وارد شده صحيح نيست"_s, u"1,080"_s},
        {"more decimals than rials keep", 2, k.daBest, u"1.234"_s, {}, u"مقدار وارد شده صحيح نيست"_s, u"1,080"_s},
        {"a date that is not one", 0, k.dat, u"1403/13/01"_s, {}, u"مقدار وارد شده صحيح نيست"_s, u"1,080"_s},
    };
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.what);
        const QString before = shown(e.row, e.column);
        const int shownMessages = messages.count();
        goToCell(w, e.row, e.column);
        ASSERT_TRUE(testsupport::typeKeys(e.typed));
        pressKey(Qt::Key_Return);
        EXPECT_EQ(shown(e.row, e.column), e.shown.isEmpty() ? before : e.shown);
        if (e.message.isEmpty()) {
            EXPECT_EQ(messages.count(), shownMessages);
        } else {
            ASSERT_EQ(messages.count(), shownMessages + 1);
            EXPECT_EQ(messages.last().text, e.message);
        }
        EXPECT_EQ(w->rowsGrid->footerText(u"DaBest"_s).trimmed(), e.creditFooter);
    }
    // The match number and the voucher row it is saved into take no typing.
    const qint64 tic = w->book().table().intValue(0, k.tic);
    w->rowsGrid->view()->setColumnHidden(k.radf, false);
    for (int column : {k.tic, k.radf}) {
        goToCell(w, 0, column);
        EXPECT_FALSE(w->rowsGrid->proxy()->flags(w->rowsGrid->proxy()->index(0, column)) & Qt::ItemIsEditable);
        testsupport::typeKeys(u"9"_s);
        pressKey(Qt::Key_Return);
    }
    EXPECT_EQ(w->book().table().intValue(0, k.tic), tic);

    // «ويرايش» › Delete removes the selected line from the book shown.
    goToCell(w, 1, k.sharh);
    ASSERT_NO_FATAL_FAILURE(chooseEditItem(u"&Delete"_s));
    ASSERT_EQ(w->rowsGrid->proxy()->rowCount(), 2);
    EXPECT_EQ(shown(0, k.sharh), u"اصلاح دستي"_s);
    EXPECT_EQ(w->rowsGrid->footerText(u"DaBest"_s).trimmed(), u"80"_s);

    // The database holds what it held before.
    EXPECT_EQ(storedVoucherRows(dm().DB), stored);
}

TEST_F(LedgerPopupsTest, WithoutTheEditRightTheGridTakesNoEdit)
{
    const LedgerRights rights(1 | 16);
    LedgerWindow *w = builtLedger();
    ASSERT_TRUE(w) << messages.last().text.toStdString();
    const auto &k = w->book().columns();
    const QString sharh = w->book().table().text(1, k.sharh);
    goToCell(w, 1, k.sharh);
    testsupport::typeKeys(u"x"_s);
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w->book().table().text(1, k.sharh), sharh);
    // Nor does the delete of the «ويرايش» submenu remove a line.
    goToCell(w, 1, k.sharh);
    ASSERT_NO_FATAL_FAILURE(chooseEditItem(u"&Delete"_s));
    EXPECT_EQ(w->rowsGrid->proxy()->rowCount(), 3);
}

// The code boxes' spinners step through the chart, level by level; the
// boxes below follow and the names show.
TEST_F(LedgerPopupsTest, SpinnersStepThroughTheChart)
{
    auto *w = open<LedgerWindow>(u"H32C"_s);
    ASSERT_TRUE(w);
    // The account-and-detail ledger: all four boxes are in use.
    w->bookKindChoice->setItemIndex(w->bookKindChoice->items().indexOf(u"حساب، "_s + DetailAccountCaption()));
    w->levelChosen(true);
    const QComboBox *boxes[] = {w->generalCodeBox, w->subsidiaryCodeBox, w->subSubsidiaryCodeBox, w->detailCodeBox};
    const char *names[] = {"UpDown1", "UpDown2", "UpDown3", "UpDownBCod"};
    for (int i = 0; i < 4; ++i) {
        auto *spinner = w->findChild<QAbstractSpinBox *>(QLatin1String(names[i]));
        ASSERT_TRUE(spinner) << names[i];
        EXPECT_EQ(spinner, w->codeSpinners[size_t(i)]);
        EXPECT_TRUE(spinner->isEnabled()) << names[i];
        EXPECT_EQ(spinner->parentWidget(), boxes[i]->parentWidget());
    }
    struct Case {
        const char *what;
        int spinner; // 1 .. 4
        QStringList typed; // general, subsidiary, sub-subsidiary, detail
        Qt::Key key;
        QStringList after;
    };
    const Case cases[] = {
        {"next general, its first subsidiary and sub-subsidiary", 1, {u"1101"_s, {}, {}, {}}, Qt::Key_Down, {u"1102"_s, u"1"_s, u"1"_s, {}}},
        {"previous general, no sub-subsidiary under it", 1, {u"1102"_s, u"2"_s, {}, {}}, Qt::Key_Up, {u"1101"_s, u"1"_s, {}, {}}},
        {"the last general stays", 1, {u"2101"_s, {}, {}, {}}, Qt::Key_Down, {u"2101"_s, u"1"_s, {}, {}}},
        {"an unknown general does not move down", 1, {u"9999"_s, {}, {}, {}}, Qt::Key_Down, {u"9999"_s, {}, {}, {}}},
        {"an unknown general goes up to the first", 1, {u"9999"_s, {}, {}, {}}, Qt::Key_Up, {u"1101"_s, u"1"_s, {}, {}}},
        {"next subsidiary", 2, {u"1102"_s, u"1"_s, u"2"_s, {}}, Qt::Key_Down, {u"1102"_s, u"2"_s, {}, {}}},
        {"next subsidiary under the next general", 2, {u"1102"_s, u"2"_s, {}, {}}, Qt::Key_Down, {u"2101"_s, u"1"_s, {}, {}}},
        {"an unknown pair: the general's first subsidiary", 2, {u"1102"_s, u"9"_s, {}, {}}, Qt::Key_Up, {u"1102"_s, u"1"_s, u"1"_s, {}}},
        {"empty boxes: the first subsidiary of all", 2, {{}, {}, {}, {}}, Qt::Key_Down, {u"1101"_s, u"1"_s, {}, {}}},
        {"next sub-subsidiary", 3, {u"1102"_s, u"1"_s, u"1"_s, {}}, Qt::Key_Down, {u"1102"_s, u"1"_s, u"2"_s, {}}},
        {"the last sub-subsidiary stays", 3, {u"1102"_s, u"1"_s, u"2"_s, {}}, Qt::Key_Down, {u"1102"_s, u"1"_s, u"2"_s, {}}},
        {"next detail account", 4, {{}, {}, {}, u"1001"_s}, Qt::Key_Down, {{}, {}, {}, u"1002"_s}},
        {"an unknown detail account goes down to the last", 4, {{}, {}, {}, u"5"_s}, Qt::Key_Down, {{}, {}, {}, u"1002"_s}},
        {"an unknown detail account goes up to the first", 4, {{}, {}, {}, u"5"_s}, Qt::Key_Up, {{}, {}, {}, u"1001"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The codes the boxes start from (unknown ones too, which typing
        // would have the boxes' checks refuse).
        for (int i = 0; i < 4; ++i)
            const_cast<QComboBox *>(boxes[i])->setEditText(c.typed[i]);
        messages.clear();
        // The spinner is no Tab stop: its arrows take the key as a click would.
        QTest::keyClick(w->codeSpinners[size_t(c.spinner - 1)], c.key);
        testsupport::settleKeys();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(boxes[i]->currentText().trimmed(), c.after[i]) << "box " << i;
    }
    // The names follow the codes.
    EXPECT_EQ(w->detailNameBox->text(), u"علی رضایی"_s);
    for (int i = 0; i < 4; ++i)
        const_cast<QComboBox *>(boxes[i])->setEditText(QString());
    w->generalCodeBox->lineEdit()->setFocus();
    testsupport::typeKeys(u"1101"_s);
    QTest::keyClick(w->codeSpinners[0], Qt::Key_Down);
    testsupport::settleKeys();
    EXPECT_EQ(w->generalNameBox->text(), u"بانک"_s);
    EXPECT_EQ(w->subsidiaryNameBox->text(), u"بانک ملت"_s);
    EXPECT_EQ(w->subSubsidiaryNameBox->text(), u"جاری یک"_s);
    EXPECT_EQ(messages.count(), 0);
    // In the general ledger only the general and detail spinners are on.
    w->bookKindChoice->setItemIndex(w->bookKindChoice->items().indexOf(u"کل"_s));
    w->levelChosen(true);
    const bool on[] = {true, false, false, true};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w->codeSpinners[size_t(i)]->isEnabled(), on[i]) << names[i];
}

// Two wrong codes typed one after the other: each check says so once and
// puts the keyboard back on its box; the focus does not go back and forth.
TEST_F(LedgerPopupsTest, TwoWrongCodesAreEachToldOnce)
{
    auto *w = open<LedgerWindow>(u"H32C"_s);
    ASSERT_TRUE(w);
    w->bookKindChoice->setItemIndex(w->bookKindChoice->items().indexOf(u"معين"_s));
    w->levelChosen(true);
    w->generalCodeBox->lineEdit()->setFocus();
    testsupport::typeKeys(u"9999"_s);
    messages.clear();
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, u"كد حساب كل صحيح نيست"_s);
    // The user goes on to the subsidiary box anyway and types a wrong code.
    w->subsidiaryCodeBox->lineEdit()->setFocus();
    testsupport::typeKeys(u"99"_s);
    messages.clear();
    pressKey(Qt::Key_Tab);
    EXPECT_LE(messages.count(), 2);
    EXPECT_EQ(messages.last().text, u"كد حساب معين صحيح نيست"_s);
    EXPECT_TRUE(w->subsidiaryNameBox->text().isEmpty());
}

// The one range grid SG1 of the ledger: ten rows with their captions; the
// cells typed into it limit the book.
TEST_F(LedgerPopupsTest, RangeGridHasTenRowsAndLimitsTheBook)
{
    auto *w = open<LedgerWindow>(u"H32C"_s);
    ASSERT_TRUE(w);
    int visibleGrids = 0;
    for (QTableWidget *g : w->findChildren<QTableWidget *>(u"SG1"_s))
        visibleGrids += g->isVisibleTo(w) || g == w->rangeGrid;
    EXPECT_EQ(visibleGrids, 1);
    QTableWidget *sg = w->rangeGrid;
    ASSERT_EQ(sg->rowCount(), 10);
    ASSERT_EQ(sg->columnCount(), 4);
    const int widths[] = {57, 52, 50, 54};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(sg->columnWidth(c), widths[c]);
    EXPECT_EQ(sg->rowHeight(1), 19);
    const QStringList columns = {u"محدوده"_s, u"  از"_s, u"  تا"_s, u"شروع با"_s};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(sg->item(0, c)->text(), columns[c]);
    const QStringList rows = {u"گروه"_s, u"كل"_s, u"معين"_s, SubSubsidiaryCaption(), DetailAccountCaption(),
                              u"گروه سند"_s, u"كدپيگيري"_s, u"تاريخ پيگيري"_s, u"نوع تفصیلی"_s};
    for (int r = 1; r < 10; ++r)
        EXPECT_EQ(sg->item(r, 0)->text(), rows[r - 1]) << r;
    const int tab = w->optionTabs->indexOf(sg);
    ASSERT_GE(tab, 0);
    EXPECT_EQ(w->optionTabs->tabText(tab), u"محدوده"_s);

    // Ctrl+Enter on a cell opens its row's picker: the account rows the
    // account picker, the detail accounts, voucher groups and detail kinds
    // (while the row reads «نوع تفصیلی») their code-and-name picker, the
    // tracking date the date picker; the tracking code has none.
    enum class Picker { None, Account, CodeAndName, Date };
    struct Pick {
        int row;
        Picker picker;
        qint64 code; // the general account, the code, or the day the picker moves to
        QString typed;                 // the cell before Ctrl+Enter
        std::map<int, QString> after;  // rows of the column after the pick
    };
    const Pick picks[] = {
        {2, Picker::Account, 1102, {}, {{2, u"1102"_s}}},
        {3, Picker::Account, 1101, {}, {{2, u"1101"_s}, {3, u"1"_s}}},
        {5, Picker::CodeAndName, 1002, {}, {{5, u"1002"_s}}},
        {6, Picker::CodeAndName, 3, {}, {{6, u"3"_s}}},
        {8, Picker::Date, 0, u"14030105"_s, {{8, u"14030106"_s}}},
        {9, Picker::CodeAndName, 1, {}, {{9, u"1"_s}}},
        {7, Picker::None, 0, {}, {{7, {}}}},
    };
    RegisterAccountWindows(); // the account picker
    company->company().execute(u"INSERT INTO GSND (CODE, NAME) VALUES (3, 'فروش')"_s);
    dm().GSnd.refresh();
    auto *datePicker = new DatePickerDialog(main.get());
    main->setLongLived(u"DatePickerC"_s, datePicker);
    for (const Pick &p : picks) {
        SCOPED_TRACE(p.row);
        main->activateWindow();
        QApplication::setActiveWindow(main.get());
        w->optionTabs->setCurrentIndex(tab);
        sg->setFocus();
        sg->setCurrentCell(p.row, 2);
        sg->item(p.row, 2)->setText(p.typed);
        bool opened = false;
        switch (p.picker) {
        case Picker::Account:
            QTimer::singleShot(0, [&opened, code = p.code] {
                AccountPickerWindow *picker = accountPicker();
                opened = picker->isVisible();
                picker->lists().general.locate(QStringList{u"KCOD"_s}, {code});
                picker->lists().subsidiary.locate(QStringList{u"KCOD"_s, u"MCOD"_s}, {code, 1});
                picker->choose();
            });
            break;
        case Picker::CodeAndName:
            QTimer::singleShot(0, [&opened, code = p.code] {
                SearchPopupWindow *popup = searchPopup();
                opened = popup->isVisible();
                popup->rows().locate(QStringList{u"CODE"_s}, {code});
                popup->chooseButton->click();
            });
            break;
        case Picker::Date:
            QTimer::singleShot(0, [&opened, datePicker] {
                opened = datePicker->isVisible();
                datePicker->dayAfter();
                datePicker->okButton->click();
            });
            break;
        case Picker::None:
            break;
        }
        pressKey(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(opened, p.picker != Picker::None);
        for (const auto &[row, text] : p.after)
            EXPECT_EQ(sg->item(row, 2)->text(), text) << row;
        for (int r = 1; r < 10; ++r)
            sg->item(r, 2)->setText(QString());
    }
    shellHooks().pickAccount = {};

    // The general ledger of every account, each case one range row.
    w->bookKindChoice->setItemIndex(w->bookKindChoice->items().indexOf(u"کل"_s));
    w->levelChosen(true);
    w->modeChoice->setCurrentIndex(0);
    struct Case {
        const char *what;
        int row;
        QString from, to;
        QSet<qint64> generals; // the general accounts of the book's rows
        bool f9WhileTyping = false; // F9 pressed with the last cell still open
    };
    const Case cases[] = {
        {"no range", 0, {}, {}, {1101, 1102, 2101}},
        {"general 1102", 2, u"1102"_s, u"1102"_s, {1102}},
        {"group 21", 1, u"21"_s, u"21"_s, {2101}},
        {"detail account 1002 and on", 5, u"1002"_s, {}, {2101}},
        {"general up to 1101, F9 while typing it", 2, u"1101"_s, u"1101"_s, {1101}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int r = 1; r < 10; ++r)
            for (int col = 1; col < 4; ++col)
                sg->item(r, col)->setText(QString());
        main->activateWindow();
        QApplication::setActiveWindow(main.get());
        w->optionTabs->setCurrentIndex(tab);
        sg->setFocus();
        if (c.row > 0) {
            sg->setCurrentCell(c.row, 1);
            testsupport::typeKeys(c.from);
            pressKey(Qt::Key_Return); // on to the next column
            if (!c.to.isEmpty())
                testsupport::typeKeys(c.to);
            if (c.f9WhileTyping)
                EXPECT_TRUE(QApplication::focusWidget() && sg->isAncestorOf(QApplication::focusWidget())
                            && QApplication::focusWidget() != sg->viewport()); // the cell's editor
            else {
                pressKey(Qt::Key_Return);
                EXPECT_EQ(sg->item(c.row, 1)->text(), c.from);
                EXPECT_EQ(sg->item(c.row, 2)->text(), c.to);
            }
        }
        // F9 presses the build button.
        pressKey(Qt::Key_F9);
        const auto &t = w->book().table();
        const auto &k = w->book().columns();
        QSet<qint64> generals;
        for (int r = 0; r < t.rowCount(); ++r)
            if (t.intValue(r, k.dkcod) > 0)
                generals << t.intValue(r, k.dkcod);
        EXPECT_EQ(generals, c.generals);
    }
}

// A picture of the ledger's popup opened by the menu key, with its
// «ويرايش» submenu (only with PEL_SHOT_DIR set; on a real display the
// screen is grabbed, popups included).
TEST_F(LedgerPopupsTest, Picture)
{
    const QString folder = qEnvironmentVariable("PEL_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "PEL_SHOT_DIR not set";
    main->showMaximized();
    LedgerWindow *w = builtLedger();
    ASSERT_TRUE(w);
    if (auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        frame->showMaximized();
    QTest::qWait(300);
    goToCell(w, 1, w->book().columns().sharh);
    pressKey(Qt::Key_Menu);
    QTest::qWait(300);
    const auto grabScreen = [&](const QString &file) {
        QScreen *screen = main->screen();
        EXPECT_TRUE(screen->grabWindow(0).save(folder + u'/' + file));
    };
    grabScreen(u"ledger-popup.png"_s);
    chooseFromPopup(u"N45"_s); // Enter on the submenu opens it
    QTest::qWait(300);
    grabScreen(u"ledger-popup-edit.png"_s);
    pressKey(Qt::Key_Escape);
    pressKey(Qt::Key_Escape);
}

#include "ledger_popups_test.moc"
