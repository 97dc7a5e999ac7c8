// Two workstations on one company served by the tests' Firebird server: this
// program (its data module read its tables at login) and another workstation
// whose connection commits vouchers and accounts meanwhile. Every window and
// picker opened afterwards shows them, a window brought forward shows them,
// and a voucher being typed keeps its rows.
#include "tests/common/PrivateFirebirdServer.h"
#include "tests/vouchers/VoucherKeyboardFixture.h"

#include "accounts/ChartWindow.h"
#include "data/ReferenceWindows.h"

#include <QTabBar>

namespace {

using testsupport::PrivateFirebirdServer;

// What another workstation commits, each statement through a connection of its own.
struct OtherWorkstation {
    testsupport::TempCompany &company;

    // A saved voucher of two rows of 10 (1101.1 against 1102.1).
    void saveVoucher(int code, int serial, int date, const QString &description)
    {
        company.execute(u"INSERT INTO SANAD_M (CODE, COMP, FYEAR, SHOM, DAT, ATTR, FTYPE, USRA, SHRH) "
                        "VALUES (?, 1, 1403, ?, ?, 'تنظيم', 'سند معمولي', 5, ?)"_s,
                        {code, serial, date, description});
        company.execute(u"INSERT INTO SANAD_D (SHOM, SRT, RADF, KCOD, MCOD, BEDH, USR, SYST, SYSC, SHRH) "
                        "VALUES (?, 1, 1, 1101, 1, 10, 5, 1, 1, 'x')"_s,
                        {code});
        company.execute(u"INSERT INTO SANAD_D (SHOM, SRT, RADF, KCOD, MCOD, BEST, USR, SYST, SYSC, SHRH) "
                        "VALUES (?, 2, 2, 1102, 1, 10, 5, 1, 1, 'x')"_s,
                        {code});
    }
    // A general account of group 11 with its subsidiary 1.
    void addAccount(int kcod, const QString &name)
    {
        company.execute(u"INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (?, 11, ?, 'دائم')"_s, {kcod, name});
        company.execute(u"INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (?, 1, ?)"_s, {kcod, name + u" ۱"_s});
    }
};

// The texts a grid shows in a field's column, top to bottom.
QStringList columnTexts(PelGrid *grid, const QString &field)
{
    QStringList texts;
    QAbstractItemModel *m = grid->view()->model();
    const int column = grid->columnOfField(field);
    for (int r = 0; r < m->rowCount(); ++r)
        texts << m->index(r, column).data().toString();
    return texts;
}

// Every text a window's grids show.
QStringList gridTexts(QWidget *window)
{
    QStringList texts;
    for (PelGrid *g : window->findChildren<PelGrid *>()) {
        QAbstractItemModel *m = g->view()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                texts << m->index(r, c).data().toString().trimmed();
    }
    return texts;
}

// Whether a table's rows, as read, hold the name.
bool holdsName(const fb::Dataset &ds, const QString &name)
{
    const int field = ds.fieldIndex(u"NAME"_s);
    for (int r = 0; r < ds.recordCount(); ++r)
        if (ds.valueAt(r, field).toString().trimmed() == name)
            return true;
    return false;
}

// The general accounts the chart window's general page lists.
QStringList generalCodesOf(ChartWindow *chart)
{
    PelGrid *g = chart ? chart->pages->widget(ChartWindow::GeneralPage)->findChild<PelGrid *>() : nullptr;
    return g ? columnTexts(g, u"KCOD"_s) : QStringList();
}

// The served company, set up before the fixture's own.
template <typename Base> class Served : public Base {
protected:
    void SetUp() override
    {
        testsupport::serveCompaniesThrough(server().address(), server().admin());
        Base::SetUp();
        RegisterReferenceWindows();
    }
    void TearDown() override
    {
        Base::TearDown();
        testsupport::serveCompaniesThrough({}, {});
    }
    static PrivateFirebirdServer &server() { return PrivateFirebirdServer::shared(); }
    OtherWorkstation other() { return {this->company->company()}; }

    // The menu item, as the bookkeeper chooses it.
    void chooseMenuItem(const QString &action)
    {
        this->main->action(action)->trigger();
        testsupport::settleKeys();
    }
    // A click on the window tab that carries the caption brings that window forward.
    void clickWindowTab(const QString &caption)
    {
        QTabBar *tabs = this->main->Tab_MDI;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == caption) {
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
                testsupport::settleKeys();
                return;
            }
        ADD_FAILURE() << "no window tab " << caption.toStdString();
    }
    // Vouchers 1 and 2 saved elsewhere, the voucher window opened from the
    // menu and moved to the first one with the toolbar; nullptr on failure.
    VoucherWindow *openOnTheFirstOfTwoVouchers()
    {
        other().saveVoucher(1001, 1, 14030201, u"اول"_s);
        other().saveVoucher(1002, 2, 14030202, u"دوم"_s);
        chooseMenuItem(u"Action_M131"_s);
        auto *w = qobject_cast<VoucherWindow *>(this->main->childWindow(u"H1C"_s));
        this->main->action(u"DataSetFirst1"_s)->trigger();
        testsupport::settleKeys();
        return w && w->numberEdit->text() == u"1"_s ? w : nullptr;
    }
    QWidget *activeChild() const { return this->main->activeChild(); }
    ChartWindow *chart() const { return qobject_cast<ChartWindow *>(this->main->childWindow(u"H20C"_s)); }
    QStringList chartGeneralCodes() const { return generalCodesOf(chart()); }
};

