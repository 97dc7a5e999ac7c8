// The voucher window's popups as the bookkeeper meets them: the row grid's
// popup, its editing submenu, the header popup and the header fields' popup,
// each item in its order with its name, caption and key; the popups open by
// Shift+F10 and the menu key, and the items chosen by keys do their commands.
#include "VoucherWindowFixture.h"

#include "tests/common/KeyboardDriver.h"
#include "tests/common/PopupItems.h"

#include "data/TextLists.h"
#include "shell/HelpContext.h"
#include "shell/PickListDialog.h"
#include "vouchers/RecoveryDialog.h"
#include "vouchers/UnconfirmedVouchersWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

using testsupport::PopupItem;

namespace {

QKeySequence keys(QKeyCombination k) { return QKeySequence(k); }

// The row grid's popup, in its order (separators left out).
const QList<PopupItem> &RowPopup()
{
    static const QList<PopupItem> items = {
        {u"N1"_s, u"جستجوي حساب"_s, keys(Qt::CTRL | Qt::Key_Return)},
        {u"N64"_s, u"جستجوي حساب بر حسب نام"_s, keys(Qt::CTRL | Qt::Key_Backspace)},
        {u"NTreeSearch"_s, u"جستجو برحسب درخت حسابها"_s, keys(Qt::ALT | Qt::Key_C)},
        {u"N38"_s, u"اعلام مانده حساب"_s, QKeySequence(Qt::Key_F5)},
        {u"N40"_s, u"مشاهده دفتر حساب"_s, QKeySequence(Qt::Key_F6)},
        {u"N2"_s, u"جابجايي رقم بدهكار / بستانكار"_s, keys(Qt::CTRL | Qt::Key_N)},
        {u"N4"_s, u"كپي از رديف پیشین به رديف فعلي"_s, keys(Qt::ALT | Qt::Key_Space)},
        {u"N42"_s, u"كپي از رديف بالا به رديف فعلي"_s, keys(Qt::ALT | Qt::Key_Insert)},
        {u"N6"_s, u"درج رديف"_s, keys(Qt::CTRL | Qt::Key_D)},
        {u"N41"_s, u"تراز نمودن سند"_s, QKeySequence(Qt::Key_F7)},
        {u"N49"_s, u"ذخيره رديفهاي سند در فايل"_s},
        {u"N50"_s, u"بازيابي رديفهاي ذخيره شده از فايل"_s},
        {u"N8"_s, u"ذخيره رديفهاي بلوك شده (Copy)"_s, keys(Qt::CTRL | Qt::ALT | Qt::Key_C)},
        {u"n12"_s, u"ذخيره و حذف رديفهاي بلوك شده (Cut)"_s, keys(Qt::CTRL | Qt::ALT | Qt::Key_X)},
        {u"N10"_s, u"حذف رديفهاي بلوك شده (Del)"_s, keys(Qt::CTRL | Qt::ALT | Qt::Key_Z)},
        {u"N9"_s, u"ايجاد رديفهاي ذخيره شده (Paste)"_s, keys(Qt::CTRL | Qt::ALT | Qt::Key_V)},
        {u"N21"_s, u" درج رديفهاي ذخيره شده "_s, keys(Qt::CTRL | Qt::ALT | Qt::Key_D)},
        {u"N23"_s, u"تغيير رنگ ستون ..."_s},
        {u"N24"_s, u"تغيير قـلـم ، فونت ستون"_s},
        {u"N32"_s, u"انتخاب ستونهاي قابل مشاهدة سند حسابداري"_s},
        {u"N5"_s, u"ذخیره ستون بندی"_s},
        {u"N36"_s, u"حذف ستون بندي"_s},
        {u"N39"_s, u"محاسبه"_s, keys(Qt::CTRL | Qt::Key_M)},
        {u"N61"_s, u"ويرايش"_s},
        {u"NZoomIn1"_s, u"بزرگ نمايي"_s},
        {u"NZoomOut1"_s, u"کوچک نمايي"_s},
    };
    return items;
}

// The header popup (header panel and browsing grid).
const QList<PopupItem> &HeaderPopup()
{
    static const QList<PopupItem> items = {
        {u"NTaeed"_s, u"تائيد سند"_s},
        {u"NTanzim"_s, u"بازگرداني سند به مرحلة تنظيم"_s},
        {u"N19"_s, u"مشاهده سند به فرم خلاصه"_s},
        {u"N62"_s, u"مشاهده فرم استاندارد در سطح کل"_s},
        {u"N13"_s, u"مشاهدة فرم استاندارد در سطح جزء معين"_s},
        {u"N35"_s, u"كپي سند و ايجاد سند جديد"_s},
        {u"N14"_s, u"ادغام سند"_s, keys(Qt::CTRL | Qt::Key_F11)},
        {u"N15"_s, u"جابجائي سند"_s},
        {u"N52"_s, u"بازيابي اطلاعات از دست رفته و ثبت نشده"_s},
        {u"N34"_s, u"مرتب سازي اقلام سند(بدهكار/بستانكار - كدينگ)"_s},
        {u"N44sort"_s, u"مرتب سازي اقلام سند(بدهكار/بستانكار - مبلغ - كدينگ)"_s},
        {u"N45"_s, u"تبديل سند معمولي به سند افتتاحيه"_s},
        {u"N46"_s, u"تبديل سند معمولي به سند اختتاميه"_s},
        {u"N47"_s, u"تبديل به سند معمولي"_s},
        {u"N48"_s, u"تبديل سند جاري به سند موقت"_s},
        {u"N65"_s, u"ذخیره ستون بندی مرور اسناد"_s},
        {u"N66"_s, u"حذف ستون بندی مرور اسناد"_s},
        {u"N29"_s, u"محاسبة مجدد جمع سند"_s},
    };
    return items;
}

// The header fields' and the print button's popup.
const QList<PopupItem> &MovePopup()
{
    static const QList<PopupItem> items = {
        {u"NextField"_s, u"فيلد بعدي"_s, QKeySequence(Qt::Key_Return)},
        {u"PriorField"_s, u"فيلد قبـلي"_s, QKeySequence(Qt::Key_Up)},
        {u"NextItem"_s, u"آيتم بعدي"_s, QKeySequence(Qt::Key_Down)},
    };
    return items;
}

// Shift+F10 in `field` (given the keyboard first): the popup it opens.
QMenu *popupOver(QWidget *field)
{
    testsupport::settleKeys(); // what the last command queued (the focus it gives) first
    field->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    testsupport::pressKey(Qt::Key_F10, Qt::ShiftModifier);
    return testsupport::openPopup();
}

void closePopup()
{
    if (QMenu *m = testsupport::openPopup())
        m->close();
    QApplication::processEvents();
}

} // namespace

