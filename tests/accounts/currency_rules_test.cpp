// Voucher groups, currencies and dated rates through the data module's tables
// and windows.
#include "data/CurrencyRates.h"
#include "data/ReferenceWindows.h"
#include "shell/PelGrid.h"
#include "tests/accounts/RulesFixture.h"
#include "tests/common/PopupItems.h"

#include <QGroupBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Drives the data module's voucher group, currency and rate datasets the way a user would, then
// checks what the windows show and what SQL finds in the tables. A refusal is compared as text: an
// empty string means the post went through, "<silent>" means it was dropped without a message.
// Rows inserted by exec go past the datasets, so a refresh follows before the dataset or a window
// is used. Rates hang on the current currency, which is why the rate tests first post a currency
// and put it in edit again.
class Currencies : public RulesTest {
protected:
    // Date 0 and an invalid QVariant leave their columns untouched, so "not entered" differs from
    // a typed zero: addRate(14030101, 0) stores a rate of 0, addRate(0, {}) stores nothing. After
    // a refusal with a message the row is still being inserted, and the caller has to cancel it
    // before the next call.
    QString addRate(int date, const QVariant &rate)
    {
        return refusal([&] {
            dm->Arz_D.append();
            if (date)
                dm->Arz_D.setValue("DAT", date);
            if (rate.isValid())
                dm->Arz_D.setValue("ZARIB", rate);
            dm->Arz_D.post();
        });
    }
};

} // namespace

TEST_F(Currencies, NewGroupTakesTheNextCode)
{
    dm->GSnd.append();
    EXPECT_EQ(dm->GSnd.asInt("CODE"), 1);
    // The proposed code was not posted, so 1 is still free for the direct insert below.
    dm->GSnd.cancel();
    for (int c : {1, 2, 7})
        exec(u"Insert Into GSnd (Code, Name) Values (?, 'g')"_s, {c});
    dm->GSnd.refresh();
    dm->GSnd.append();
    // The proposal is the highest code plus one, not the first gap: 1, 2 and 7 give 8, although 3
    // is free.
    EXPECT_EQ(dm->GSnd.asInt("CODE"), 8);
    dm->GSnd.setValue("NAME", u"فروش"_s);
    EXPECT_EQ(refusal([&] { dm->GSnd.post(); }), "");
    EXPECT_EQ(count("GSnd"), 4);
}

TEST_F(Currencies, RateRowsAndTheRateInForce)
{
    dm->Arz.append();
    EXPECT_EQ(dm->Arz.asInt("CODE"), 1);
    EXPECT_EQ(dm->Arz.asInt("ZRIB"), 0);
    dm->Arz.setValue("NAME", u"دلار"_s);
    EXPECT_EQ(refusal([&] { dm->Arz.post(); }), "");
    // The currency must be open again here, because the last step posts it together with a pending
    // rate.
    dm->Arz.edit();

    dm->Arz_D.append();
    // Code and year come from the current currency and the working year; the test sets neither.
    EXPECT_EQ(dm->Arz_D.asInt("CODE"), 1);
    EXPECT_EQ(dm->Arz_D.asInt("FYEAR"), 1403);
    dm->Arz_D.cancel();

    EXPECT_EQ(addRate(0, {}), u"<silent>"_s); // an empty row disappears
    // The dropped row has already left the insert state, so no cancel is needed here, unlike after
    // the refusals below.
    EXPECT_EQ(dm->Arz_D.state(), fb::DatasetState::Browse);
    EXPECT_EQ(addRate(0, 50000), u"تاريخ تغيير نرخ ارز مشخص نشده است"_s);
    EXPECT_EQ(log.last().title, u"تغييرات نرخ ارز"_s);
    dm->Arz_D.cancel();
    // A date is present but lies in 1404 while the row's year is 1403; the message differs from
    // the one for a missing date.
    EXPECT_EQ(addRate(14041230, 50000), u"تاريخ تغيير نرخ ارز صحيح نيست"_s);
    dm->Arz_D.cancel();
    EXPECT_EQ(addRate(14030101, 0), u"نرخ ارز بريال مشخص نشده است"_s);
    dm->Arz_D.cancel();
    EXPECT_EQ(addRate(14030101, 50000), "");
    // A rate row still being typed is saved with its currency.
    dm->Arz_D.append();
    dm->Arz_D.setValue("DAT", 14030601);
    dm->Arz_D.setValue("ZARIB", 60000);
    EXPECT_EQ(refusal([&] { dm->Arz.post(); }), "");
    // One row from addRate and one posted by the currency's own post.
    EXPECT_EQ(count("Arz_D"), 2);

    // Asks for currency 1 in year 1403 and turns a missing rate into "none", so the three outcomes
    // compare as plain strings.
    auto rate = [&](int date) {
        return fb::inTransaction(dm->DB, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
            const auto r = currencyrates::rateInForce(dm->DB, tr, 1, date, 1403);
            return r ? r->toString() : QString("none");
        });
    };
    // The latest rate dated on or before the asked day applies: 14030531 still falls under the
    // rate of 14030101, 14030601 already takes the new one, and a day before the first rate has
    // none.
    EXPECT_EQ(rate(14030531), "50000");
    EXPECT_EQ(rate(14030601), "60000");
    EXPECT_EQ(rate(14021229), "none");
}

