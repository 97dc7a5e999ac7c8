// A voucher save as the bookkeeper meets it at the keyboard: texts stop at
// their column's length, a save the database refuses never looks saved and
// keeps every typed row, its message stands in front of the voucher window,
// and an edit left with Esc leaves nothing pending behind.
#include "tests/vouchers/VoucherKeyboardFixture.h"

#include "vouchers/YearEndChecks.h"
#include "shell/ColumnLengthBox.h"
#include "shell/ColumnText.h"
#include "tests/common/WindowControls.h"

#include <QClipboard>

#include <QTabWidget>

namespace {

struct ShownMessage {
    QString text;
    QPointer<QWidget> owner; // the window the dialog stood in front of
};

} // namespace

class VoucherFailedSaveTest : public VoucherKeyboardTest {
protected:
    void SetUp() override
    {
        VoucherKeyboardTest::SetUp();
        // Every message as the dialog opened it: its text and its owner window.
        MessageDialog::setAnswerer([this](int kind, const QString &text, const QString &) {
            shown.push_back({text, messageDialog()->parentWidget()});
            messages << text;
            if (kind == MsgWarningAsk || kind == MsgConfirmAsk) {
                const int a = answers.empty() ? int(MsgYes) : answers.front();
                if (!answers.empty())
                    answers.pop_front();
                return a;
            }
            return int(MsgOk);
        });
    }

    // A row typed into the grid from its general account cell: the
    // accounts, the description and one amount (debit unless `credit`).
    void typeRow(const QString &kcod, const QString &description, const QString &amount, bool credit)
    {
        type(kcod);
        key(Qt::Key_Return);
        type(u"1"_s);
        key(Qt::Key_Return);
        ASSERT_EQ(w->selectedField(), u"SHRH"_s) << messages.join('|').toStdString();
        if (!description.isEmpty())
            type(description);
        key(Qt::Key_Return);
        if (credit)
            key(Qt::Key_Return);
        type(amount);
        key(Qt::Key_Return);
    }
    // The header description, then the two rows of a balanced voucher.
    void typeVoucher(const QString &firstDescription)
    {
        ASSERT_EQ(focus(), w->descriptionEdit) << focusName();
        type(u"سند آزمایشی"_s);
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        ASSERT_EQ(focus(), w->rowsGrid->view()) << focusName();
        typeRow(u"1101"_s, firstDescription, u"10"_s, false);
        key(Qt::Key_Down);
        ASSERT_EQ(dm().sanad_d.recordCount(), 2) << messages.join('|').toStdString();
        typeRow(u"1102"_s, u"بانک"_s, u"10"_s, true);
    }
    // What the grid shows in a row's cell.
    QString cell(int row, const QString &field) const
    {
        QAbstractItemModel *m = w->rowsGrid->sourceModel();
        return m->index(row, w->rowsGrid->columnOfField(field)).data().toString();
    }
    // Ctrl+E on the shown voucher, then more words typed after its description.
    void editHeaderDescription(const QString &more)
    {
        intoRowGrid();
        key(Qt::Key_E, Qt::ControlModifier);
        if (dm().sanad_m.state() != fb::DatasetState::Edit)
            return;
        w->descriptionEdit->setFocus();
        settle();
        w->descriptionEdit->end(false);
        type(more);
    }
    bool browsePageOffered() const { return w->pages->isTabVisible(1); }

    std::vector<ShownMessage> shown;
};

