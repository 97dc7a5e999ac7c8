// Per-user layout files, the save-selection command and the pick-list dialog.
#include "shell/AppPaths.h"
#include "shell/GridCommands.h"
#include "shell/GridLayouts.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/PickListDialog.h"
#include "shell/RepeatWarningDialog.h"
#include "shell/SilentAbort.h"
#include "tests/common/PopupItems.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Shown {
    int kind;
    QString text;
};

// Answers every message, remembering it.
class Messages {
public:
    explicit Messages(int answer = MsgOk)
    {
        // The answerer is shared by all message dialogs and keeps a pointer to this object, so
        // messages raised during its life are recorded in order and get the fixed answer.
        MessageDialog::setAnswerer([this, answer](int kind, const QString &text, const QString &) {
            shown << Shown{kind, text};
            return answer;
        });
    }
    // The callback has to be dropped before shown is destroyed, or a later message would write
    // into a dead list.
    ~Messages() { MessageDialog::setAnswerer({}); }
    QList<Shown> shown;
};

QStandardItemModel *twoColumns(QObject *parent)
{
    auto *m = new QStandardItemModel(2, 2, parent);
    m->setHeaderData(0, Qt::Horizontal, "KCOD", Qt::UserRole);
    m->setHeaderData(1, Qt::Horizontal, "NAME", Qt::UserRole);
    m->setData(m->index(0, 0), 1);
    m->setData(m->index(0, 1), "a");
    m->setData(m->index(1, 0), 2);
    m->setData(m->index(1, 1), "b");
    return m;
}

// Each test runs in its own temporary folder; QTemporaryDir removes it after TearDown has unset
// the program's work folder.
class WorkDir : public ::testing::Test {
protected:
    void SetUp() override { AppPaths::setWorkDir(dir.path() + "/"); }
    void TearDown() override { AppPaths::setWorkDir({}); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(WorkDir, LayoutsAreKeptPerUser)
{
    Messages msgs;
    PelGrid g;
    g.setModel(twoColumns(&g));
    // An unusual width, so that a new grid showing 333 can be taken to have got it from the saved
    // file.
    g.view()->horizontalHeader()->resizeSection(1, 333);
    gridlayouts::saveLayout(&g, QString::fromUtf8("علی"), "\\SanadSEH.ini", QString::fromUtf8("علی"));
    EXPECT_TRUE(QFile::exists(dir.path() + QString::fromUtf8("/User_علی/SanadSEH.ini")));
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].kind, MsgNotice);
    EXPECT_EQ(msgs.shown[0].text, QString::fromUtf8("نحوه ستون بندي در سيستم ذخيره شد ، لازم به توضيح است كه ستون بندي جديد فقط جهت كاربر جاري (علی)  قابل استفاده است  "));

    PelGrid mine, other;
    mine.setModel(twoColumns(&mine));
    other.setModel(twoColumns(&other));
    EXPECT_TRUE(gridlayouts::loadLayout(&mine, QString::fromUtf8("علی"), "\\SanadSEH.ini"));
    EXPECT_EQ(mine.view()->horizontalHeader()->sectionSize(1), 333);
    // No file was saved for this user: the load returns false and the saved width does not reach
    // this grid.
    EXPECT_FALSE(gridlayouts::loadLayout(&other, "reza", "\\SanadSEH.ini"));
    EXPECT_NE(other.view()->horizontalHeader()->sectionSize(1), 333);

    // A name with path parts stays inside the user's folder.
    EXPECT_EQ(gridlayouts::layoutFile("reza", "\\..\\..\\x.ini"), dir.path() + "/User_reza/x.ini");
}

TEST_F(WorkDir, DeleteColumnSaveReportsBothCases)
{
    Messages msgs;
    // Nothing is saved yet, so this call ends in the error message; the second one, after a file
    // is made, ends in the success message.
    gridlayouts::deleteLayout("reza", "\\SanadMoroorEH.ini");
    EXPECT_TRUE(QDir(dir.path() + "/User_reza").exists()); // created even though nothing was there
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].kind, MsgErrorIn);
    EXPECT_EQ(msgs.shown[0].text, QString::fromUtf8("تنظيمات ستون بندي وجود ندارد"));
    QFile f(dir.path() + "/User_reza/SanadMoroorEH.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    gridlayouts::deleteLayout("reza", "\\SanadMoroorEH.ini");
    EXPECT_FALSE(f.exists());
    EXPECT_EQ(msgs.shown.last().text, QString::fromUtf8("تنظيمات ستون بندي حذف شد"));
}

TEST_F(WorkDir, UnwritableFolderIsReportedAndAborts)
{
    Messages msgs;
    // A plain file of that name makes creating the folder fail without depending on access rights,
    // which an administrator account could bypass.
    QFile blocker(dir.path() + "/User_x");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    PelGrid g;
    EXPECT_THROW(gridlayouts::saveLayout(&g, "x", "a.ini", "x"), SilentAbort);
    // A single message means the failure was reported and no saved notice followed it.
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].text, gridlayouts::folderFailureMessage(dir.path() + "/User_x/"));
}

