// The search window opened from the voucher window: the voucher rows are
// searched through the voucher view (without a question when the focus is in
// the rows, after one otherwise), Persian letter forms, quotes and "%" match
// literally, and a found row brings its voucher and row up in the window.
#include "VoucherWindowFixture.h"

#include "accounts/QueryRows.h"
#include "accounts/RecordSearchWindow.h"

#include "shell/Digits.h"
#include "tests/common/KeyboardDriver.h"
#include "tests/common/WindowControls.h"

#include <QClipboard>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QLineEdit>

namespace {

class VoucherSearchTest : public VoucherWindowTest {
protected:
    void SetUp() override
    {
        VoucherWindowTest::SetUp();
        addVoucher(1, 14030201, {u"کرايه دفتر"_s, u"صندوق"_s});
        addVoucher(2, 14030202, {u"پيش پرداخت 10% O'Neil"_s, u"پيش پرداخت 10 O'Neil"_s});
        addVoucher(3, 14030203, {u"خريد كالا"_s, u"پرداخت بانک"_s});
        dm().sanad_m.refresh();
    }
    // A balanced voucher of the login year, one row per description.
    void addVoucher(int code, int date, const QStringList &descriptions)
    {
        testsupport::TempCompany &c = company->company();
        c.execute("INSERT INTO SANAD_M (CODE, COMP, FYEAR, SHOM, DAT, ATTR, FTYPE, USRA) VALUES (?, 1, 1403, 0, ?, 'تنظيم', 'سند معمولي', 5)",
                  {code, date});
        for (int i = 0; i < descriptions.size(); ++i)
            c.execute("INSERT INTO SANAD_D (SHOM, SRT, RADF, KCOD, MCOD, USR, SYST, SYSC, SHRH, BEDH, BEST) "
                      "VALUES (?, ?, ?, ?, 1, 5, 0, 0, ?, ?, ?)",
                      {code, i + 1, i + 1, i == 0 ? 1101 : 1102, descriptions[i], i == 0 ? 10 : 0, i == 0 ? 0 : 10});
    }
    // The search command of the main window; the search window it opened.
    RecordSearchWindow *startSearch()
    {
        // A search window closed before is gone first, as between two commands of the user.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main->action(u"ActionSearch"_s)->trigger();
        QApplication::processEvents();
        return qobject_cast<RecordSearchWindow *>(main->childWindow(u"S_CodeC"_s));
    }
    void searchDescription(RecordSearchWindow *s, const QString &text)
    {
        s->fieldChoice1->setCurrentIndex(s->fieldChoice1->findData(u"SHRH"_s));
        s->valueEdit1->setText(text);
        s->search();
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(VoucherSearchTest, FromTheRowsOneMatchBringsItsVoucherRowUp)
{
    VoucherWindow *w = openFromMenu();
    ASSERT_TRUE(w);
    dm().sanad_m.last();
    w->rowsGrid->view()->setFocus();
    messages.clear();
    RecordSearchWindow *s = startSearch();
    ASSERT_TRUE(s);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString(); // no question
    EXPECT_EQ(s->searchedTable(), u"V_SANAD"_s);

    searchDescription(s, u"كرايه"_s); // typed with Arabic kaf and yeh
    EXPECT_EQ(dm().sanad_m.asInt("CODE"), 1);
    EXPECT_EQ(dm().sanad_d.asInt("SRT"), 1);
    const QModelIndexList selected = w->rowsGrid->view()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(w->rowsGrid->proxy()->mapToSource(selected.first()).row(), dm().sanad_d.recNo());
    EXPECT_TRUE(main->childWindow(u"S_CodeC"_s) == nullptr || !main->childWindow(u"S_CodeC"_s)->isVisible());
}

// The rows' fields are offered under their captions, the system codes too.
TEST_F(VoucherSearchTest, TheRowsFieldsAreOfferedUnderTheirCaptions)
{
    VoucherWindow *w = openFromMenu();
    ASSERT_TRUE(w);
    w->rowsGrid->view()->setFocus();
    RecordSearchWindow *s = startSearch();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->searchedTable(), u"V_SANAD"_s);
    const std::pair<const char *, QString> captions[] = {
        {"SHRH", u"شرح"_s},    {"SRT", u"رديف"_s},    {"SYST", u"كد 1"_s},
        {"SYSC", u"كد 2"_s},   {"SYSR", u"كد 3"_s},   {"SYSP", u"تکرار سند"_s}};
    for (const auto &[field, caption] : captions) {
        SCOPED_TRACE(field);
        const int item = s->fieldChoice1->findData(QLatin1String(field));
        ASSERT_GE(item, 0);
        EXPECT_EQ(s->fieldChoice1->itemText(item), caption);
    }
}

TEST_F(VoucherSearchTest, QuotesAndPercentAreLiteralAndTheChosenRowIsShown)
{
    VoucherWindow *w = openFromMenu();
    ASSERT_TRUE(w);
    w->rowsGrid->view()->setFocus();
    RecordSearchWindow *s = startSearch();
    ASSERT_TRUE(s);

    searchDescription(s, u"10%"_s);
    EXPECT_EQ(dm().sanad_m.asInt("CODE"), 2);
    EXPECT_EQ(dm().sanad_d.asInt("SRT"), 1);

    s = startSearch();
    ASSERT_TRUE(s);
    searchDescription(s, u"O'Neil"_s);
    ASSERT_EQ(s->result()->count(), 2);
    ASSERT_TRUE(s->result()->locate({u"X_SRT"_s}, {2}));
    s->jumpToCurrent(false);
    EXPECT_EQ(dm().sanad_m.asInt("CODE"), 2);
    EXPECT_EQ(dm().sanad_d.asInt("SRT"), 2);

    // A date typed as the calendar's text.
    s = startSearch();
    ASSERT_TRUE(s);
    s->fieldChoice1->setCurrentIndex(s->fieldChoice1->findData(u"DAT"_s));
    s->valueEdit1->setText(u"1403/02/03"_s);
    s->search();
    ASSERT_TRUE(s->result()->isOpen());
    EXPECT_EQ(s->result()->count(), 2);
    EXPECT_EQ(s->result()->valueAt(0, u"X_CODE"_s).toInt(), 3);

    // "پرداخت" is in three rows of two vouchers; "%" alone only in one.
    searchDescription(s, u"پرداخت"_s);
    ASSERT_EQ(s->result()->count(), 3);
    // Dates as the calendar's text, amounts with separators.
    QueryRows &found = *s->result();
    const int date = found.fieldIndex(u"X_DAT"_s), debit = found.fieldIndex(u"X_BEDH"_s);
    ASSERT_TRUE(date >= 0 && debit >= 0);
    EXPECT_EQ(found.data(found.index(0, date)).toString(), u"1403/02/02"_s);
    company->company().execute("UPDATE SANAD_D SET BEDH = 1234567.5 WHERE SHOM = 2 AND SRT = 1");
    searchDescription(s, u"پرداخت"_s);
    ASSERT_TRUE(found.locate({u"X_SRT"_s, u"X_CODE"_s}, {1, 2}));
    EXPECT_EQ(found.data(found.index(found.current(), debit)).toString(), u"1,234,567.5"_s);
    searchDescription(s, u"%"_s);
    EXPECT_EQ(dm().sanad_d.asInt("SRT"), 1);

    // A voucher being edited cannot be left for another.
    s = startSearch();
    ASSERT_TRUE(s);
    searchDescription(s, u"O'Neil"_s);
    ASSERT_EQ(s->result()->count(), 2);
    run([&] { dm().sanad_m.edit(); });
    ASSERT_EQ(dm().sanad_m.state(), fb::DatasetState::Edit);
    messages.clear();
    s->result()->setCurrent(0);
    s->jumpToCurrent(false);
    EXPECT_TRUE(messages.contains(u"سند حسابداري در وضعيت ويرايش است و قابل احضار نيست"_s)) << messages.join(u'|').toStdString();
}

TEST_F(VoucherSearchTest, ElsewhereTheUserChoosesHeadersOrRows)
{
    VoucherWindow *w = openFromMenu();
    ASSERT_TRUE(w);
    w->descriptionEdit->setFocus();

    answers = {MsgNo};
    messages.clear();
    ASSERT_TRUE(main->action(u"ActionSearch"_s)->isEnabled());
    ASSERT_EQ(main->navigatorSource(), w->navigatorDataset());
    RecordSearchWindow *s = startSearch();
    ASSERT_TRUE(s);
    EXPECT_TRUE(messages.contains(u"جستجو شامل اقلام سند نیز باشد ؟"_s)) << messages.join(u'|').toStdString();
    EXPECT_EQ(s->searchedTable(), u"SANAD_M"_s);
    // The focused field (the header's description) is offered as condition 2.
    EXPECT_EQ(s->fieldChoice2->currentData().toString(), u"SHRH"_s);
    s->close();
    QApplication::processEvents();

    answers = {MsgYes};
    s = startSearch();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->searchedTable(), u"V_SANAD"_s);
    // Only the login year's rows are searched.
    company->company().execute("INSERT INTO SAL_MALI (SAL, SDAT, EDAT, LOCKED) VALUES (1404, 14040101, 14041229, 'N')");
    company->company().execute("INSERT INTO SANAD_M (CODE, COMP, FYEAR, SHOM, DAT, ATTR, FTYPE, USRA) VALUES (9, 1, 1404, 0, 14040105, 'تنظيم', 'سند معمولي', 5)");
    company->company().execute("INSERT INTO SANAD_D (SHOM, SRT, RADF, KCOD, MCOD, USR, SYST, SYSC, SHRH, BEDH, BEST) VALUES (9, 1, 1, 1101, 1, 5, 0, 0, 'کرايه انبار', 0, 0)");
    searchDescription(s, u"کرايه"_s);
    EXPECT_EQ(dm().sanad_m.asInt("CODE"), 1);
}

// Pictures of the search window over the voucher window (only with
// PEL_SHOT_DIR set): the conditions, and the rows found.
TEST_F(VoucherSearchTest, Pictures)
{
    const QString folder = qEnvironmentVariable("PEL_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "PEL_SHOT_DIR not set";
    main->resize(1300, 900);
    VoucherWindow *w = openFromMenu();
    ASSERT_TRUE(w);
    w->rowsGrid->view()->setFocus();
    RecordSearchWindow *s = startSearch();
    ASSERT_TRUE(s);
    s->fieldChoice1->setCurrentIndex(s->fieldChoice1->findData(u"SHRH"_s));
    s->valueEdit1->setText(u"پرداخت"_s);
    s->EditAll->setText(u"O'Neil 10%"_s);
    QApplication::processEvents();
    EXPECT_TRUE(main->grab().save(folder + u"/search-conditions.png"_s));
    s->EditAll->clear();
    s->search();
    QApplication::processEvents();
    ASSERT_EQ(s->result()->count(), 3);
    s->result()->setCurrent(0);
    s->jumpToCurrent(false);
    QApplication::processEvents();
    EXPECT_TRUE(main->grab().save(folder + u"/search-result.png"_s));
}

// A text pasted into a number condition («سال») that the box refuses is told
// under the box, and neither Enter nor the search button then lists every
// voucher as if no condition had been typed; the year typed after it searches.
TEST_F(VoucherSearchTest, APasteTheYearBoxRefusesIsToldAndSearchesNothing)
{
    VoucherWindow *w = openFromMenu();
    ASSERT_TRUE(w);
    dm().sanad_m.first();
    w->rowsGrid->view()->setFocus();
    RecordSearchWindow *s = startSearch();
    ASSERT_TRUE(s);
    QApplication::setActiveWindow(main.get());
    s->valueEdit1->setFocus();
    ASSERT_EQ(s->fieldChoice1->currentData().toString(), u"FYEAR"_s);
    ASSERT_EQ(s->fieldChoice1->currentText(), u"سال"_s);
    const QString refused = RecordSearchWindow::refusedConditionText(u"سال"_s);
    for (const bool byButton : {false, true}) {
        SCOPED_TRACE(byButton ? "the search button" : "Enter");
        QGuiApplication::clipboard()->setText(u"1405' OR '1'='1'; DROP TABLE SANAD_M; --"_s);
        ASSERT_TRUE(testsupport::pressKey(Qt::Key_V, Qt::ControlModifier));
        EXPECT_EQ(s->valueEdit1->text(), QString());
        EXPECT_EQ(testsupport::visibleBoxHint(), RefusedCharacterText());
        messages.clear();
        if (byButton)
            QTest::mouseClick(s->searchButton, Qt::LeftButton);
        else
            ASSERT_TRUE(testsupport::pressKey(Qt::Key_Return));
        EXPECT_EQ(messages, QStringList{refused});
        EXPECT_FALSE(s->resultGrid->isVisible()) << "nothing was listed";
        EXPECT_EQ(dm().sanad_m.asInt("CODE"), 1);
        s->valueEdit1->setFocus();
    }
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SANAD_M"_s), 3);
    // The year typed: the hint goes and the search runs on it.
    ASSERT_TRUE(testsupport::typeKeys(u"1403"_s));
    EXPECT_TRUE(testsupport::visibleBoxHint().isEmpty());
    messages.clear();
    ASSERT_TRUE(testsupport::pressKey(Qt::Key_Return));
    EXPECT_FALSE(messages.contains(refused)) << messages.join(u'|').toStdString();
    ASSERT_TRUE(s->result()->isOpen());
    EXPECT_EQ(s->result()->count(), 6); // every row of the three vouchers of 1403
}