TEST_F(Currencies, RateGridOnlyWhileTheCurrencyIsEdited)
{
    exec(u"Insert Into Arz (Code, Name, Zrib) Values (1, 'usd', 0)"_s);
    dm->Arz.refresh();
    CurrenciesWindow w;
    EXPECT_FALSE(w.ratesGrid->isEnabled());
    EXPECT_FALSE(w.RateBox->isEnabled());
    dm->Arz.edit();
    EXPECT_TRUE(w.ratesGrid->isEnabled());
    w.nameEdit->setText(u"دلار"_s);
    // setText does not emit editingFinished, so the test emits it to carry the text into the
    // field.
    emit w.nameEdit->editingFinished();
    EXPECT_EQ(dm->Arz.asString("NAME"), u"دلار"_s);
    w.enterRates(); // saves the currency and goes on editing it
    EXPECT_EQ(dm->Arz.state(), fb::DatasetState::Edit);
    // Read by SQL, so it proves the name reached the table and not just the dataset's buffer.
    EXPECT_EQ(value("Select Name From Arz").toString().trimmed(), u"دلار"_s);
    dm->Arz.cancel();
    EXPECT_FALSE(w.ratesGrid->isEnabled());
}

TEST_F(Currencies, TheCurrencyFieldsCarryTheirCaptions)
{
    CurrenciesWindow w;
    // Captions are read from the dataset's field definitions, not from label widgets in the
    // window.
    auto label = [&](const char *field) { return dm->Arz.fieldDef(dm->Arz.fieldIndex(QLatin1String(field))).label; };
    EXPECT_EQ(label("ZRIB"), u"في ارز بريال"_s);
    EXPECT_EQ(label("CENT"), u"واحد خرد"_s);
    EXPECT_EQ(label("ZCENT"), u"ضريب تبديل واحد خرد به واحد ارز"_s);
}

TEST_F(Currencies, GroupWindowShowsTheCurrentGroup)
{
    exec(u"Insert Into GSnd (Code, Name) Values (3, 'خرید')"_s);
    dm->GSnd.refresh();
    VoucherGroupsWindow w;
    EXPECT_EQ(w.codeEdit->text(), "3");
    EXPECT_EQ(w.nameEdit->text(), u"خرید"_s);
    EXPECT_TRUE(w.nameEdit->isReadOnly());
    EXPECT_EQ(w.groupsGrid->proxy()->rowCount(), 1);
    dm->GSnd.edit();
    EXPECT_FALSE(w.nameEdit->isReadOnly());
    w.codeEdit->setText("12,345,678,901"); // wider than the field
    emit w.codeEdit->editingFinished();
    EXPECT_EQ(log.last().text, u"مقدار وارد شده بيش از ظرفيت فيلد مي باشد"_s);
    // The refused entry does not stay: the box goes back to the code the field still holds.
    EXPECT_EQ(w.codeEdit->text(), "3");
    dm->GSnd.cancel();
}

namespace {
// Both windows are compared with this one list. It is static because a reference to it is
// returned.
const QList<testsupport::PopupItem> &boxMenuItems()
{
    static const QList<testsupport::PopupItem> items{
        {u"N_NextField"_s, u"فيلد بعدي"_s, QKeySequence(Qt::Key_Return)},
        {u"N_NextItem"_s, u"آيتم بعدي"_s, QKeySequence(Qt::Key_Down)},
        {u"N_PriorField"_s, u"فيلد قبـلي"_s, QKeySequence(Qt::Key_Up)}};
    return items;
}
} // namespace

TEST_F(Currencies, GroupAndCurrencyBoxesShareTheMovingPopup)
{
    exec(u"Insert Into GSnd (Code, Name) Values (3, 'خرید')"_s);
    dm->GSnd.refresh();
    VoucherGroupsWindow groups;
    groups.show();
    // Keyboard focus needs an active window; without this the hasFocus checks could fail for
    // reasons unrelated to the menu.
    QApplication::setActiveWindow(&groups);
    groups.codeEdit->setFocus();
    testsupport::pressKey(Qt::Key_Menu);
    QMenu *popup = testsupport::openPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->objectName(), u"PopupMenu1"_s);
    testsupport::expectItems(popup, boxMenuItems());
    ASSERT_TRUE(testsupport::chooseFromPopup(u"N_NextField"_s));
    EXPECT_TRUE(groups.nameEdit->hasFocus()) << testsupport::focusedName();
    testsupport::pressKey(Qt::Key_Menu);
    ASSERT_TRUE(testsupport::chooseFromPopup(u"N_PriorField"_s));
    EXPECT_TRUE(groups.codeEdit->hasFocus()) << testsupport::focusedName();
    testsupport::pressKey(Qt::Key_Menu);
    // From the code box the next item and the next field are the same box, the name.
    ASSERT_TRUE(testsupport::chooseFromPopup(u"N_NextItem"_s));
    EXPECT_TRUE(groups.nameEdit->hasFocus()) << testsupport::focusedName();
    // The first window is closed before the second one is shown and made active, so focus and
    // popup belong to the currencies alone.
    groups.close();

    CurrenciesWindow currencies;
    currencies.show();
    QApplication::setActiveWindow(&currencies);
    currencies.nameEdit->setFocus();
    testsupport::pressKey(Qt::Key_Menu);
    ASSERT_TRUE(testsupport::openPopup());
    testsupport::expectItems(testsupport::openPopup(), boxMenuItems());
    ASSERT_TRUE(testsupport::chooseFromPopup(u"N_NextField"_s));
    EXPECT_TRUE(currencies.subunitEdit->hasFocus()) << testsupport::focusedName();

    // The rate grid's item: the date dialog on the date column (Ctrl+Enter).
    const QList<QAction *> gridItems = currencies.ratesGrid->view()->actions();
    // Stops the test on a wrong count, since the checks below index item 0.
    ASSERT_EQ(gridItems.size(), 1);
    EXPECT_EQ(gridItems[0]->objectName(), u"N_PickDate"_s);
    EXPECT_EQ(gridItems[0]->text(), u"انتخاب گزینه ها"_s);
    EXPECT_EQ(gridItems[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
}
