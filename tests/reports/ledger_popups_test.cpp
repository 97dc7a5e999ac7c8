// The ledger window's popup and the matched-rows window, driven by keys:
// every item the window names is there in its order with its key, the
// popups open by the menu key and Shift+F10, the statistics, the search
// and the matched-rows window do what the bookkeeper asks for.
#include "ReportWindowFixture.h"

#include "accounts/RecordSearchWindow.h"
#include "reports/LedgerWindow.h"
#include "reports/MatchedRowsWindow.h"
#include "reports/ReportWindowParts.h"
#include "shell/PersianDateEdit.h"
#include "shell/NavigableDataset.h"
#include "shell/PelGrid.h"
#include "shell/RadioGroup.h"
#include "shell/Rights.h"
#include "shell/StatisticsDialog.h"
#include "tests/common/KeyboardDriver.h"

#include <QAction>
#include <QApplication>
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
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace reportstest;

namespace {

// One item of a popup as its window's description gives it: the object name
// (empty for the unnamed items of a submenu), the caption and the key.
struct PopupItem {
    QString name;
    QString caption;
    QKeySequence key = {};
};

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

// The six items of the ledger's «ويرايش» submenu.
const QList<PopupItem> &LedgerEditMenu()
{
    static const QList<PopupItem> items = {
        {{}, u"Cu&t          ذخيره و حذف متن انتخاب شده"_s},
        {{}, u"&Copy        ذخيره متن انتخاب شده"_s},
        {{}, u"&Paste       چسباندن متن انتخاب شده"_s},
        {{}, u"&Delete      حذف متن انتخاب شده"_s},
        {{}, u"Se&lect All   انتخاب همه متن"_s},
        {{}, u"Save selection as ...   ذخيره متن انتخاب شده در فايل"_s},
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

// What a popup holds, separators left out.
QList<PopupItem> ItemsOf(const QMenu *menu)
{
    QList<PopupItem> items;
    for (const QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        const QString name = a->menu() ? a->menu()->objectName() : a->objectName();
        items.append({name, a->text(), a->shortcut()});
    }
    return items;
}

void ExpectItems(const QMenu *menu, const QList<PopupItem> &expected)
{
    const QList<PopupItem> items = ItemsOf(menu);
    ASSERT_EQ(items.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].caption.toStdString());
        EXPECT_EQ(items[i].name, expected[i].name);
        EXPECT_EQ(items[i].caption, expected[i].caption);
        EXPECT_EQ(items[i].key, expected[i].key);
    }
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
        ExpectItems(w->gridMenu, LedgerPopup());
        auto *edit = w->gridMenu->findChild<QMenu *>(u"N45"_s);
        ASSERT_TRUE(edit);
        ExpectItems(edit, LedgerEditMenu());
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
    ExpectItems(m->gridMenu, MatchedRowsPopup());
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