class VoucherMenusTest : public VoucherWindowTest {};

TEST_F(VoucherMenusTest, EveryPopupListsItsItemsInOrderWithTheirKeys)
{
    logIn(RightView | RightInsert | RightEdit | RightDelete | RightPrint | RightManage);
    VoucherWindow *w = openFromMenu();
    ASSERT_GT(savedVoucher(w), 0) << messages.join('|').toStdString();

    QMenu *rows = popupOver(w->rowsGrid->view());
    ASSERT_EQ(rows, w->findChild<QMenu *>(u"PM1"_s));
    testsupport::expectItems(rows, RowPopup());
    closePopup();
    testsupport::expectItems(w->findChild<QMenu *>(u"N61"_s), testsupport::gridEditSubmenu());

    // The header popup on the browsing page's grid, by the menu key.
    w->pages->setCurrentWidget(w->browsePage);
    w->browseGrid->view()->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    testsupport::pressKey(Qt::Key_Menu);
    QMenu *header = testsupport::openPopup();
    ASSERT_EQ(header, w->findChild<QMenu *>(u"PM2"_s));
    testsupport::expectItems(header, HeaderPopup());
    // The browsing page's layout items are offered there.
    EXPECT_TRUE(header->findChild<QAction *>(u"N65"_s)->isEnabled());
    closePopup();
    w->pages->setCurrentWidget(w->editPage);

    for (QWidget *field : {static_cast<QWidget *>(w->descriptionEdit), static_cast<QWidget *>(w->numberEdit),
                           static_cast<QWidget *>(w->printButton)}) {
        SCOPED_TRACE(field->objectName().toStdString());
        QMenu *move = popupOver(field);
        ASSERT_EQ(move, w->findChild<QMenu *>(u"PMMove"_s));
        testsupport::expectItems(move, MovePopup());
        closePopup();
    }
}

