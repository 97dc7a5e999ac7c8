// Editing a saved voucher by keys, and the header's keys: an edit enters the
// rows at the first row's account code whatever cell was used last, an empty
// new voucher is left without a question, and Ctrl+Home / Ctrl+End reach the
// first and last voucher from any header box.
#include "tests/vouchers/VoucherKeyboardFixture.h"

namespace {

// A row typed as the bookkeeper types it: code, subsidiary, description, debit, credit.
struct TypedRow {
    QString kcod, mcod, description, debit, credit;
};

} // namespace

class VoucherEditKeysTest : public VoucherKeyboardTest {
protected:
    // A voucher typed and saved by keys; the grid's cell is left in the
    // credit column, the last column used.
    void typeAndSave(const QString &description, const QList<TypedRow> &rows)
    {
        ASSERT_EQ(focus(), w->descriptionEdit) << focusName();
        type(description);
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        ASSERT_EQ(focus(), w->rowsGrid->view()) << focusName();
        for (int i = 0; i < rows.size(); ++i) {
            const TypedRow &r = rows[i];
            if (i > 0)
                key(Qt::Key_Down);
            type(r.kcod);
            key(Qt::Key_Return);
            type(r.mcod);
            key(Qt::Key_Return);
            if (!r.description.isEmpty())
                type(r.description);
            key(Qt::Key_Return);
            if (!r.debit.isEmpty())
                type(r.debit);
            key(Qt::Key_Return);
            if (!r.credit.isEmpty())
                type(r.credit);
        }
        key(Qt::Key_Up); // the last cell is taken; the cell stays in the credit column
        key(Qt::Key_W, Qt::ControlModifier);
        ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse) << messages.join('|').toStdString();
    }
    // Enter from wherever the keyboard is until it reaches the row grid.
    void enterIntoRows()
    {
        for (int i = 0; i < 6 && focus() != w->rowsGrid->view(); ++i)
            key(Qt::Key_Return);
        ASSERT_EQ(focus(), w->rowsGrid->view()) << focusName();
    }
    QVariant stored(const QString &column, qint64 code, int radf)
    {
        return fb::inTransaction(dm().DB, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
            return fb::queryValue(dm().DB, tr, u"SELECT "_s + column + u" FROM SANAD_D WHERE SHOM = ? AND RADF = ?"_s,
                                  {code, radf});
        });
    }
};

// Ctrl+E on a saved voucher whose last used cell was a credit: the rows are
// entered at row 1's account code, so the usual Returns reach the debit and
// the typed amount lands there; the row's description stays as it was.
TEST_F(VoucherEditKeysTest, AnEditEntersTheRowsAtTheFirstAccountCode)
{
    typeAndSave(u"خرید کالا"_s, {{u"1101"_s, u"1"_s, u"نقد"_s, u"1500"_s, {}},
                                 {u"1102"_s, u"1"_s, u"بانک"_s, {}, u"1500"_s}});
    const qint64 code = dm().sanad_m.asInt("CODE");
    key(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Edit) << messages.join('|').toStdString();
    enterIntoRows();
    EXPECT_EQ(dm().sanad_d.recNo(), 0);
    EXPECT_EQ(w->selectedField(), u"KCOD"_s);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    ASSERT_EQ(w->selectedField(), u"BEDH"_s);
    type(u"2500000"_s);
    key(Qt::Key_Down);
    EXPECT_EQ(dm().sanad_d.recNo(), 1);
    EXPECT_EQ(w->selectedField(), u"BEDH"_s);
    key(Qt::Key_Return);
    EXPECT_EQ(w->selectedField(), u"BEST"_s);
    type(u"2500000"_s);
    key(Qt::Key_Up); // the typed credit is taken as the cell is left
    key(Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse) << messages.join('|').toStdString();
    EXPECT_EQ(stored(u"SHRH"_s, code, 1).toString(), u"نقد"_s);
    EXPECT_EQ(stored(u"CAST(BEDH AS BIGINT)"_s, code, 1).toLongLong(), 2500000);
    EXPECT_EQ(stored(u"SHRH"_s, code, 2).toString(), u"بانک"_s);
    EXPECT_EQ(stored(u"CAST(BEST AS BIGINT)"_s, code, 2).toLongLong(), 2500000);
}