using OtherWorkstationVoucherWindow = Served<VoucherWindowTest>;
using OtherWorkstationTyping = Served<VoucherKeyboardTest>;

const QString kVoucherCaption = u"سند حسابداري"_s;

} // namespace

// The vouchers held since the login are not what the window lists: it lists
// what the database holds when it is opened, and again when it is reopened.
TEST_F(OtherWorkstationVoucherWindow, OpenedAfterAnotherWorkstationSavedListsItsVoucher)
{
    other().saveVoucher(1001, 1, 14030201, u"اول"_s);
    other().saveVoucher(1002, 2, 14030202, u"دوم"_s);
    dm().sanad_m.refresh(); // read at the login
    other().saveVoucher(1003, 3, 14030203, u"سوم"_s);

    chooseMenuItem(u"Action_M131"_s);
    auto *w = qobject_cast<VoucherWindow *>(main->childWindow(u"H1C"_s));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(columnTexts(w->browseGrid, u"SHOM"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(w->numberEdit->text(), u"3"_s) << "the menu shows the last voucher";
    EXPECT_EQ(w->descriptionEdit->text(), u"سوم"_s);

    // Closed and opened again: a voucher saved meanwhile is there too.
    closeWindow();
    other().saveVoucher(1004, 4, 14030204, u"چهارم"_s);
    chooseMenuItem(u"Action_M131"_s);
    w = qobject_cast<VoucherWindow *>(main->childWindow(u"H1C"_s));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(columnTexts(w->browseGrid, u"SHOM"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));

    // Chosen from the menu again while it is in front: read again too.
    other().saveVoucher(1005, 5, 14030205, u"پنجم"_s);
    chooseMenuItem(u"Action_M131"_s);
    EXPECT_EQ(columnTexts(w->browseGrid, u"SHOM"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// Windows left open behind another one show, once brought forward, what was
// saved meanwhile; the voucher on screen stays the one the bookkeeper was on.
TEST_F(OtherWorkstationVoucherWindow, ABroughtForwardWindowShowsWhatWasSavedMeanwhile)
{
    VoucherWindow *w = openOnTheFirstOfTwoVouchers();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(columnTexts(w->browseGrid, u"SHOM"_s), (QStringList{u"1"_s, u"2"_s}));
    chooseMenuItem(u"Action_M132"_s);
    ASSERT_EQ(activeChild(), chart());
    const QStringList generalBefore = chartGeneralCodes();
    EXPECT_FALSE(generalBefore.contains(u"1103"_s));

    QComboBox *groupBox = chart()->lookupOf(ChartWindow::GeneralPage, u"GCOD"_s);
    ASSERT_NE(groupBox, nullptr);
    EXPECT_LT(groupBox->findText(u"ثابت"_s), 0);

    other().saveVoucher(1003, 3, 14030203, u"سوم"_s);
    other().addAccount(1103, u"تنخواه"_s);
    other().company.execute(u"INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (12, 'ثابت', 1)"_s);
    other().company.execute(u"INSERT INTO GSND (CODE, NAME) VALUES (7, 'خريد کالا')"_s);

    clickWindowTab(kVoucherCaption);
    ASSERT_EQ(activeChild(), w);
    EXPECT_EQ(columnTexts(w->browseGrid, u"SHOM"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(w->numberEdit->text(), u"1"_s) << "the voucher on screen stays";
    EXPECT_EQ(dm().sanad_d.recordCount(), 2) << "with its rows";
    EXPECT_GE(w->groupChoice->findText(u"خريد کالا"_s), 0) << "the group box lists the new voucher group";

    clickWindowTab(chart()->windowTitle());
    ASSERT_EQ(activeChild(), chart());
    EXPECT_TRUE(chartGeneralCodes().contains(u"1103"_s)) << chartGeneralCodes().join(' ').toStdString();
    EXPECT_GE(groupBox->findText(u"ثابت"_s), 0) << "the group box lists the new account group";
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// The detail accounts, their kinds, the voucher groups and the currencies:
// each window, left behind the voucher window and brought forward again,
// lists the row another workstation added meanwhile.
TEST_F(OtherWorkstationVoucherWindow, EveryDefinitionWindowBroughtForwardListsWhatWasAdded)
{
    other().company.execute(u"INSERT INTO PERSONTYPE (CODE, NAME) VALUES (1, 'اشخاص')"_s);
    dm().Persontype.refresh(); // read at the login
    struct Case {
        const char *action;
        QString form;
        QString insert;
        QString name;
        fb::Dataset &table; // the rows the window's boxes and navigator move over
        bool listed;        // the window lists its rows in a grid
    };
    const Case cases[] = {
        {"Action_M121", u"B11C"_s, u"INSERT INTO PERSON (CODE, NAME, ATTR) VALUES (501, 'رضا', 1)"_s, u"رضا"_s,
         dm().person, false},
        {"Action_M1241", u"B121C"_s, u"INSERT INTO PERSONTYPE (CODE, NAME) VALUES (2, 'بانکها')"_s, u"بانکها"_s,
         dm().Persontype, true},
        {"N101Click", u"GSndC"_s, u"INSERT INTO GSND (CODE, NAME) VALUES (8, 'فروش')"_s, u"فروش"_s, dm().GSnd, true},
        {"Action_M1243", u"ArzC"_s, u"INSERT INTO ARZ (CODE, NAME, ZRIB) VALUES (3, 'درهم', 1)"_s, u"درهم"_s,
         dm().Arz, false},
    };
    chooseMenuItem(u"Action_M131"_s);
    ASSERT_NE(main->childWindow(u"H1C"_s), nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        chooseMenuItem(QString::fromLatin1(c.action));
        QWidget *window = main->childWindow(c.form);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(activeChild(), window);
        EXPECT_FALSE(holdsName(c.table, c.name));
        clickWindowTab(kVoucherCaption);
        ASSERT_EQ(activeChild(), main->childWindow(u"H1C"_s));

        other().company.execute(c.insert);
        clickWindowTab(window->windowTitle());
        ASSERT_EQ(activeChild(), window);
        EXPECT_TRUE(holdsName(c.table, c.name));
        if (c.listed)
            EXPECT_TRUE(gridTexts(window).contains(c.name)) << gridTexts(window).join(' ').toStdString();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// The toolbar's Last goes to the last voucher stored, one saved elsewhere
// since the window was brought forward included.
TEST_F(OtherWorkstationVoucherWindow, TheToolbarsLastReachesAVoucherSavedElsewhere)
{
    VoucherWindow *w = openOnTheFirstOfTwoVouchers();
    ASSERT_NE(w, nullptr);
    other().saveVoucher(1003, 3, 14030203, u"سوم"_s);
    ASSERT_TRUE(main->action(u"DataSetLast1"_s)->isEnabled());
    main->action(u"DataSetLast1"_s)->trigger();
    testsupport::settleKeys();
    EXPECT_EQ(w->numberEdit->text(), u"3"_s);
    EXPECT_EQ(w->descriptionEdit->text(), u"سوم"_s);
    EXPECT_EQ(columnTexts(w->browseGrid, u"SHOM"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
}

// A voucher being typed is never read over: brought forward after others
// saved, it keeps its header and rows, and saves whole.
TEST_F(OtherWorkstationTyping, AVoucherBeingTypedKeepsItsRowsWhenBroughtForward)
{
    typeTwoRows();
    chooseMenuItem(u"Action_M132"_s);
    ASSERT_EQ(activeChild(), chart());
    other().saveVoucher(1003, 1, 14030203, u"از ديگري"_s);
    other().addAccount(1103, u"تنخواه"_s);
    clickWindowTab(kVoucherCaption);
    ASSERT_EQ(activeChild(), w);

    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SANAD_M"_s), 1) << "nothing of the typed voucher is stored";
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Insert);
    EXPECT_EQ(w->descriptionEdit->text(), u"خريد"_s);
    ASSERT_EQ(dm().sanad_d.recordCount(), 2);
    EXPECT_EQ(columnTexts(w->rowsGrid, u"KCOD"_s), (QStringList{u"1101"_s, u"1102"_s}));
    EXPECT_EQ(voucher::amountOf(dm().sanad_m, u"SUMBEDH"_s), Money::fromCents(150000));
    EXPECT_EQ(voucher::amountOf(dm().sanad_m, u"SUMBEST"_s), Money::fromCents(150000));

    // Saved with Ctrl+W from the rows.
    intoRowGrid();
    key(Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse) << messages.join('|').toStdString();
    const qint64 code = dm().sanad_m.asInt("CODE");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ?"_s, {code}), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SANAD_M"_s), 2);
}

// An account another workstation adds while a voucher is typed is in the
// picker the bookkeeper opens, and its code is taken, picked or typed.
TEST_F(OtherWorkstationTyping, AnAccountAddedElsewhereWhileTypingIsTypedAndPicked)
{
    intoRowGrid();
    ASSERT_EQ(focus(), w->rowsGrid->view()) << focusName();
    other().addAccount(1103, u"تنخواه"_s);
    other().addAccount(1104, u"چک"_s);

    // Its code typed.
    type(u"1104"_s);
    key(Qt::Key_Return);
    EXPECT_EQ(dm().sanad_d.asInt("KCOD"), 1104) << messages.join('|').toStdString();
    EXPECT_EQ(w->namesTable->item(0, 1)->text(), u"چک"_s);
    type(u"1"_s);
    key(Qt::Key_Return);
    EXPECT_EQ(w->namesTable->item(1, 1)->text(), u"چک ۱"_s);
    key(Qt::Key_Return);
    type(u"50"_s);
    key(Qt::Key_Down); // a new row, on its general account
    ASSERT_EQ(dm().sanad_d.recordCount(), 2) << messages.join('|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    // Picked: the picker lists it.
    QStringList pickerCodes;
    QTimer::singleShot(0, [&pickerCodes] {
        AccountPickerWindow *p = accountPicker();
        pickerCodes = columnTexts(p->grid(0), u"KCOD"_s);
        // Over to the general accounts (right, in a right-to-left window), the code typed, Enter.
        if (QApplication::focusWidget() != p->grid(0)->view())
            testsupport::pressKey(Qt::Key_Right);
        testsupport::typeKeys(u"1103"_s);
        testsupport::pressKey(Qt::Key_Return);
    });
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(pickerCodes.contains(u"1103"_s)) << pickerCodes.join(' ').toStdString();
    EXPECT_EQ(dm().sanad_d.asInt("KCOD"), 1103);
    EXPECT_EQ(dm().sanad_d.asInt("MCOD"), 1);
    EXPECT_EQ(w->namesTable->item(0, 1)->text(), u"تنخواه"_s);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}
