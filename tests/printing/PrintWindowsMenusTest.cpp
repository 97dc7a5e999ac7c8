// The printing windows item by item, as their descriptions list them: each
// popup's items with their names, captions and keys in order, each chosen by
// keys and doing its work; the print manager's boxes by name and caption, its
// help key, its items-per-column box and its logo preview; the preview's page
// popup; the report builder's popups.
#include "PrintFixtures.h"
#include "mainwindow/MainWindow.h"
#include "printing/PreviewWindow.h"
#include "printing/PrintManagerDialog.h"
#include "printing/PrintSettingsStore.h"
#include "printing/ReportBuilderWindow.h"
#include "printing/ReportLayout.h"
#include "shell/AppPaths.h"
#include "shell/HelpContext.h"
#include "shell/HelpWindow.h"
#include "shell/MessageDialog.h"
#include "tests/common/CompanyFixture.h"
#include "tests/common/MessageLog.h"
#include "tests/common/PopupItems.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::PopupItem;

namespace {

// Runs `work` once a popup menu, or the modal window named `modalName`, is up
// (looked for every 20 ms for three seconds), inside the event loop that
// shows it; `seen` tells whether it came up.
void whenUp(const QString &modalName, bool &seen, std::function<void(QWidget *)> work)
{
    // The timer has no parent and frees itself on either way out: when the window is found, or at
    // the 151st empty look, about three seconds in. The caller arms it before the call that opens
    // the window, because that call may not return until the window is closed.
    auto *poll = new QTimer;
    poll->setInterval(20);
    // The count is shared with the lambda, which outlives this function and could not change a
    // plain captured copy.
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, modalName, &seen, work] {
        // An empty name looks for a popup, any other for a modal window of exactly that object
        // name. A different modal window counts as a miss and the polling goes on.
        QWidget *up = modalName.isEmpty() ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
        if (up && (modalName.isEmpty() || up->objectName() == modalName)) {
            // The timer is stopped before the work runs, since the work may enter an event loop of
            // its own, where a further tick would start it a second time. It is released with
            // deleteLater because the lambda running now belongs to its connection.
            poll->stop();
            poll->deleteLater();
            seen = true;
            work(up);
        } else if (++*tries > 150) {
            poll->stop();
            poll->deleteLater();
        }
    });
    // The variable behind `seen` is held by reference, so it has to stay alive until the poll has
    // ended.
    poll->start();
}

// In the slot dialog: Down `downs` times (Up for less than 0) from the slot it
// shows chosen, then Enter.
void chooseSlotByKeys(QWidget *dialog, int downs, QString *caption, int *shownSlot)
{
    // If the group is missing the caption becomes empty, and the caller's comparison reports it
    // instead of a crash here.
    auto *group = dialog->findChild<QGroupBox *>(u"RadioGroup1"_s);
    *caption = group ? group->title() : QString();
    auto *ok = dialog->findChild<QPushButton *>(u"BitOK"_s);
    auto *cancel = dialog->findChild<QPushButton *>(u"BitCancel"_s);
    // The confirming button must be the default one, because the Enter key at the end relies on
    // it.
    EXPECT_TRUE(ok && ok->text() == u"تائيد"_s && ok->isDefault());
    EXPECT_TRUE(cancel && cancel->text() == u"انصراف"_s);
    const QList<QRadioButton *> choices = dialog->findChildren<QRadioButton *>();
    // The position in the list is taken as the slot number, so the radio buttons have to be found
    // in slot order. With none checked, the caller's -1 stays and its comparison fails.
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i]->isChecked())
            *shownSlot = i;
    // The sign of `downs` picks the key and its size the number of presses: -1 from slot 3 is one
    // Up to slot 2, and 2 from slot 1 is two Downs to slot 3.
    for (int i = 0; i < qAbs(downs); ++i)
        testsupport::pressKey(downs > 0 ? Qt::Key_Down : Qt::Key_Up);
    testsupport::pressKey(Qt::Key_Return);
}