// A row description one past its column is cut at the column's length as it
// is typed; the voucher then saves with the text the grid shows.
TEST_F(VoucherFailedSaveTest, RowDescriptionStopsAtItsColumnsLength)
{
    const int length = dm().sanad_d.fieldDef(dm().sanad_d.fieldIndex(u"SHRH"_s)).maxLength;
    ASSERT_EQ(length, 200); // VARCHAR(200), read from the database's field description
    const QString typed = QString(length, u'ش') + u'x';
    typeVoucher(typed);
    EXPECT_EQ(cell(0, u"SHRH"_s), typed.left(length));
    key(Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse) << messages.join('|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    const qint64 code = dm().sanad_m.asInt("CODE");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ? AND SHRH = ?"_s, {code, typed.left(length)}), 1);
    // The header's description box stops at its own column's length.
    const int headerLength = dm().sanad_m.fieldDef(dm().sanad_m.fieldIndex(u"SHRH"_s)).maxLength;
    EXPECT_EQ(ColumnLengthOf(w->descriptionEdit), headerLength);
}

// Text past every text column of the voucher window (the header's
// description, the rows' description and tracking code), typed or pasted
// (F2, Ctrl+V): the box or cell keeps as many characters as the column holds (an emoji is
// one), the hint under it says the column's length and how much was not
// taken while the keyboard is still there, no NUL is kept, and the saved
// voucher holds exactly what the window showed.
TEST_F(VoucherFailedSaveTest, TextPastAColumnIsToldAndSavedAsShown)
{
    const int headerLength = dm().sanad_m.fieldDef(dm().sanad_m.fieldIndex(u"SHRH"_s)).maxLength;
    const int rowLength = dm().sanad_d.fieldDef(dm().sanad_d.fieldIndex(u"SHRH"_s)).maxLength;
    ASSERT_EQ(headerLength, 40);
    ASSERT_EQ(rowLength, 200);
    const QString smile = u"\U0001F600"_s;
    auto paste = [&](const QString &text) {
        QGuiApplication::clipboard()->setText(text);
        key(Qt::Key_V, Qt::ControlModifier);
    };

    // The header's description: typed one past, then a long paste over it.
    ASSERT_EQ(focus(), w->descriptionEdit) << focusName();
    const QString typedHeader = u"بابت وصول بخشی از مطالبات شرکت البرز پارس"_s;
    ASSERT_GT(typedHeader.size(), headerLength);
    type(typedHeader);
    EXPECT_EQ(w->descriptionEdit->text(), typedHeader.left(headerLength));
    EXPECT_EQ(testsupport::visibleBoxHint(), ColumnText::lengthHint(headerLength, 1)); // the key not taken
    key(Qt::Key_A, Qt::ControlModifier);
    const QString pastedHeader = QString(30, u'ک') + smile.repeated(20);
    paste(pastedHeader);
    const QString header = ColumnText::left(pastedHeader, headerLength);
    EXPECT_EQ(w->descriptionEdit->text(), header);
    EXPECT_EQ(testsupport::visibleBoxHint(), ColumnText::lengthHint(headerLength, 50 - headerLength));
    key(Qt::Key_Return);
    EXPECT_TRUE(testsupport::visibleBoxHint().isEmpty()) << "the hint goes with the keyboard";
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    ASSERT_EQ(focus(), w->rowsGrid->view()) << focusName();

    // Row 1's description: 10,000 letters with a NUL pasted into the open cell.
    const QString longText = u"before"_s + QChar(0) + u"after"_s + QString(10000, u'ن');
    const QString firstRow = ColumnText::left(ColumnText::storable(longText), rowLength);
    // Row 2's description: emoji, more than fit, typed key by key.
    const QString emoji = smile.repeated(rowLength + 3);
    const QString secondRow = ColumnText::left(emoji, rowLength);
    for (const auto &[kcod, text, pasted, amountSteps] :
         {std::tuple{u"1101"_s, longText, true, 0}, std::tuple{u"1102"_s, emoji, false, 1}}) {
        type(kcod);
        key(Qt::Key_Return);
        type(u"1"_s);
        key(Qt::Key_Return);
        ASSERT_EQ(w->selectedField(), u"SHRH"_s) << messages.join('|').toStdString();
        if (pasted) {
            key(Qt::Key_F2);
            ASSERT_NE(cellEditor(), nullptr) << focusName();
            paste(text);
        } else {
            type(text);
        }
        ASSERT_NE(cellEditor(), nullptr) << focusName();
        const QString kept = pasted ? firstRow : secondRow;
        EXPECT_EQ(cellEditor()->text(), kept);
        // A paste tells all it did not take; a key typed into the full cell, itself.
        const qsizetype notTaken = pasted ? ColumnText::length(ColumnText::storable(text)) - rowLength : 1;
        EXPECT_EQ(testsupport::visibleBoxHint(), ColumnText::lengthHint(rowLength, notTaken));
        key(Qt::Key_Return);
        EXPECT_EQ(cell(dm().sanad_d.recNo(), u"SHRH"_s), kept);
        for (int i = 0; i < amountSteps; ++i)
            key(Qt::Key_Return);
        type(u"10"_s);
        key(Qt::Key_Return);
        if (kcod == u"1101"_s)
            key(Qt::Key_Down);
    }
    ASSERT_EQ(dm().sanad_d.recordCount(), 2) << messages.join('|').toStdString();
    // Row 2's tracking code, the row's other text column: a paste past it.
    const int codeLength = dm().sanad_d.fieldDef(dm().sanad_d.fieldIndex(u"PCOD"_s)).maxLength;
    ASSERT_EQ(codeLength, 15);
    ASSERT_EQ(w->selectedField(), u"PCOD"_s) << messages.join('|').toStdString();
    const QString tracking = u"TRK-1403-0000000012345"_s;
    key(Qt::Key_F2);
    ASSERT_NE(cellEditor(), nullptr) << focusName();
    paste(tracking);
    EXPECT_EQ(cellEditor()->text(), tracking.left(codeLength));
    EXPECT_EQ(testsupport::visibleBoxHint(), ColumnText::lengthHint(codeLength, tracking.size() - codeLength));
    key(Qt::Key_Return);
    EXPECT_EQ(cell(1, u"PCOD"_s), tracking.left(codeLength));
    key(Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse) << messages.join('|').toStdString();
    const qint64 code = dm().sanad_m.asInt("CODE");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ? AND PCOD = ?"_s, {code, tracking.left(codeLength)}), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SANAD_M WHERE CODE = ? AND SHRH = ?"_s, {code, header}), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ? AND SHRH = ?"_s, {code, firstRow}), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ? AND SHRH = ?"_s, {code, secondRow}), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ? AND POSITION(ASCII_CHAR(0) IN SHRH) > 0"_s, {code}), 0);
}