// Each row command chosen from the popup by keys does its work on the rows.
TEST_F(VoucherMenusTest, RowPopupItemsChosenByKeysDoTheirCommands)
{
    VoucherWindow *w = openFromMenu();
    newVoucher(w);
    addRow(w, 1101, 1, u"1500"_s, {});
    addRow(w, 1102, 1, {}, u"1000"_s);
    run([&] { dm().sanad_d.append(); });
    pickAccount(w, 1102, 1);
    fb::Dataset &d = dm().sanad_d;

    struct Step {
        const char *item;
        std::function<void()> check;
    };
    const Step steps[] = {
        {"N41", [&] { // the amount that balances the voucher
             EXPECT_EQ(d.asString(u"BEST"_s).toDouble(), 500);
             EXPECT_EQ(dm().sanad_m.asString(u"SUMBEST"_s).toDouble(), 1500);
         }},
        {"N2", [&] { // debit and credit change places
             EXPECT_EQ(d.asString(u"BEDH"_s).toDouble(), 500);
             EXPECT_EQ(d.asString(u"BEST"_s).toDouble(), 0);
         }},
        {"N38", [&] { // the account's balance over the saved vouchers
             ASSERT_FALSE(messages.isEmpty());
             EXPECT_EQ(messages.last(), u"مانده حساب صفر است"_s);
         }},
        {"N6", [&] { // a row inserted before the current one
             EXPECT_EQ(d.recordCount(), 4);
             EXPECT_EQ(d.state(), fb::DatasetState::Insert);
             EXPECT_EQ(d.asInt(u"RADF"_s), 3);
         }},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.item);
        messages.clear();
        ASSERT_TRUE(popupOver(w->rowsGrid->view()));
        ASSERT_TRUE(testsupport::chooseFromPopup(QLatin1String(s.item))) << s.item;
        s.check();
        closePopup();
    }
}

// The header popup's items chosen by keys, and the merge key in the window.
TEST_F(VoucherMenusTest, HeaderPopupItemsAndTheMergeKey)
{
    logIn(RightView | RightInsert | RightEdit | RightDelete | RightPrint | RightManage);
    VoucherWindow *w = openFromMenu();
    const qint64 code = savedVoucher(w);
    ASSERT_GT(code, 0) << messages.join('|').toStdString();

    // Confirm from the header panel's popup, then back to draft.
    w->pages->setCurrentWidget(w->browsePage);
    ASSERT_TRUE(popupOver(w->browseGrid->view()));
    ASSERT_EQ(testsupport::openPopup(), w->headerMenu);
    ASSERT_TRUE(testsupport::chooseFromPopup(u"NTaeed"_s));
    EXPECT_EQ(dm().sanad_m.asString(u"ATTR"_s).trimmed(), u"تائيد"_s) << messages.join('|').toStdString();
    ASSERT_TRUE(popupOver(w->browseGrid->view()));
    EXPECT_FALSE(testsupport::openPopup()->findChild<QAction *>(u"NTaeed"_s)->isEnabled());
    ASSERT_TRUE(testsupport::chooseFromPopup(u"NTanzim"_s));
    EXPECT_EQ(dm().sanad_m.asString(u"ATTR"_s).trimmed(), u"تنظيم"_s);

    // Saving the browsing grid's layout (the edit of the state went back to the rows page).
    w->pages->setCurrentWidget(w->browsePage);
    messages.clear();
    ASSERT_TRUE(popupOver(w->browseGrid->view()));
    ASSERT_TRUE(testsupport::chooseFromPopup(u"N65"_s));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(u"نحوه ستون بندي در سيستم ذخيره شد"_s)) << messages.last().toStdString();
    w->pages->setCurrentWidget(w->editPage);

    // Ctrl+F11 merges without the popup: refused while the voucher is edited.
    run([&] { w->navigatorDataset()->edit(); });
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Edit);
    messages.clear();
    w->rowsGrid->view()->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    testsupport::pressKey(Qt::Key_F11, Qt::ControlModifier);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last(), u"سند حسابداري در حال ويرايش است، عمليات ادغام امکانپذير نيست"_s);
}