// Shows the print manager over a small ledger-like source, with an open company behind it. The
// dialog is the last member, so it is destroyed first, while the source, the message log and the
// company still exist.
class PrintManagerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.prepare(*source, {u"Daftar_معين"_s, u"دفتر معين"_s, {}}, 0);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        // The tests send keys to whatever has the focus, so the window must be active first. A
        // failure here is fatal and gtest then skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    testsupport::OpenCompany company;
    testsupport::MessageLog log{MsgYes};
    std::unique_ptr<TablePrintSource> source = LedgerLikeSource(6, 2);
    PrintManagerDialog dialog;
};

} // namespace

// Runs both popup items on one dialog, so the cases depend on their order. Saving slot 3 makes it
// stored and current. N6 then goes one up to slot 2, and N7 starts at slot 1 and goes two down to
// slot 3, the layout that was saved.
TEST_F(PrintManagerWindow, TopPanelPopupSwitchesAndDeletesLayoutSlots)
{
    auto *tabs = dialog.findChild<QTabWidget *>();
    ASSERT_TRUE(tabs);
    ASSERT_TRUE(dialog.saveSettings(3));
    const QList<PopupItem> expected = {{u"N6"_s, u"تغيير فرم گزارش"_s}, {u"N7"_s, u"حذف يک فرم گزارش"_s}};
    struct Case {
        QString item;
        int downs;           // from the slot the dialog shows chosen
        QString caption;     // of the slot dialog's choices
        int shownSlot;       // the current slot (3, just saved) to switch; slot 1 to delete
    };
    const Case cases[] = {{u"N6"_s, -1, u"تغيير فرم گزارش به"_s, 3}, {u"N7"_s, 2, u"فرم گزارش مورد نظر جهت حذف"_s, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        bool popupSeen = false, slotsSeen = false;
        QString caption;
        int shownSlot = -1;
        tabs->tabBar()->setFocus();
        // Two watchers are nested here. The outer one waits for the popup, and from inside it the
        // inner one is armed before the item is chosen, because the slot dialog comes up while
        // that choice is being handled.
        whenUp({}, popupSeen, [&](QWidget *) {
            testsupport::expectItems(testsupport::openPopup(), expected);
            whenUp(u"PrintLoadSaveC"_s, slotsSeen, [&](QWidget *d) {
                EXPECT_EQ(d->windowTitle(), u"دريافت تائيديه"_s);
                chooseSlotByKeys(d, c.downs, &caption, &shownSlot);
            });
            EXPECT_TRUE(testsupport::chooseFromPopup(c.item));
        });
        testsupport::menuKeyOn(tabs);
        // Checked first, since the work inside a watcher does not run at all if its window never
        // came up, and the caption and slot would then be meaningless.
        ASSERT_TRUE(popupSeen);
        ASSERT_TRUE(slotsSeen);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(shownSlot, c.shownSlot);
    }
    // N6 loaded slot 2; N7 deleted slot 3 after its question.
    EXPECT_EQ(dialog.slot(), 2);
    // The title follows the slot that N6 loaded; deleting slot 3 afterwards does not move the
    // dialog away from slot 2.
    EXPECT_EQ(dialog.windowTitle(), u"مديريت چاپ - "_s + PrintSlotCaption(2));
    EXPECT_TRUE(log.last().text.startsWith(u"آيا نسبت به حذف "_s));
    // An empty result also shows that switching to slot 2 did not store anything there.
    EXPECT_TRUE(printsettings::storedSlots(company.dm().DB, u"Daftar_معين"_s).isEmpty());
}

TEST_F(PrintManagerWindow, BoxesCarryTheirNamesAndCaptions)
{
    struct Box {
        const char *name;
        QString caption;
    };
    // Captions are compared letter by letter, and they mix the Persian and the Arabic kaf:
    // CBUserName has ک where CBMotlagh has ك. Evening out the letters in the dialog or in this
    // table alone breaks the match.
    const Box boxes[] = {{"CBNewPage", u"گروه بندي اقلام ( شروع هر گروه از صفحه جديد )"_s},
                         {"CBUserName", u"نام تهيه کننده"_s},
                         {"CBPrintDate", u"تاريخ تهيه"_s},
                         {"CBSaat", u"درج ساعت"_s},
                         {"CBSerial", u"چاپ سريال"_s},
                         {"CBMotlagh", u"چاپ كدمطلق"_s},
                         {"CBPageSum", u"جمع صفحه"_s},
                         {"CBComulateSum", u"جمع تجمعي"_s},
                         {"CBTedSaf", u"صفحة # از ##"_s},
                         {"CB_Safhe", u"شماره صفحه"_s},
                         {"CB_ATF", u"شماره عطف"_s},
                         {"CB_horline", u"خطوط افقي بين سطرها"_s},
                         {"PicDarj", u"درج تصوير در چاپ"_s}};
    for (const Box &b : boxes) {
        SCOPED_TRACE(b.name);
        auto *box = dialog.findChild<QCheckBox *>(QLatin1String(b.name));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), b.caption);
    }
    // The reference number belongs to the three voucher prints alone.
    auto *atf = dialog.findChild<QCheckBox *>(u"CB_ATF"_s);
    // Sanad_Other starts like the voucher prints but must not show the box, so a test on the
    // prefix of the id would fail. The same dialog is prepared again for each id, so the box has
    // to be hidden again after it was shown.
    for (const auto &[id, shown] : {std::pair{u"Sanad_Sadeh"_s, true}, std::pair{u"Sanad_Standard"_s, true},
                                    std::pair{u"Sanad_Standard_Koll"_s, true}, std::pair{u"Sanad_Other"_s, false},
                                    std::pair{u"Daftar_معين"_s, false}}) {
        dialog.prepare(*source, {id, u"x"_s, {}}, 0);
        // isHidden tells the box's own state. isVisible would also be false when the box merely
        // sits on a tab page that is not in front.
        EXPECT_EQ(!atf->isHidden(), shown) << id.toStdString();
    }
}