TEST_F(WorkDir, SaveSelectionCompletesTheExtensionAndSortRefusesEmptyGrid)
{
    Messages msgs;
    PelGrid g;
    g.setModel(twoColumns(&g));
    // The extension check ignores case, so .TXT stays as typed. With 4 the wanted extension is
    // .xlsx, and it is appended, not swapped in: report.csv becomes report.csv.xlsx.
    EXPECT_EQ(gridcommands::saveSelectionAs(&g, dir.path() + "/report.TXT", 0), dir.path() + "/report.TXT");
    EXPECT_EQ(gridcommands::saveSelectionAs(&g, dir.path() + "/report.csv", 4), dir.path() + "/report.csv.xlsx");
    EXPECT_TRUE(QFile::exists(dir.path() + "/report.csv.xlsx"));
    PelGrid empty;
    // A grid without a model counts as inactive: the user gets a message and SilentAbort ends the
    // command.
    EXPECT_THROW(gridcommands::sortByMarkers(&empty), SilentAbort);
    EXPECT_EQ(msgs.shown.value(0).text, QString::fromUtf8("جدول غير فعال است."));
    QObject notAGrid;
    // The command takes a plain QObject, so a sender that is not a grid must end without an abort.
    EXPECT_NO_THROW(gridcommands::SortClientDataset(&notAGrid));
}

TEST_F(WorkDir, PickListDialogLoadsSelectsAndSavesOnEveryClose)
{
    Messages msgs;
    QHash<QString, QStringList> db{{"Sanad", {"a", "b", "a"}}};
    // The callbacks hold db by reference, so the store is emptied at the end of the test, before
    // db goes out of scope. The key they receive is the text of Label_Type.
    PickListDialog::setStore({[&](const QString &k) { return db.value(k); },
                        [&](const QString &k, const QStringList &items) { db[k] = items; },
                        [] { return QStringLiteral("u"); }});
    PickListDialog d;
    d.Label_Type->setText("Sanad");
    d.Edit_Text->setText("a");
    // Both controls are read here: Label_Type names the list to load and Edit_Text the item to
    // select, so they are set first.
    ASSERT_TRUE(d.prepare());
    EXPECT_EQ(d.list().selected(), 2); // the last equal item
    EXPECT_FALSE(d.SBPost->isEnabled());
    // Moves the selected item, the a at index 2, to the top: a, b, a becomes a, a, b.
    d.moveFirst();
    d.done(2); // cancelled: the reordered list is still saved
    EXPECT_EQ(db["Sanad"], (QStringList{"a", "a", "b"}));

    // The same dialog is reused for another key; prepare() loads afresh, so nothing of the Sanad
    // list carries over.
    d.Label_Type->setText("Empty");
    d.Edit_Text->setText("start");
    ASSERT_TRUE(d.prepare());
    EXPECT_EQ(d.Edit_Text->text(), ""); // an empty list clears the start text
    d.Edit_Text->setText("x");
    d.addText();
    d.addText(); // exactly equal: the duplicate message, nothing added
    EXPECT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].text, QString::fromUtf8("آيتم مورد نظر در ليست وجود دارد و قابل اضافه كردن نيست"));
    d.done(1);
    EXPECT_EQ(db["Empty"], QStringList{"x"});
    PickListDialog::setStore({});
}

