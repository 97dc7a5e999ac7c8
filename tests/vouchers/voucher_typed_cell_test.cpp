// What a logout keeps of a voucher being typed: the rows, and the text of the
// cell still open in the rows grid (not yet given to its row) in its place.
#include "tests/vouchers/VoucherKeyboardFixture.h"

#include "shell/AppPaths.h"
#include "vouchers/UnsavedVoucher.h"
#include "vouchers/VoucherRowFile.h"

class VoucherTypedCellTest : public VoucherKeyboardTest {};

// Row 2's subsidiary being typed («1», the cell still open): the recovery
// file holds it, as the grid would once the cell is left.
TEST_F(VoucherTypedCellTest, TheOpenCellGoesIntoTheRecoveryFile)
{
    ASSERT_EQ(focus(), w->descriptionEdit) << focusName();
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    ASSERT_EQ(focus(), w->rowsGrid->view()) << focusName();
    type(u"1101"_s);
    key(Qt::Key_Return);
    type(u"1"_s);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    type(u"10"_s);
    key(Qt::Key_Return);
    key(Qt::Key_Down);
    ASSERT_EQ(dm().sanad_d.recordCount(), 2) << messages.join('|').toStdString();
    type(u"1102"_s);
    key(Qt::Key_Return);
    ASSERT_EQ(w->selectedField(), u"MCOD"_s) << messages.join('|').toStdString();
    type(u"1"_s);
    ASSERT_NE(cellEditor(), nullptr) << focusName();
    ASSERT_EQ(dm().sanad_d.value(u"MCOD"_s).toInt(), 0) << "the cell was left";

    const qint64 code = dm().sanad_m.asInt(u"CODE"_s);
    ASSERT_TRUE(KeepUnsavedVoucher(dm(), w->typedCell()));
    const VoucherRowFileRead kept = VoucherRowFile::read(VoucherRowFile::recoveryPath(code), code);
    ASSERT_TRUE(kept.ok) << kept.error.toStdString();
    ASSERT_EQ(kept.rows.size(), 2);
    EXPECT_EQ(kept.rows[0].mcod, 1);
    EXPECT_EQ(kept.rows[1].kcod, 1102);
    EXPECT_EQ(kept.rows[1].mcod, 1);
    EXPECT_EQ(cellEditor()->text(), u"1"_s) << "keeping the rows leaves the cell as it was";

    // The cell's text read as its field's value, whatever the cell.
    const struct {
        const char *field;
        QString text;
        std::function<bool(const VoucherFileRow &)> holds;
    } cases[] = {
        {"MCOD", u"۲"_s, [](const VoucherFileRow &r) { return r.mcod == 2; }},
        {"BEST", u"1,500"_s, [](const VoucherFileRow &r) { return r.best == Money::parse(u"1500"_s); }},
        {"BEST", u"۲۵۰.۵"_s, [](const VoucherFileRow &r) { return r.best == Money::parse(u"250.5"_s); }},
        {"BEST", u""_s, [](const VoucherFileRow &r) { return r.best == Money(); }},
        // Not a number yet: the row keeps its own value.
        {"KCOD", u"11a"_s, [](const VoucherFileRow &r) { return r.kcod == 1102; }},
        {"SHRH", u"بابت"_s + QChar(0) + u"\u200Cکرایه"_s, [](const VoucherFileRow &r) { return r.shrh == u"بابت\u200Cکرایه"_s; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text.toStdString());
        const QList<VoucherFileRow> rows = VoucherRowFile::rowsOf(dm().sanad_d, TypedCell{1, QString::fromLatin1(c.field), c.text});
        ASSERT_EQ(rows.size(), 2);
        EXPECT_TRUE(c.holds(rows[1]));
        EXPECT_EQ(rows[0], VoucherRowFile::rowsOf(dm().sanad_d)[0]) << "the other rows as they are";
    }
}