TEST_F(PrintManagerWindow, ItemsPerColumnOnlyWithOneHeaderLine)
{
    QLineEdit *lines = dialog.edit(u"ColumnHeader_Count"_s);
    QLineEdit *items = dialog.edit(u"Column_Fields"_s);
    // The form is reached by its place: it must be the first item in the layout of the page that
    // holds the box. Moving it within the page calls for a change here.
    auto *form = qobject_cast<QFormLayout *>(items->parentWidget()->layout()->itemAt(0)->layout());
    ASSERT_TRUE(form);
    QWidget *label = form->labelForField(items);
    ASSERT_TRUE(label);
    // The visibility checks below take in every parent up to the dialog, so a page that is not in
    // front would make both widgets count as hidden.
    qobject_cast<QTabWidget *>(dialog.findChild<QTabWidget *>())->setCurrentIndex(0);
    struct Case {
        QString typed;
        bool shown;
    };
    // The values alternate so that the visibility has to change at each step from the second on.
    // Text that is no number counts as one header line, so x shows the box again.
    for (const Case &c : {Case{u"2"_s, false}, Case{u"1"_s, true}, Case{u"2"_s, false}, Case{u"x"_s, true}}) {
        SCOPED_TRACE(c.typed.toStdString());
        lines->setFocus();
        // Selecting everything first makes the typed text replace the old value instead of being
        // added to it.
        lines->selectAll();
        QTest::keyClicks(lines, c.typed);
        // The label is checked along with the box, since a row of a form layout can leave its
        // label standing when only the field is hidden.
        EXPECT_EQ(items->isVisibleTo(&dialog), c.shown);
        EXPECT_EQ(label->isVisibleTo(&dialog), c.shown);
    }
}