// The header fields' popup moves between the header's controls.
TEST_F(VoucherMenusTest, MovePopupItemsMoveBetweenTheHeaderControls)
{
    VoucherWindow *w = openFromMenu();
    newVoucher(w);
    ASSERT_TRUE(popupOver(w->descriptionEdit));
    ASSERT_TRUE(testsupport::chooseFromPopup(u"NextField"_s));
    QWidget *next = QApplication::focusWidget();
    EXPECT_NE(next, w->descriptionEdit);
    ASSERT_TRUE(popupOver(next));
    ASSERT_TRUE(testsupport::chooseFromPopup(u"PriorField"_s));
    EXPECT_EQ(QApplication::focusWidget(), w->descriptionEdit);
    ASSERT_TRUE(popupOver(w->descriptionEdit));
    ASSERT_TRUE(testsupport::chooseFromPopup(u"NextItem"_s));
    EXPECT_EQ(QApplication::focusWidget(), next);
}

// Ctrl+Enter in the description and in the voucher group presses their edit
// buttons: the description's pick list and the group's list of names; outside
// an edit both refuse with their message.
TEST_F(VoucherMenusTest, CtrlEnterInTheDescriptionAndTheGroupOpensTheirLists)
{
    VoucherWindow *w = openFromMenu();
    ASSERT_GT(savedVoucher(w), 0) << messages.join('|').toStdString();
    for (QLineEdit *box : {w->descriptionEdit, w->groupEdit}) {
        SCOPED_TRACE(box->objectName().toStdString());
        messages.clear();
        testsupport::settleKeys(); // the focus the last message gives back first
        box->setFocus(Qt::OtherFocusReason);
        testsupport::settleKeys();
        ASSERT_EQ(QApplication::focusWidget(), box) << testsupport::focusedName();
        testsupport::pressKey(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.last(), u"اطلاعات در وضعيت ويرايش نيست"_s);
    }

    run([&] { w->navigatorDataset()->edit(); });
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Edit);
    w->descriptionEdit->setFocus(Qt::OtherFocusReason);
    testsupport::settleKeys();
    QString listKey;
    // The description lists are kept in this company (as the program installs them).
    textlists::install(dm().DB, [] { return u"حسابدار"_s; });
    QTimer::singleShot(0, [&] {
        PickListDialog *p = pickListDialog();
        listKey = p->Label_Type->text();
        p->Edit_Text->setText(u"شرح برگزيده"_s);
        p->done(1);
    });
    testsupport::pressKey(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(listKey, u"SanadTitle"_s);
    EXPECT_EQ(dm().sanad_m.asString(u"SHRH"_s), u"شرح برگزيده"_s);
    EXPECT_EQ(dm().sanad_d.state(), fb::DatasetState::Browse); // no row picker ran

    main->activateWindow(); // the closed list leaves the main window active again
    testsupport::settleKeys();
    w->groupEdit->setFocus(Qt::OtherFocusReason);
    testsupport::settleKeys();
    ASSERT_EQ(QApplication::focusWidget(), w->groupEdit) << testsupport::focusedName();
    testsupport::pressKey(Qt::Key_Return, Qt::ControlModifier);
    // The group names' list is dropped down and has the keyboard.
    EXPECT_TRUE(w->groupChoice->view()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->groupChoice->view()) << testsupport::focusedName();
    w->groupChoice->hidePopup();
}