// Ctrl+U on a new voucher nothing was typed into drops it without a
// question; once a description is typed the question comes.
TEST_F(VoucherEditKeysTest, CancellingAnEmptyNewVoucherAsksNothing)
{
    ASSERT_EQ(focus(), w->descriptionEdit) << focusName();
    key(Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    newVoucher(w);
    w->descriptionEdit->setFocus();
    settle();
    type(u"اجاره"_s);
    answers.push_back(MsgNo);
    key(Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(messages.value(0), u"صرف نظر از تغييرات اعمال شده ؟"_s);
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Insert);
    EXPECT_EQ(w->descriptionEdit->text(), u"اجاره"_s);

    // A first row begun with nothing in it is no change either.
    messages.clear();
    w->descriptionEdit->clear();
    dm().sanad_m.setValue("SHRH", QString());
    intoRowGrid();
    key(Qt::Key_Insert);
    ASSERT_EQ(dm().sanad_d.recordCount(), 1);
    key(Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse) << messages.join('|').toStdString();
}

// Ctrl+Home and Ctrl+End from the header's description box go to the first
// and last voucher (the box has no other use for them).
TEST_F(VoucherEditKeysTest, CtrlHomeAndCtrlEndFromTheDescriptionReachTheFirstAndLastVoucher)
{
    QList<qint64> codes;
    for (const QString &title : {u"اول"_s, u"دوم"_s, u"سوم"_s}) {
        if (!codes.isEmpty()) {
            newVoucher(w);
            w->descriptionEdit->setFocus();
            settle();
        }
        typeAndSave(title, {{u"1101"_s, u"1"_s, {}, u"10"_s, {}}, {u"1102"_s, u"1"_s, {}, {}, u"10"_s}});
        codes << dm().sanad_m.asInt("CODE");
    }
    w->descriptionEdit->setFocus();
    settle();
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(dm().sanad_m.asInt("CODE"), codes.first());
    EXPECT_EQ(w->descriptionEdit->text(), u"اول"_s);
    EXPECT_EQ(focus(), w->descriptionEdit) << focusName();
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(dm().sanad_m.asInt("CODE"), codes.last());
    EXPECT_EQ(w->descriptionEdit->text(), u"سوم"_s);
    key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(dm().sanad_m.asInt("CODE"), codes[1]);
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse);
}

// A voucher stored by another workstation shows after Ctrl+F5, the
// toolbar's refresh, whose hint names the key.
TEST_F(VoucherEditKeysTest, CtrlF5RefreshesTheVouchersAndTheToolbarHintNamesIt)
{
    key(Qt::Key_U, Qt::ControlModifier);
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse) << messages.join('|').toStdString();
    const int before = dm().sanad_m.recordCount();
    company->company().execute(
        "INSERT INTO SANAD_M (CODE, COMP, FYEAR, SHOM, DAT, ATTR, FTYPE, USRA, SHRH) "
        "VALUES (9001, 1, 1403, 0, 14030520, 'تنظيم', 'سند معمولي', 5, 'از ایستگاه دیگر')");
    EXPECT_EQ(dm().sanad_m.recordCount(), before);
    key(Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(dm().sanad_m.recordCount(), before + 1) << messages.join('|').toStdString();
    EXPECT_TRUE(dm().sanad_m.locate(u"CODE"_s, 9001));
    EXPECT_EQ(main->action(u"DataSetRefresh1"_s)->toolTip(), u"تازه سازي (Ctrl+F5)"_s);
}