TEST_F(PrintManagerWindow, UpAndDownStepTheNumberBoxesWithinTheirRange)
{
    struct Case {
        QString box, typed;
        Qt::Key key;
        QString shown;
    };
    // Steps stop at the ends: 0 stays 0 on Down, 999 stays 999 on Up, and the header lines stay
    // between 1 and 2. Unreadable text steps up to 1, and 7.5 steps down to the whole number 6,
    // not 6.5.
    const Case cases[] = {{u"LeftMargin"_s, u"5"_s, Qt::Key_Up, u"6"_s},
                          {u"LeftMargin"_s, u"0"_s, Qt::Key_Down, u"0"_s},
                          {u"Header_Height"_s, u"999"_s, Qt::Key_Up, u"999"_s},
                          {u"PicArz"_s, u"x"_s, Qt::Key_Up, u"1"_s},
                          {u"Dist_Bet_Rows"_s, u"7.5"_s, Qt::Key_Down, u"6"_s},
                          {u"Copy_Number"_s, u"1"_s, Qt::Key_Up, u"2"_s},
                          {u"ColumnHeader_Count"_s, u"1"_s, Qt::Key_Up, u"2"_s},
                          {u"ColumnHeader_Count"_s, u"2"_s, Qt::Key_Up, u"2"_s},
                          {u"ColumnHeader_Count"_s, u"2"_s, Qt::Key_Down, u"1"_s},
                          {u"ColumnHeader_Count"_s, u"1"_s, Qt::Key_Down, u"1"_s},
                          {u"FontSize"_s, u"10"_s, Qt::Key_Up, u"10"_s}}; // the font sizes have none
    for (const Case &c : cases) {
        SCOPED_TRACE((c.box + u' ' + c.typed).toStdString());
        QLineEdit *e = dialog.edit(c.box);
        ASSERT_TRUE(e);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, c.typed);
        QTest::keyClick(e, c.key);
        EXPECT_EQ(e->text(), c.shown);
    }
    // The column's width steps and is written into the column at once.
    auto *width = dialog.findChild<QLineEdit *>(u"Col_Width"_s);
    // A column must be current before its width is typed, because the width box writes into the
    // chosen column. Typing 12 and pressing Up gives 13, read from the column list with no saving
    // in between.
    dialog.findChild<QListWidget *>(u"CLBox1"_s)->setCurrentRow(0);
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, u"12"_s);
    QTest::keyClick(width, Qt::Key_Up);
    EXPECT_EQ(dialog.columnList()[0].width, 13);
}

TEST_F(PrintManagerWindow, LogoPreviewHasThePrintedSize)
{
    auto *preview = dialog.findChild<QLabel *>(u"LogoPreview"_s);
    ASSERT_TRUE(preview);
    // The group box is looked for exactly three parents above the preview, so another container
    // between them makes the cast fail.
    auto *group = qobject_cast<QGroupBox *>(preview->parentWidget()->parentWidget()->parentWidget());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->title(), u"تصوير"_s);
    struct Case {
        QString width, height;
        QSize pixels; // 3.4 pixels a millimetre, rounded down; no number counts as 10
    };
    // Traced: 20 mm gives 20 x 3.4 = 68 pixels, and the height x counts as 10 mm and gives 34. An
    // empty width also gives 34, while 7 mm is 23.8 and is cut to 23.
    for (const Case &c : {Case{u"50"_s, u"50"_s, {170, 170}}, Case{u"20"_s, u"x"_s, {68, 34}},
                          Case{u""_s, u"7"_s, {34, 23}}}) {
        SCOPED_TRACE((c.width + u'/' + c.height).toStdString());
        for (const auto &[key, text] : {std::pair{u"PicArz"_s, c.width}, std::pair{u"PicErt"_s, c.height}}) {
            QLineEdit *e = dialog.edit(key);
            e->setFocus();
            e->selectAll();
            // Typing an empty text sends no key at all, so the selected value is removed with
            // Delete.
            if (text.isEmpty())
                QTest::keyClick(e, Qt::Key_Delete);
            else
                QTest::keyClicks(e, text);
        }
        EXPECT_EQ(preview->size(), c.pixels);
    }
    // The company's picture shows in it once chosen.
    QTemporaryDir dir;
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath(u"logo.png"_s)));
    // The picture is a real file in the temporary folder. An empty path, used further down, takes
    // the picture away again and also counts as success.
    ASSERT_TRUE(dialog.setCompanyLogo(dir.filePath(u"logo.png"_s)));
    EXPECT_FALSE(preview->pixmap().isNull());
    ASSERT_TRUE(dialog.setCompanyLogo(QString()));
    EXPECT_TRUE(preview->pixmap().isNull());
}