// The window's named parts and the recovery dialog's controls, as the
// bookkeeper and the stored layouts know them.
TEST_F(VoucherMenusTest, NamedPartsOfTheWindowAndTheRecoveryDialog)
{
    VoucherWindow *w = openFromMenu();
    struct Named {
        const char *name;
        const char *className;
    };
    const Named parts[] = {{"PageControl1", "QTabWidget"}, {"TabSheet1", "QWidget"},   {"TabSheet2", "QWidget"},
                           {"Panel2", "QWidget"},         {"NamesPanel", "QWidget"},  {"SG1", "QTableWidget"},
                           {"Panel4", "QWidget"},         {"DBNavigator2", "QWidget"}, {"DBGrid1", "PelGrid"},
                           {"DBGridEh1", "PelGrid"},      {"DBGrid2", "PelGrid"}     , {"BitPrint", "QPushButton"}};
    for (const Named &p : parts) {
        QWidget *part = w->findChild<QWidget *>(QLatin1String(p.name));
        ASSERT_TRUE(part) << p.name;
        EXPECT_TRUE(part->inherits(p.className)) << p.name;
    }
    EXPECT_EQ(w->pages->tabText(0), u"ويرايش اسناد"_s);
    EXPECT_EQ(w->pages->tabText(1), u"مرور اسناد"_s);
    EXPECT_EQ(w->printButton->text(), u"چــاپ"_s);

    RecoveryDialog dialog(0, w);
    EXPECT_EQ(dialog.objectName(), u"RecoveryC"_s);
    EXPECT_EQ(dialog.windowTitle(), u"بازيابي اطلاعات از دست رفته / ثبت نشده (Recovery)"_s);
    EXPECT_EQ(HelpContextOf(&dialog), 9054);
    ASSERT_TRUE(dialog.findChild<QLineEdit *>(u"EditDate"_s));
    ASSERT_TRUE(dialog.findChild<QLineEdit *>(u"EditTime"_s));
    EXPECT_TRUE(dialog.EditDate->isReadOnly());
    EXPECT_TRUE(dialog.EditTime->isReadOnly());
    struct Button {
        QPushButton *button;
        QString caption;
        bool enabled;
    };
    const Button buttons[] = {{dialog.BtnCurrent, u"بازيابي اطلاعات در سند جاري"_s, false},
                              {dialog.BtnNew, u"بازيابي اطلاعات در سند جديد"_s, false},
                              {dialog.BtnCancel, u"لغو عمليات بازيابي"_s, true},
                              {dialog.BtnChoose, u"انتخاب فايل"_s, true},
                              {dialog.BtnDelete, u"حذف فابل ريکاوري "_s, false}};
    for (const Button &b : buttons) {
        EXPECT_EQ(b.button->text(), b.caption);
        EXPECT_EQ(b.button->isEnabled(), b.enabled) << b.caption.toStdString();
    }
    EXPECT_TRUE(dialog.BtnNew->isDefault());
}

// The unconfirmed vouchers' list: its popup by the menu key, its items in
// order, and the confirm item chosen by keys confirms the voucher in the list.
TEST_F(VoucherMenusTest, UnconfirmedListPopupByKeys)
{
    VoucherWindow *w = openFromMenu();
    const qint64 code = savedVoucher(w);
    ASSERT_GT(code, 0) << messages.join('|').toStdString();
    auto *list = new UnconfirmedVouchersWindow(main.get());
    list->setRangeEnd(14031230);
    list->reload();
    ASSERT_EQ(list->vouchersGrid->rowCount(), 1);
    list->vouchersGrid->setCurrentCell(0, 0);
    testsupport::menuKeyOn(list->vouchersGrid);
    QMenu *popup = testsupport::openPopup();
    ASSERT_EQ(popup, list->gridMenu);
    testsupport::expectItems(popup, {{u"N1"_s, u"تائيد سند"_s},
                                     {u"N2"_s, u"بازگرداني"_s},
                                     {u"N3"_s, u"تائيد همة اسناد"_s},
                                     {u"N5"_s, u"مشاهدة سند"_s}});
    ASSERT_TRUE(testsupport::chooseFromPopup(u"N1"_s));
    EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_M WHERE CODE = ? AND ATTR = 'تائيد'", {code}), 1)
        << messages.join('|').toStdString();
    delete list;
}

// The row grid's indicator title opens the row popup.
TEST_F(VoucherMenusTest, IndicatorTitleOpensTheRowPopup)
{
    VoucherWindow *w = openFromMenu();
    ASSERT_GT(savedVoucher(w), 0) << messages.join('|').toStdString();
    auto *corner = w->rowsGrid->view()->findChild<QAbstractButton *>(u"IndicatorTitle"_s);
    ASSERT_TRUE(corner);
    EXPECT_TRUE(corner->isVisible());
    corner->click();
    testsupport::settleKeys();
    EXPECT_EQ(testsupport::openPopup(), w->rowMenu);
    EXPECT_EQ(w->selectedRows().size(), 0); // the corner selects nothing now
    closePopup();
}