// A save the database refuses: the window stays in edit with every typed
// row, shows no saved look, tells why in Persian in front of the voucher
// window, and nothing reaches the database. Mended, the same rows save.
TEST_F(VoucherFailedSaveTest, RefusedSaveStaysEditingWithItsRowsAndTellsWhyInFront)
{
    company->company().execute(
        "ALTER TABLE SANAD_D ADD CONSTRAINT CHK_ROW_TEXT CHECK (SHRH IS NULL OR SHRH <> 'ممنوع')");
    typeVoucher(u"ممنوع"_s);
    const int before = count(u"SELECT COUNT(*) FROM SANAD_M"_s);
    key(Qt::Key_W, Qt::ControlModifier);

    ASSERT_EQ(shown.size(), 1u) << messages.join('|').toStdString();
    EXPECT_EQ(shown[0].text, u"مقدار وارد شده براي \"شرح رديف سند\" مجاز نيست"_s);
    EXPECT_EQ(shown[0].owner, w);
    EXPECT_EQ(voucher::InstallVoucherRules(dm()).header.lastSaveResult(), voucher::SaveResult::Failed);
    // Still the new voucher being edited: its header a pending insert.
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Edit);
    EXPECT_EQ(dm().sanad_m.currentRowStatus(), fb::RowStatus::Inserted);
    EXPECT_FALSE(browsePageOffered());
    EXPECT_EQ(w->pages->currentWidget(), w->editPage);
    EXPECT_TRUE(w->numberEdit->text().isEmpty()); // no serial
    ASSERT_EQ(dm().sanad_d.recordCount(), 2);
    EXPECT_EQ(cell(0, u"SHRH"_s), u"ممنوع"_s);
    EXPECT_EQ(cell(1, u"SHRH"_s), u"بانک"_s);
    EXPECT_EQ(w->descriptionEdit->text(), u"سند آزمایشی"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SANAD_M"_s), before);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SANAD_D"_s), 0);

    // The description mended by keys, the same voucher saves.
    w->rowsGrid->view()->setFocus();
    settle();
    dm().sanad_d.first();
    w->selectField(u"SHRH"_s);
    settle();
    type(u"مجاز"_s);
    key(Qt::Key_Return);
    shown.clear();
    key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(shown.empty()) << messages.join('|').toStdString();
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse);
    EXPECT_EQ(voucher::InstallVoucherRules(dm()).header.lastSaveResult(), voucher::SaveResult::Saved);
    EXPECT_TRUE(browsePageOffered());
    EXPECT_FALSE(w->numberEdit->text().isEmpty());
    const qint64 code = dm().sanad_m.asInt("CODE");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ?"_s, {code}), 2);
    EXPECT_FALSE(dm().sanad_m.hasPendingUpdates());
    EXPECT_FALSE(dm().sanad_d.hasPendingUpdates());
}

// Ctrl+E on a saved voucher, a changed description, Esc and "بلي": the
// stored voucher comes back and nothing tracks the edit any more - the
// temporary closing's check and the company's close see nothing pending,
// and the next edit saves without "another user changed it".
TEST_F(VoucherFailedSaveTest, LeavingAnEditWithEscDiscardsItWholly)
{
    typeVoucher(u"نقد"_s);
    key(Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse) << messages.join('|').toStdString();
    const qint64 code = dm().sanad_m.asInt("CODE");
    messages.clear();
    shown.clear();

    editHeaderDescription(u" تغییر"_s);
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Edit);
    ASSERT_NE(dm().sanad_m.asString("SHRH").trimmed(), u"سند آزمایشی"_s);
    QPointer<QWidget> frame = w->parentWidget();
    answers.push_back(MsgYes);
    key(Qt::Key_Escape);
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_EQ(shown.size(), 1u) << messages.join('|').toStdString();
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse);
    EXPECT_EQ(dm().sanad_m.asString("SHRH").trimmed(), u"سند آزمایشی"_s);
    EXPECT_FALSE(dm().sanad_m.hasPendingUpdates());
    EXPECT_FALSE(dm().sanad_d.hasPendingUpdates());
    EXPECT_EQ(yearend::pendingVoucherRefusal(dm()), QString());

    // Open again: the stored voucher, browsing; an edit of it saves.
    w = openFromMenu();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->showVoucherByCode(code));
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse);
    EXPECT_EQ(w->descriptionEdit->text().trimmed(), u"سند آزمایشی"_s);
    editHeaderDescription(u" دوم"_s);
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Edit);
    messages.clear();
    key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SANAD_M WHERE CODE = ? AND SHRH = ?"_s, {code, u"سند آزمایشی دوم"_s}),
              1);
}
