// The generic search window's statement on the detail-account table: codes,
// names in either letter form, typed quotes and "%" taken literally, the
// kind's name shown from its own table, and the jump back to the found row;
// the window's keys, its preset from the focused field, print and export.
#include "AccountsFixture.h"
#include "accounts/QueryRows.h"
#include "accounts/RecordSearch.h"
#include "accounts/RecordSearchWindow.h"
#include "data/session/DatasetNavigable.h"
#include "printing/PrintManager.h"
#include "printing/PrintManagerDialog.h"
#include "shell/PelGrid.h"
#include "tests/common/PopupItems.h"
#include "tests/common/ZipEntries.h"

#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Checks which detail accounts a search finds, first through the built statement alone and then
// through the window a user works in. SetUp stores five accounts whose codes, names and kinds make
// the search rules pick different subsets. The statement tests pass conditions through request()
// and codesFound(), which builds the SQL, runs it with its parameters and returns the codes. The
// window tests bind a RecordSearchWindow to a navigator over dm->person, so a jump shows up as
// that dataset's current CODE. A window has to be bound before it can search.
class RecordSearchTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        addPerson(101, u"علي كريمي"_s, 1);             // Arabic yeh and kaf
        addPerson(102, u"شرکت پارس"_s, 1);             // Persian kaf
        // This name and the next differ only by the percent sign. Searching for "O'Brien 50%" must
        // find 103 alone; if the percent sign worked as a wildcard, 104 would match too.
        addPerson(103, u"O'Brien 50% سهم"_s, 1);
        addPerson(104, u"O'Brien 50 سهم"_s, 1);
        // The one account with 4 as its last argument where the others have 1. The KIND_NAME cases
        // rely on it: the name "بانكها" finds 40000 and its negation finds the other four.
        addPerson(40000, u"انبار"_s, 4);
        reopen();
    }
    // Codes of the rows a request finds.
    QList<qint64> codesFound(const RecordSearchRequest &r)
    {
        const RecordSearchStatement s = recordsearch::build(r);
        // EXPECT is used because ASSERT macros cannot be used in a function that returns a value.
        // A failed build is recorded and the function carries on.
        EXPECT_TRUE(s.error.isEmpty()) << s.error.toStdString();
        // Quotes in the SQL are allowed by themselves. The check fails when the typed "O'B" stands
        // in the text as well, since typed values belong in s.params.
        EXPECT_FALSE(s.sql.contains(u'\'') && s.sql.contains(u"O'B"_s));
        QueryRows rows(&dm->DB);
        rows.open(s.sql, s.params);
        QList<qint64> codes;
        // Codes are collected in the order the statement returns them, so the comparisons also
        // test the order: the expected lists run upward by code. Result columns carry the field's
        // name with an X_ prefix.
        for (int i = 0; i < rows.count(); ++i)
            codes << rows.valueAt(i, u"X_CODE"_s).toLongLong();
        return codes;
    }
    // Table and fields come from the live dataset, so a test names a field as the dataset does.
    // Leaving out the second argument means no text is looked for across the columns.
    RecordSearchRequest request(const QList<SearchCondition> &conditions, const QString &all = {})
    {
        RecordSearchRequest r;
        r.table = dm->person.table();
        r.fields = recordsearch::fieldsOf(dm->person);
        r.conditions = conditions;
        r.allColumnsText = all;
        return r;
    }
};

} // namespace