TEST_F(WorkDir, PickListPopupItemsCarryTheirKeysAndNames)
{
    Messages msgs;
    QHash<QString, QStringList> db{{u"Sanad"_s, {u"a"_s, u"b"_s, u"c"_s}}};
    PickListDialog::setStore({[&](const QString &k) { return db.value(k); },
                              [&](const QString &k, const QStringList &items) { db[k] = items; },
                              [] { return u"u"_s; }});
    PickListDialog d;
    // findChild returns null if either the object name or the widget type differs, so these loops
    // pin down both.
    for (const char *name : {"Label_Type", "Edit_Text", "ListBox1"})
        EXPECT_TRUE(d.findChild<QWidget *>(QLatin1String(name))) << name;
    for (const char *name : {"SBPost", "SBDelete", "SBFirst", "SBPrior", "SBNext", "SBLast"})
        EXPECT_TRUE(d.findChild<QToolButton *>(QLatin1String(name))) << name;
    EXPECT_EQ(d.findChild<QPushButton *>(u"SBMove"_s)->text(), u" انتقال شرح"_s);
    EXPECT_EQ(d.findChild<QPushButton *>(u"BitBtn1"_s)->text(), u"انصراف"_s);
    QMenu *popup = d.findChild<QMenu *>(u"PopupMenu1"_s);
    testsupport::expectItems(popup, {{u"SBPostItem"_s, u"اضافه"_s, QKeySequence(Qt::CTRL | Qt::Key_Insert)},
                                     {u"SBDeleteItem"_s, u"حذف"_s, QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                                     {u"SBFirstItem"_s, u"انتقال به رديف اول"_s, QKeySequence(Qt::CTRL | Qt::Key_Home)},
                                     {u"SBPriorItem"_s, u"انتقال به رديف بالا"_s, QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
                                     {u"SBNextItem"_s, u"انتقال به رديف پائين"_s, QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
                                     {u"SBLastItem"_s, u"انتقال به رديف آخر"_s, QKeySequence(Qt::CTRL | Qt::Key_End)}});

    d.Label_Type->setText(u"Sanad"_s);
    d.Edit_Text->setText(u"b"_s);
    ASSERT_TRUE(d.prepare());
    // Qt delivers window shortcuts only in the active window, so the dialog is shown and activated
    // before a key is sent.
    d.show();
    QApplication::setActiveWindow(&d);
    testsupport::settleKeys();
    QWidget *list = d.findChild<QListWidget *>(u"ListBox1"_s);
    list->setFocus();
    // Sends the key to whatever holds the focus, so the command is reached through its shortcut
    // and not by a direct call.
    auto press = [&](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k, Qt::ControlModifier);
        testsupport::settleKeys();
    };
    press(Qt::Key_Home); // b to the top
    EXPECT_EQ(d.list().items(), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
    press(Qt::Key_End);
    EXPECT_EQ(d.list().items(), (QStringList{u"a"_s, u"c"_s, u"b"_s}));
    // b stands last, at index 2; one step up swaps it with c, and Page Down below swaps it back.
    press(Qt::Key_PageUp);
    EXPECT_EQ(d.list().items(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    press(Qt::Key_PageDown);
    EXPECT_EQ(d.list().items(), (QStringList{u"a"_s, u"c"_s, u"b"_s}));
    press(Qt::Key_Delete);
    EXPECT_EQ(d.list().items(), (QStringList{u"a"_s, u"c"_s}));
    d.Edit_Text->setFocus();
    d.Edit_Text->setText(u"new"_s);
    testsupport::settleKeys();
    press(Qt::Key_Insert);
    // The added item goes to the end and becomes the selected one, which the popup checks below
    // rely on.
    EXPECT_EQ(d.list().items(), (QStringList{u"a"_s, u"c"_s, u"new"_s}));

    // In the popup each item is enabled like its button; chosen, it does its command.
    list->setFocus(); // selected: "new", the last
    testsupport::menuKeyOn(list);
    ASSERT_EQ(testsupport::openPopup(), popup);
    // The selected item is already last, so it has nowhere to move; once SBFirstItem has put it at
    // index 0, the command is enabled again.
    EXPECT_FALSE(popup->findChild<QAction *>(u"SBLastItem"_s)->isEnabled());
    EXPECT_FALSE(popup->findChild<QAction *>(u"SBPostItem"_s)->isEnabled());
    ASSERT_TRUE(testsupport::chooseFromPopup(u"SBFirstItem"_s));
    EXPECT_EQ(d.list().items(), (QStringList{u"new"_s, u"a"_s, u"c"_s}));
    EXPECT_TRUE(popup->findChild<QAction *>(u"SBLastItem"_s)->isEnabled()); // its key works again
    EXPECT_TRUE(msgs.shown.isEmpty());
    d.done(2);
    EXPECT_EQ(db[u"Sanad"_s], (QStringList{u"new"_s, u"a"_s, u"c"_s}));
    PickListDialog::setStore({});
}

TEST(RepeatedTextWarning, ControlsByName)
{
    RepeatWarningDialog d;
    // The word passed here also goes into the check box caption, between quotes.
    d.fill(u"MOIN"_s, u"بانک"_s, {u"NAME"_s}, {});
    EXPECT_EQ(d.findChild<QLabel *>(u"LabelTbl"_s)->text(), u"MOIN"_s);
    EXPECT_EQ(d.findChild<QLineEdit *>(u"Edit_RepeatedWord"_s)->text(), u"بانک"_s);
    EXPECT_EQ(d.findChild<QCheckBox *>(u"CB_NoAlarmInFuture"_s)->text(),
              u"کلمه 'بانک' مستثني بوده و در آينده بعنوان موارد تکراري در نظر گرفته نشود"_s);
}

// The shared pick list goes with the window it belongs to; the next call
// makes a new one instead of handing out the one that is gone.
TEST(PickListDialogLife, AListThatIsGoneIsMadeAgain)
{
    PickListDialog *first = pickListDialog();
    ASSERT_TRUE(first);
    // Deleting the dialog has to clear the global pointer too; pickListDialog() could otherwise
    // hand out a dangling one.
    delete first;
    EXPECT_EQ(P_ShrhC, nullptr);
    PickListDialog *second = pickListDialog();
    ASSERT_TRUE(second);
    // An address check would prove nothing, because the new dialog may be placed where the old one
    // stood.
    EXPECT_EQ(second->objectName(), u"P_ShrhC"_s);
}