TEST_F(PrintManagerWindow, F1OpensTheHelpAtTheDialogsPage)
{
    EXPECT_EQ(HelpContextOf(&dialog), 3005);
    QTemporaryDir work;
    const QString previous = AppPaths::workDir();
    // The work folder is one setting for the whole process, so it is switched before the main
    // window is built and put back at the end for the tests that follow.
    AppPaths::setWorkDir(work.path() + u'/');
    MainWindow main;
    main.setAskOnExit(false);
    // The dialog is activated once more after the main window is built, so that F1 reaches the
    // margin box and not another window.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.edit(u"LeftMargin"_s)->setFocus();
    testsupport::pressKey(Qt::Key_F1);
    // The help window of the main window was asked (the test program has no help file beside it).
    EXPECT_TRUE(main.findChild<HelpWindow *>());
    EXPECT_TRUE(log.last().text.contains(u"Total.html"_s)) << log.last().text.toStdString();
    AppPaths::setWorkDir(previous);
}

TEST(PreviewWindowMenus, PagePopupItemsAndKeysTurnThePages)
{
    PreviewWindow preview(LedgerLikeReport(120));
    const int pages = preview.pageCount();
    // Three pages are the least that keep the steps apart. With two, the step back from the last
    // page would already reach page 1, and the step to the first page would prove nothing.
    ASSERT_GE(pages, 3);
    preview.show();
    QApplication::setActiveWindow(&preview);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    EXPECT_TRUE(preview.windowState() & Qt::WindowMaximized);
    // The menu is checked without being opened. Its keys belong to the actions and must also work
    // while the popup is closed.
    auto *menu = preview.findChild<QMenu *>(u"PMMove"_s);
    testsupport::expectItems(menu, {{u"PMMoveFirst"_s, u"اولين صفحه"_s, QKeySequence(Qt::CTRL | Qt::Key_Home)},
                                    {u"PMMovePrior"_s, u"صفحه قبل"_s, QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
                                    {u"PMMoveNext"_s, u"صفحه بعد"_s, QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
                                    {u"PMMoveLast"_s, u" آخرين صفحه"_s, QKeySequence(Qt::CTRL | Qt::Key_End)}});
    auto *print = preview.findChild<QPushButton *>(u"Print"_s);
    ASSERT_TRUE(print);
    // Each item by its key, then each chosen from the popup.
    struct Step {
        QString item;
        Qt::Key key;
        int page;
    };
    // Each step starts where the one before it ended: to the last page, one back, to the first,
    // one on to page 2. Reordering them changes the expected pages.
    const Step steps[] = {{u"PMMoveLast"_s, Qt::Key_End, pages},
                          {u"PMMovePrior"_s, Qt::Key_PageUp, pages - 1},
                          {u"PMMoveFirst"_s, Qt::Key_Home, 1},
                          {u"PMMoveNext"_s, Qt::Key_PageDown, 2}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.item.toStdString());
        // The focus is on a button that has nothing to do with paging, so the shortcuts have to
        // work for the whole window.
        print->setFocus();
        testsupport::pressKey(s.key, Qt::ControlModifier);
        EXPECT_EQ(preview.page(), s.page);
    }
    preview.goToPage(2);
    for (const Step &s : steps) {
        SCOPED_TRACE(s.item.toStdString());
        testsupport::menuKeyOn(print); // a button has no popup of its own: the window's opens
        ASSERT_EQ(testsupport::openPopup(), menu);
        ASSERT_TRUE(testsupport::chooseFromPopup(s.item));
        EXPECT_EQ(preview.page(), s.page);
    }
    // A disabled page button is not clicked by its item: the first page stays.
    preview.goToPage(1);
    testsupport::pressKey(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(preview.page(), 1);

    // A loaded report file prints on the printer already chosen.
    QTemporaryDir dir;
    ASSERT_TRUE(preview.saveAs(dir.filePath(u"r.QRP"_s), 0));
    // The second window starts with an empty report and gets its pages from the saved file alone.
    PreviewWindow loaded(PreparedReport{});
    ASSERT_TRUE(loaded.load(dir.filePath(u"r.QRP"_s)));
    EXPECT_FALSE(loaded.findChild<QPushButton *>(u"PrintSetup"_s)->isEnabled());
    EXPECT_TRUE(loaded.findChild<QPushButton *>(u"Print"_s)->isEnabled());
}

TEST(ReportBuilderMenus, PopupsOfTheListsAndGridsByKeys)
{
    testsupport::OpenCompany company;
    testsupport::MessageLog log{MsgYes};
    ReportBuilderWindow w;
    ASSERT_TRUE(w.setSource(&company.dm().person));
    w.resize(1000, 700);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_TRUE(w.findChild<QLineEdit *>(u"List_Title"_s));
    // Counts fully checked entries; a partly checked one would not count.
    const auto checked = [](const QListWidget *list) {
        int n = 0;
        for (int i = 0; i < list->count(); ++i)
            n += list->item(i)->checkState() == Qt::Checked;
        return n;
    };
    // The three column lists: select all, clear all.
    const QList<PopupItem> listItems = {{u"SelectAll"_s, u"انتخاب همه"_s}, {u"ClearAll"_s, u"پاك كردن همه"_s}};
    struct ListCase {
        const char *name;
        QString item;
        bool all; // every entry checked afterwards, else none
    };
    // Every list is put into both states, so whatever its entries were at the start, one of its
    // two choices has to change them.
    const ListCase lists[] = {{"CLBox1", u"ClearAll"_s, false}, {"CLBox1", u"SelectAll"_s, true},
                              {"CLBox2", u"SelectAll"_s, true}, {"CLBox2", u"ClearAll"_s, false},
                              {"CLBox3", u"SelectAll"_s, true}, {"CLBox3", u"ClearAll"_s, false}};
    for (const ListCase &c : lists) {
        SCOPED_TRACE(std::string(c.name) + " " + c.item.toStdString());
        auto *list = w.findChild<QListWidget *>(QLatin1String(c.name));
        ASSERT_TRUE(list);
        list->setFocus();
        list->setCurrentRow(0);
        // Shift+F10 is the usual keyboard way to a context menu. It goes to the widget with the
        // focus, which is why the list is focused first.
        testsupport::pressKey(Qt::Key_F10, Qt::ShiftModifier);
        testsupport::expectItems(testsupport::openPopup(), listItems);
        ASSERT_TRUE(testsupport::chooseFromPopup(c.item));
        EXPECT_EQ(checked(list), c.all ? list->count() : 0);
    }

    // The conditions grid.
    w.findChild<QTabWidget *>()->setCurrentIndex(1);
    // The grid can take the focus only after its tab page has been brought to the front above.
    QTableView *grid = w.conditions();
    grid->setFocus();
    testsupport::pressKey(Qt::Key_Return); // the first row
    testsupport::pressKey(Qt::Key_Insert); // a second
    ASSERT_EQ(w.conditionRows()->rowCount(), 2);
    const QList<PopupItem> gridItems = {
        {u"ClearConditions"_s, u"پاك كردن كليه شرايط"_s},
        {u"PickOptions"_s, u"انتخاب گزينه ها"_s, QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {u"DeleteRow"_s, u"حذف رديف"_s, QKeySequence(Qt::CTRL | Qt::Key_Delete)}};
    testsupport::pressKey(Qt::Key_F10, Qt::ShiftModifier);
    testsupport::expectItems(testsupport::openPopup(), gridItems);
    ASSERT_TRUE(testsupport::chooseFromPopup(u"DeleteRow"_s));
    EXPECT_EQ(w.conditionRows()->rowCount(), 1);
    // Picking options works on the current cell, and a row has just been deleted, so the cell in
    // the relation column is chosen explicitly.
    grid->setCurrentIndex(w.conditionRows()->index(0, ReportBuilderWindow::Relation));
    testsupport::pressKey(Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(testsupport::chooseFromPopup(u"PickOptions"_s));
    // The list may open a little later than the choice returns, so up to two seconds are allowed
    // for it.
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000))
        << "the relation's list drops down";
    // An open list would catch the next Shift+F10, so it is closed first. The check keeps the test
    // going when no list came up.
    if (QWidget *open = QApplication::activePopupWidget())
        QTest::keyClick(open, Qt::Key_Escape);
    testsupport::settleKeys();
    grid->setFocus();
    testsupport::pressKey(Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(testsupport::chooseFromPopup(u"ClearConditions"_s));
    // The question is compared in full, including the blank at its end. Once it is answered the
    // grid has no row left, not even an empty one.
    EXPECT_EQ(log.last().text, u"در صورت ادامه كليه شرايط تعريف شده پاك خواهد شد ، ادامه؟ "_s);
    EXPECT_EQ(w.conditionRows()->rowCount(), 0);
    testsupport::pressKey(Qt::Key_F10, Qt::ShiftModifier);
    QMenu *menu = testsupport::openPopup();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(testsupport::shownActions(menu).value(0)->isEnabled()) << "nothing to clear";
    // Nothing was chosen from this menu, so it is still open and must be closed before the result
    // grid can be given the focus.
    QTest::keyClick(menu, Qt::Key_Escape);
    testsupport::settleKeys();

    // The result grid: full page hides the pages and checks itself.
    QTableWidget *result = w.result();
    result->setFocus();
    auto *pages = w.findChild<QTabWidget *>();
    // Two rounds on the same window. The check mark is read before the item is chosen, so it shows
    // the state left by the round before: unchecked first, then checked while the pages are
    // hidden.
    for (const bool hidden : {true, false}) {
        testsupport::pressKey(Qt::Key_F10, Qt::ShiftModifier);
        QMenu *full = testsupport::openPopup();
        testsupport::expectItems(full, {{u"FullPage"_s, u"تمام صفحه"_s}});
        ASSERT_TRUE(full);
        EXPECT_EQ(testsupport::shownActions(full).value(0)->isChecked(), !hidden);
        ASSERT_TRUE(testsupport::chooseFromPopup(u"FullPage"_s));
        EXPECT_EQ(pages->isHidden(), hidden);
    }
}

TEST(ReportBuilderMenus, TheMainWindowsNavigatorMovesThroughTheResult)
{
    testsupport::OpenCompany company;
    testsupport::MessageLog log;
    auto &c = company.company();
    // The rows are inserted from the top down, as the later ones carry the codes of the earlier
    // ones: the accounts name group 11, and that group has type 1.
    c.execute(u"INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'دارایی')"_s);
    c.execute(u"INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (11, 'جاری', 1)"_s);
    c.execute(u"INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1101, 11, 'صندوق', 'دائم')"_s);
    c.execute(u"INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1102, 11, 'بانک', 'موقت')"_s);
    c.execute(u"INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1103, 11, 'تنخواه', 'دائم')"_s);
    // The rows went in by plain SQL, past the dataset, so it has to be read again before the
    // report can find the three accounts.
    company.dm().koll.refresh();
    QTemporaryDir work;
    const QString previous = AppPaths::workDir();
    AppPaths::setWorkDir(work.path() + u'/');
    {
        // The inner block ends both windows before the work folder is put back. The builder is
        // declared after the main window and so goes first.
        MainWindow main;
        main.setAskOnExit(false);
        ReportBuilderWindow w;
        ASSERT_TRUE(w.setSource(&company.dm().koll));
        // Called directly instead of waiting for the window system. It connects the main window's
        // navigator and print button to this window.
        w.activated();
        EXPECT_EQ(main.navigatorSource(), w.navigatorDataset());
        EXPECT_EQ(main.activePrintButton.data(), w.findChild<QPushButton *>(u"BitPrint"_s));
        ASSERT_TRUE(w.createReport()) << log.last().text.toStdString();
        ASSERT_EQ(w.result()->rowCount(), 3);
        w.result()->setCurrentCell(0, 0);
        struct Step {
            const char *action;
            int row;
        };
        // With three rows the current row goes from 0 to 1, 2, 1 and back to 0, so each action has
        // to move it.
        for (const Step &s : {Step{"DataSetNext1", 1}, Step{"DataSetLast1", 2}, Step{"DataSetPrior1", 1},
                              Step{"DataSetFirst1", 0}}) {
            SCOPED_TRACE(s.action);
            main.action(QLatin1String(s.action))->trigger();
            EXPECT_EQ(w.result()->currentRow(), s.row);
        }
    }
    AppPaths::setWorkDir(previous);
}