TEST_F(RecordSearchTest, ConditionsOnCodeAndName)
{
    // Equal on a text field means "contains": "پارس" finds "شرکت پارس". A condition's last member
    // tells how it joins the one before: with true, CODE 101 or CODE 104 gives both rows; with
    // false, CODE below 103 and a name with "پارس" leaves 102.
    struct Case {
        QList<SearchCondition> conditions;
        QString all;
        QList<qint64> expected;
    } cases[] = {
        {{{u"CODE"_s, SearchOperator::Equal, u"102"_s}}, {}, {102}},
        {{{u"CODE"_s, SearchOperator::Greater, u"۱۰۲"_s}}, {}, {103, 104, 40000}},   // Persian digits
        {{{u"NAME"_s, SearchOperator::Equal, u"کريمي"_s}}, {}, {101}},              // typed with Persian kaf
        {{{u"NAME"_s, SearchOperator::Equal, u"شركت"_s}}, {}, {102}},               // typed with Arabic kaf
        {{{u"NAME"_s, SearchOperator::Equal, u"علي كريمي"_s}}, {}, {101}},
        {{{u"NAME"_s, SearchOperator::Equal, u"O'Brien 50%"_s}}, {}, {103}},        // quote and % literally
        {{{u"NAME"_s, SearchOperator::Equal, u"%"_s}}, {}, {103}},
        {{{u"NAME"_s, SearchOperator::NotEqual, u"O'Brien"_s}}, {}, {101, 102, 40000}}, // neither contains nor equals
        {{{u"NAME"_s, SearchOperator::Equal, u"' or 1=1 --"_s}}, {}, {}},
        {{{u"CODE"_s, SearchOperator::Less, u"103"_s}, {u"NAME"_s, SearchOperator::Equal, u"پارس"_s, false}}, {}, {102}},
        {{{u"CODE"_s, SearchOperator::Equal, u"101"_s}, {u"CODE"_s, SearchOperator::Equal, u"104"_s, true}}, {}, {101, 104}},
        {{}, u"40000"_s, {40000}},                                                    // number in every column
        {{}, u"سهم"_s, {103, 104}},                                                   // text only in text columns
        {{{u"CODE"_s, SearchOperator::Less, u"104"_s}}, u"سهم"_s, {103}},              // both must hold
        {{}, {}, {101, 102, 103, 104, 40000}},
        // The kind's name, shown from the kinds table, typed with Arabic kaf.
        {{{u"KIND_NAME"_s, SearchOperator::Equal, u"بانكها"_s}}, {}, {40000}},
        {{{u"KIND_NAME"_s, SearchOperator::NotEqual, u"بانکها"_s}}, {}, {101, 102, 103, 104}},
        {{}, u"اشخاص"_s, {}},                                                      // names of kinds are not in every column
    };
    for (const Case &c : cases) {
        // A failing case is labelled by its first typed value, or by the every-column text when it
        // has no conditions.
        EXPECT_EQ(codesFound(request(c.conditions, c.all)), c.expected)
            << (c.conditions.isEmpty() ? c.all.toStdString() : c.conditions.first().value.toStdString());
    }
}

TEST_F(RecordSearchTest, EmptyOperatorAndBadNumber)
{
    // The column is cleared for all rows before one gets a value, so the Empty operator must
    // return exactly the other four.
    exec(u"Update Person Set Bank = Null"_s);
    exec(u"Update Person Set Bank = 'ملت' Where Code = 101"_s);
    const QList<qint64> found = codesFound(request({{u"BANK"_s, SearchOperator::Empty, QString()}}));
    EXPECT_EQ(found, (QList<qint64>{102, 103, 104, 40000}));

    // Calls build() directly because codesFound() expects no error. The quote makes "12'3" no
    // number, and a numeric field must report that.
    const RecordSearchStatement s = recordsearch::build(request({{u"CODE"_s, SearchOperator::Equal, u"12'3"_s}}));
    EXPECT_FALSE(s.error.isEmpty());
}

TEST_F(RecordSearchTest, WindowSearchesAndJumpsToTheRow)
{
    DatasetNavigable nav(dm->person);
    dm->person.first();
    RecordSearchWindow w;
    ASSERT_TRUE(w.bindTo(&nav));
    // The choices keep the field's name as item data, so the lookup does not depend on the shown
    // label or on the position in the list.
    w.fieldChoice1->setCurrentIndex(w.fieldChoice1->findData(u"NAME"_s));
    w.valueEdit1->setText(u"پارس"_s);
    w.search();
    EXPECT_EQ(dm->person.asInt(u"CODE"_s), 102); // one row: jumped there

    w.valueEdit1->setText(u"O'Brien"_s);
    w.search();
    // Stops here if the second row is missing, because the next steps select row 1. The rows are
    // 103 and 104, so index 1 is 104.
    ASSERT_EQ(w.result()->count(), 2);
    w.result()->setCurrent(1);
    w.jumpToCurrent(false);
    EXPECT_EQ(dm->person.asInt(u"CODE"_s), 104);

    w.valueEdit1->setText(u"ناموجود"_s);
    // Emptied first, so that the message checked below can only come from this search.
    log.clear();
    w.search();
    EXPECT_TRUE(texts().contains(u"مشخصات مذكور پيدا نشد"_s)) << texts().join(u'|').toStdString();

    // A dataset without a table cannot be searched.
    RecordSearchWindow other;
    log.clear();
    EXPECT_FALSE(other.bindTo(nullptr));
    EXPECT_TRUE(texts().contains(u"جستجو در اين پنجره امکانپذير نيست"_s));
}

TEST_F(RecordSearchTest, KindNameFollowsItsCodeAndIsJoinedOnce)
{
    const QList<SearchField> fields = recordsearch::fieldsOf(dm->person);
    // -1 means not found. The assertion on attr matters: with ATTR missing and KIND_NAME at index
    // 0, the test kind == attr + 1 would hold as 0 == -1 + 1.
    qsizetype attr = -1, kind = -1;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        attr = fields[i].name == u"ATTR"_s ? i : attr;
        kind = fields[i].name == u"KIND_NAME"_s ? i : kind;
    }
    ASSERT_GE(attr, 0);
    EXPECT_EQ(kind, attr + 1);
    // Two conditions on the same looked-up name. If each brought its own join, the count below
    // would be 2.
    const RecordSearchStatement s = recordsearch::build(
        request({{u"KIND_NAME"_s, SearchOperator::Equal, u"بانک"_s}, {u"KIND_NAME"_s, SearchOperator::Equal, u"اشخاص"_s, true}}));
    EXPECT_EQ(s.sql.count(u"Left Join PERSONTYPE"_s), 1) << s.sql.toStdString();
    // "بانک" matches the kind of 40000 and "اشخاص" that of the other four, so the alternative
    // returns all five, each once.
    EXPECT_EQ(codesFound(request({{u"KIND_NAME"_s, SearchOperator::Equal, u"بانک"_s},
                                  {u"KIND_NAME"_s, SearchOperator::Equal, u"اشخاص"_s, true}})),
              (QList<qint64>{101, 102, 103, 104, 40000}));
}

TEST_F(RecordSearchTest, FocusedFieldIsOfferedAsTheSecondCondition)
{
    DatasetNavigable nav(dm->person);
    RecordSearchWindow w;
    // The third member is the name of the focused field.
    ASSERT_TRUE(w.bindTo(SearchStart{&nav, nullptr, u"NAME"_s, false, false}));
    EXPECT_EQ(w.fieldChoice1->currentIndex(), 0);
    EXPECT_EQ(w.fieldChoice2->currentData().toString(), u"NAME"_s);
    // With a preset, the third choice takes index 1, the place the second choice has when there is
    // no preset, as the plain window below shows.
    EXPECT_EQ(w.fieldChoice3->currentIndex(), 1);

    RecordSearchWindow plain;
    // An unknown field name is no failure: the window still binds and its choices keep their
    // default positions.
    ASSERT_TRUE(plain.bindTo(SearchStart{&nav, nullptr, u"NO_SUCH_FIELD"_s, false, false}));
    EXPECT_EQ(plain.fieldChoice2->currentIndex(), 1);
    EXPECT_EQ(plain.fieldChoice3->currentIndex(), 2);
}

TEST_F(RecordSearchTest, KeysOfTheWindow)
{
    DatasetNavigable nav(dm->person);
    dm->person.first();
    RecordSearchWindow w;
    ASSERT_TRUE(w.bindTo(&nav));
    w.show();
    // Qt gives keyboard focus to widgets of the active window, so the focus checks below depend on
    // this.
    QApplication::setActiveWindow(&w);
    // sendEvent delivers the key at once, so its effect can be checked on the next line. It does
    // not take ownership, which is why the event can live on the stack.
    const auto key = [](QWidget *to, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, k, m);
        QApplication::sendEvent(to, &press);
    };
    // The code's box takes digits only (Persian ones as Latin).
    typeText(w.valueEdit1, u"a۱b2"_s);
    EXPECT_EQ(w.valueEdit1->text(), u"12"_s);
    // Left in place, the code 12 would be combined with the text searched later, and no row
    // satisfies both.
    w.valueEdit1->clear();
    w.valueEdit1->setFocus();
    key(w.valueEdit1, Qt::Key_Down);
    EXPECT_TRUE(w.valueEdit2->hasFocus());
    key(w.valueEdit2, Qt::Key_Down);
    EXPECT_TRUE(w.valueEdit3->hasFocus());
    key(w.valueEdit3, Qt::Key_Up);
    EXPECT_TRUE(w.valueEdit2->hasFocus());
    // On a field choice the Down key goes to the next choice box instead of changing the selected
    // field.
    key(w.fieldChoice1, Qt::Key_Down);
    EXPECT_TRUE(w.fieldChoice2->hasFocus());
    key(w.valueEdit2, Qt::Key_F3);
    EXPECT_TRUE(w.EditAll->hasFocus());

    // Typed text and Enter search; two rows stay listed, the grid has the focus.
    typeText(w.EditAll, u"O'Brien"_s);
    key(w.EditAll, Qt::Key_Return);
    ASSERT_TRUE(w.result()->isOpen());
    ASSERT_EQ(w.result()->count(), 2);
    EXPECT_TRUE(w.resultGrid->isVisible());
    EXPECT_TRUE(w.printButton->isVisible());
    QTableView *view = w.resultGrid->view();
    EXPECT_TRUE(view->hasFocus());
    // Enter in the grid moves the working window to the row and keeps the window.
    view->setCurrentIndex(view->model()->index(1, 0));
    key(view, Qt::Key_Return);
    EXPECT_EQ(dm->person.asInt(u"CODE"_s), 104);
    EXPECT_TRUE(w.isVisible());
    // Esc closes.
    key(view, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(RecordSearchTest, ResultIsPrintedAndExported)
{
    DatasetNavigable nav(dm->person);
    RecordSearchWindow w;
    ASSERT_TRUE(w.bindTo(&nav));
    w.fieldChoice1->setCurrentIndex(w.fieldChoice1->findData(u"NAME"_s));
    w.valueEdit1->setText(u"O'Brien"_s);
    w.search();
    ASSERT_EQ(w.result()->count(), 2);
    // The condition's column comes first.
    EXPECT_EQ(w.resultGrid->view()->horizontalHeader()->logicalIndex(0), w.resultGrid->columnOfField(u"X_NAME"_s));

    QTemporaryDir dir;
    const QString path = dir.filePath(u"search.xlsx"_s);
    ASSERT_TRUE(w.exportResult(path));
    // An xlsx file is a zip archive. Shared cell texts lie in sharedStrings.xml, while numbers
    // stand in the sheet itself, so the two parts are read separately.
    const QString sheet = zipEntryText(path, u"xl/worksheets/sheet1.xml"_s);
    const QString strings = zipEntryText(path, u"xl/sharedStrings.xml"_s);
    EXPECT_TRUE(sheet.contains(u"rightToLeft=\"1\""_s));
    EXPECT_TRUE(strings.contains(u"O'Brien 50% سهم"_s)) << strings.toStdString();
    EXPECT_TRUE(strings.contains(u"نام نوع تفصيلي"_s));
    EXPECT_TRUE(sheet.contains(u"<v>103</v>"_s) && sheet.contains(u"<v>104</v>"_s)) << sheet.toStdString(); // codes as numbers

    PrintManagerDialog dialog;
    PrintManager::instance().setDialog(&dialog);
    int columns = 0;
    // Queued before printResult(), so that it runs once events are processed during that call,
    // counts the columns offered and closes the dialog. If it never ran, columns would stay 0 and
    // the last check would fail.
    QTimer::singleShot(0, &dialog, [&] {
        columns = int(dialog.columnList().size());
        dialog.reject();
    });
    w.printResult();
    // The manager outlives this test and the dialog is a local, so the pointer is taken back
    // before the dialog is destroyed.
    PrintManager::instance().setDialog(nullptr);
    EXPECT_EQ(columns, w.result()->columnCount());
}


TEST_F(RecordSearchTest, MenusOfTheWindowInOrderAndChosenByKeys)
{
    DatasetNavigable nav(dm->person);
    dm->person.first();
    RecordSearchWindow w;
    ASSERT_TRUE(w.bindTo(&nav));
    w.show();
    QApplication::setActiveWindow(&w);

    // The controls' menu: the window's moving keys and the field list.
    w.valueEdit1->setFocus();
    testsupport::menuKeyOn(w.valueEdit1);
    QMenu *controls = testsupport::openPopup();
    ASSERT_TRUE(controls);
    EXPECT_EQ(controls->objectName(), u"ControlsMenu"_s);
    testsupport::expectItems(controls, {{u"N_PriorField"_s, u"فيلد قبـلي"_s, QKeySequence(Qt::Key_Up)},
                                        {u"N_NextField"_s, u"فيلد بعدي"_s, QKeySequence(Qt::Key_Down)},
                                        {u"N_Options"_s, u"گـزينه ها"_s, QKeySequence(Qt::CTRL | Qt::Key_Return)}});
    // Items are chosen by object name, so this does not depend on the Persian caption.
    ASSERT_TRUE(testsupport::chooseFromPopup(u"N_NextField"_s));
    EXPECT_TRUE(w.valueEdit2->hasFocus()) << testsupport::focusedName();
    testsupport::menuKeyOn(w.valueEdit2);
    ASSERT_TRUE(testsupport::chooseFromPopup(u"N_PriorField"_s));
    EXPECT_TRUE(w.valueEdit1->hasFocus()) << testsupport::focusedName();
    testsupport::menuKeyOn(w.fieldChoice1);
    ASSERT_TRUE(testsupport::chooseFromPopup(u"N_Options"_s));
    EXPECT_TRUE(w.fieldChoice1->view()->isVisible());
    // Closes the opened field list before the keys that follow are sent to other controls.
    w.fieldChoice1->hidePopup();

    // The result grid's menu.
    w.EditAll->setFocus();
    typeText(w.EditAll, u"O'Brien"_s);
    testsupport::pressKey(Qt::Key_Return);
    ASSERT_EQ(w.result()->count(), 2);
    QTableView *view = w.resultGrid->view();
    QMenu *result = w.findChild<QMenu *>(u"ResultMenu"_s);
    testsupport::expectItems(result, {{u"N_Choose"_s, u"انتخاب"_s, QKeySequence(Qt::Key_Return)},
                                      {u"N_Statistics"_s, u"محاسبه"_s, QKeySequence(Qt::CTRL | Qt::Key_M)},
                                      {u"N_Excel"_s, u"ارسال به Excel"_s},
                                      {u"N_Print"_s, u"چاپ"_s, QKeySequence(Qt::CTRL | Qt::Key_P)}});
    // Chosen from the menu, "انتخاب" moves the working window to the row.
    view->setFocus();
    view->setCurrentIndex(view->model()->index(1, 0));
    bool chose = false;
    // Here the choice is queued before the menu key, unlike for the controls' menu above, so that
    // it is made while the grid's menu is open. If it is not made, chose stays false.
    QTimer::singleShot(0, &w, [&] { chose = testsupport::chooseFromPopup(u"N_Choose"_s); });
    testsupport::menuKeyOn(view);
    EXPECT_TRUE(chose);
    EXPECT_EQ(dm->person.asInt(u"CODE"_s), 104);
    // Ctrl+M: the statistics of the selected column over the rows found.
    view->setCurrentIndex(view->model()->index(0, w.resultGrid->columnOfField(u"X_CODE"_s)));
    QString count, title;
    // Reads the modal dialog from inside its own event loop and then rejects it, which lets
    // pressKey() return. With no such dialog the cast gives null, title and count stay empty, and
    // the checks fail without a crash.
    QTimer::singleShot(0, &w, [&] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            title = d->windowTitle();
            if (auto *e = d->findChild<QLineEdit *>(u"EditCnt"_s))
                count = e->text().trimmed();
            d->reject();
        }
    });
    QApplication::setActiveWindow(&w);
    view->setFocus();
    ASSERT_TRUE(view->hasFocus()) << testsupport::focusedName();
    testsupport::pressKey(Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(title, u"محاسبه مقادير کليه رديفها"_s);
    // Rows 103 and 104 were found, so the count is 2 although a single cell is selected.
    EXPECT_EQ(count, u"2"_s);
}
