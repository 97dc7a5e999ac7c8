#include "shell/FormKeys.h"
#include "shell/ColumnText.h"
#include "shell/Digits.h"
#include "tests/common/WindowControls.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class PickerEdit : public QLineEdit {
    Q_OBJECT
public:
    int picks = 0;
public slots:
    void openPicker() { ++picks; }
};

struct Form {
    QDialog w;
    QLineEdit *a = new QLineEdit;
    QComboBox *combo = new QComboBox;
    QLineEdit *amount = new QLineEdit;
    PickerEdit *date = new PickerEdit;
    QPlainTextEdit *memo = new QPlainTextEdit;
    QTableView *grid = new QTableView;
    QStandardItemModel model{3, 2};
    QLineEdit *last = new QLineEdit;
    QPushButton *ok = new QPushButton("ok");
    int clicks = 0;
    Form()
    {
        auto *lay = new QVBoxLayout(&w);
        for (QWidget *x : {static_cast<QWidget *>(a), static_cast<QWidget *>(combo), static_cast<QWidget *>(amount),
                           static_cast<QWidget *>(date), static_cast<QWidget *>(memo), static_cast<QWidget *>(grid),
                           static_cast<QWidget *>(last), static_cast<QWidget *>(ok)})
            lay->addWidget(x);
        combo->addItems({"1", "2", "3"});
        amount->setValidator(new QIntValidator(&w));
        grid->setModel(&model);
        ok->setObjectName("BitBtn1");
        QObject::connect(ok, &QPushButton::clicked, [this] { ++clicks; });
        FormKeys::use(&w);
        w.show();
        QApplication::setActiveWindow(&w);
    }
    void key(QWidget *target, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(target, Qt::Key(k), m);
    }
};

} // namespace

TEST(FormKeys, EnterDownUpWalkTheFields)
{
    Form f;
    f.a->setFocus();
    f.key(f.a, Qt::Key_Return);
    EXPECT_EQ(f.w.focusWidget(), f.combo);
    f.key(f.combo, Qt::Key_Down); // closed combo: next field
    EXPECT_EQ(f.w.focusWidget(), f.amount);
    f.key(f.amount, Qt::Key_Up);
    EXPECT_EQ(f.w.focusWidget(), f.combo);
    EXPECT_EQ(f.combo->currentIndex(), 0) << "the arrow changed the combo";
    f.amount->setFocus();
    f.key(f.amount, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(f.w.focusWidget(), f.combo);
}

TEST(FormKeys, MemoAndGridKeepTheirKeys)
{
    Form f;
    f.memo->setFocus();
    f.key(f.memo, Qt::Key_Return);
    EXPECT_EQ(f.w.focusWidget(), f.memo);
    EXPECT_EQ(f.memo->toPlainText(), "\n");
    f.grid->setFocus();
    f.grid->setCurrentIndex(f.model.index(1, 0));
    f.key(f.grid, Qt::Key_Down);
    EXPECT_EQ(f.w.focusWidget(), f.grid);
    EXPECT_EQ(f.grid->currentIndex().row(), 2);
    f.key(f.grid, Qt::Key_Down); // last row: leaves the grid
    EXPECT_EQ(f.w.focusWidget(), f.last);
    f.grid->setFocus();
    f.grid->setCurrentIndex(f.model.index(0, 0));
    f.key(f.grid, Qt::Key_Up); // first row: previous field
    EXPECT_EQ(f.w.focusWidget(), f.memo);
}

TEST(FormKeys, KeypadZerosOnlyInNumbers)
{
    Form f;
    f.amount->setFocus();
    f.key(f.amount, Qt::Key_5);
    f.key(f.amount, Qt::Key_Slash, Qt::KeypadModifier);
    f.key(f.amount, Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_EQ(f.amount->text(), "500000");
    f.a->setFocus();
    QTest::keyClicks(f.a, "x");
    QTest::keyClick(f.a, Qt::Key_Slash, Qt::KeypadModifier);
    EXPECT_EQ(f.a->text(), "x/");
}

TEST(FormKeys, CtrlEnterPickerF9AndEsc)
{
    Form f;
    f.date->setFocus();
    f.key(f.date, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(f.date->picks, 1);
    EXPECT_EQ(f.w.focusWidget(), f.date);
    f.key(f.date, Qt::Key_F9);
    EXPECT_EQ(f.clicks, 1);
    int helpAsked = -1;
    f.w.setProperty("helpContext", 1131);
    FormKeys::setHelpHandler([&](int c) { helpAsked = c; });
    f.key(f.date, Qt::Key_F1);
    EXPECT_EQ(helpAsked, 1131);
    FormKeys::setHelpHandler(nullptr);
    f.key(f.date, Qt::Key_Escape);
    QApplication::processEvents(); // the form closes once the key has been delivered
    EXPECT_FALSE(f.w.isVisible());
}

TEST(FormKeys, OtherWindowsAreLeftAlone)
{
    QDialog w;
    auto *a = new QLineEdit(&w);
    auto *b = new QLineEdit(&w);
    b->move(0, 40);
    w.show();
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Down);
    EXPECT_EQ(w.focusWidget(), a);
}

TEST(FormKeys, GridEnterWalksEditableColumnsAndAppendsOnce)
{
    QStandardItemModel m(2, 3);
    // column 1 is read-only
    for (int r = 0; r < 2; ++r) {
        m.setItem(r, 1, new QStandardItem);
        m.item(r, 1)->setEditable(false);
    }
    QTableView g;
    g.setModel(&m);
    int appends = 0;
    auto append = [&] {
        ++appends;
        m.appendRow({new QStandardItem, new QStandardItem, new QStandardItem});
        return true;
    };
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    g.setCurrentIndex(m.index(0, 0));
    EXPECT_TRUE(FormKeys::advanceGridOnEnter(&g, &enter, append));
    EXPECT_EQ(g.currentIndex(), m.index(0, 2)); // the read-only column is passed over
    FormKeys::advanceGridOnEnter(&g, &enter, append);
    EXPECT_EQ(g.currentIndex(), m.index(1, 0));
    g.setCurrentIndex(m.index(1, 2));
    FormKeys::advanceGridOnEnter(&g, &enter, append);
    EXPECT_EQ(appends, 1);
    EXPECT_EQ(g.currentIndex(), m.index(2, 0));
    // nothing editable anywhere: one appended record at most, then the key ends
    for (int c = 0; c < 3; ++c)
        g.setColumnHidden(c, true);
    g.setCurrentIndex(m.index(2, 0));
    FormKeys::advanceGridOnEnter(&g, &enter, append);
    EXPECT_EQ(appends, 2);
    for (int c = 0; c < 3; ++c)
        g.setColumnHidden(c, false);
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
    g.setCurrentIndex(m.index(1, 0));
    FormKeys::advanceGridOnEnter(&g, &back, append);
    EXPECT_EQ(g.currentIndex(), m.index(0, 2));
}

// Persian and Arabic-Indic digits typed into a number box are its digits; a
// text box keeps them as typed.
TEST(FormKeys, EasternDigitsInNumberBoxes)
{
    Form f;
    auto typeChar = [](QWidget *w, QChar c) {
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.unicode()), QString(c), Qt::NoModifier);
    };
    f.amount->setFocus();
    for (QChar c : u"۱٢3"_qs)
        typeChar(f.amount, c);
    EXPECT_EQ(f.amount->text(), u"123"_qs);
    f.a->setFocus();
    typeChar(f.a, QChar(0x06F1));
    EXPECT_EQ(f.a->text(), QString(QChar(0x06F1)));

    QLineEdit code;
    AcceptTypedNumbers(&code, TypedNumberValidator::Whole);
    code.show();
    code.setFocus();
    QTest::keyClicks(&code, "1a2");
    EXPECT_EQ(code.text(), u"12"_qs); // the letter is refused where it is typed
}

// An open cell editor is part of its grid: Down moves the grid's row, and Esc
// closes the form once the editor's key has been delivered.
TEST(FormKeys, CellEditorKeysAreTheGrids)
{
    Form f;
    f.grid->setFocus();
    f.grid->setCurrentIndex(f.model.index(0, 0));
    f.grid->edit(f.model.index(0, 0));
    QApplication::processEvents();
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, f.grid);
    ASSERT_TRUE(f.grid->isAncestorOf(editor));
    QTest::keyClick(editor, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(f.grid->currentIndex().row(), 1);
    EXPECT_TRUE(f.grid->hasFocus() || f.grid->isAncestorOf(QApplication::focusWidget()));

    f.grid->edit(f.grid->currentIndex());
    QApplication::processEvents();
    editor = QApplication::focusWidget();
    ASSERT_TRUE(f.grid->isAncestorOf(editor));
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(f.w.isVisible());
}

#include "form_keys_test.moc"

// Outside a dialog Qt's push buttons ignore Enter: the shared keys press a
// focused push button, and move on from a check box.
TEST(FormKeys, EnterPressesAFocusedButtonInAPlainWindow)
{
    QWidget w;
    auto *box = new QCheckBox("c", &w);
    auto *button = new QPushButton("b", &w);
    auto *after = new QLineEdit(&w);
    auto *lay = new QVBoxLayout(&w);
    for (QWidget *x : {static_cast<QWidget *>(box), static_cast<QWidget *>(button), static_cast<QWidget *>(after)})
        lay->addWidget(x);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    FormKeys::use(&w);
    w.show();
    QApplication::setActiveWindow(&w);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(w.focusWidget(), button);
    EXPECT_FALSE(box->isChecked());
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    button->setEnabled(false);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
}

// A field marked so presses the dialog's default button on Enter (a login's
// password); the other fields still move on.
TEST(FormKeys, EnterInAFieldMarkedSoPressesTheDefaultButton)
{
    Form f;
    f.ok->setDefault(true);
    FormKeys::enterPressesDefault(f.last);
    f.a->setFocus();
    f.key(f.a, Qt::Key_Return);
    EXPECT_EQ(f.clicks, 0);
    f.last->setFocus();
    f.key(f.last, Qt::Key_Return);
    EXPECT_EQ(f.clicks, 1);
}

// The record commands' keys reach the window's shortcuts from inside a text
// box (the box's own Ctrl+Insert copy and Ctrl+U erase would take them), and
// Ctrl+U never erases the typed text.
TEST(FormKeys, RecordKeysFromInsideATextBox)
{
    QWidget w;
    auto *edit = new QLineEdit(&w);
    (new QVBoxLayout(&w))->addWidget(edit);
    int inserts = 0, cancels = 0;
    auto *insert = new QAction(&w);
    insert->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    QObject::connect(insert, &QAction::triggered, [&] { ++inserts; });
    auto *cancel = new QAction(&w);
    cancel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    QObject::connect(cancel, &QAction::triggered, [&] {
        ++cancels;
        EXPECT_EQ(edit->text(), "typed") << "the text was erased before the cancel ran";
    });
    w.addAction(insert);
    w.addAction(cancel);
    FormKeys::installFilter();
    w.show();
    QApplication::setActiveWindow(&w);
    edit->setFocus();
    QTest::keyClicks(edit, "typed");
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(inserts, 1);
    QTest::keyClick(edit, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(edit->text(), "typed");
    // No command takes Ctrl+U: the text still stays.
    w.removeAction(cancel);
    QTest::keyClick(edit, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "typed");
}

// Ctrl+Home / Ctrl+End / Ctrl+PgUp / Ctrl+PgDn in a one-line box reach the
// window's record commands; a memo keeps them for its lines.
TEST(FormKeys, RecordMovesFromAOneLineBoxButNotFromAMemo)
{
    QWidget w;
    auto *edit = new QLineEdit(&w);
    auto *memo = new QPlainTextEdit(&w);
    auto *lay = new QVBoxLayout(&w);
    lay->addWidget(edit);
    lay->addWidget(memo);
    QStringList ran;
    for (auto [k, name] : {std::pair{Qt::Key_Home, "first"}, std::pair{Qt::Key_End, "last"},
                           std::pair{Qt::Key_PageUp, "prior"}, std::pair{Qt::Key_PageDown, "next"}}) {
        auto *a = new QAction(&w);
        a->setShortcut(QKeySequence(Qt::CTRL | k));
        QObject::connect(a, &QAction::triggered, [&ran, n = QString::fromLatin1(name)] { ran << n; });
        w.addAction(a);
    }
    FormKeys::installFilter();
    w.show();
    QApplication::setActiveWindow(&w);
    edit->setFocus();
    for (Qt::Key k : {Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown})
        QTest::keyClick(edit, k, Qt::ControlModifier);
    EXPECT_EQ(ran, QStringList({"first", "last", "prior", "next"}));
    ran.clear();
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(ran.isEmpty());
}

// F9 presses the button the form names as its confirming one, not a
// "BitBtn1" that cancels; a disabled one is not pressed.
TEST(FormKeys, F9PressesTheFormsConfirmingButton)
{
    Form f;
    auto *create = new QPushButton("create", &f.w);
    f.w.layout()->addWidget(create);
    int created = 0;
    QObject::connect(create, &QPushButton::clicked, [&] { ++created; });
    FormKeys::mainButton(&f.w, create);
    f.a->setFocus();
    QTest::keyClicks(f.a, "typed");
    f.key(f.a, Qt::Key_F9);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(f.clicks, 0);
    EXPECT_EQ(f.a->text(), "typed");
    create->setEnabled(false);
    f.key(f.a, Qt::Key_F9);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(f.clicks, 0);
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages round, the keyboard on the
// page's first box; inside inner pages the inner ones turn.
TEST(FormKeys, CtrlTabTurnsThePagesTheKeyboardIsIn)
{
    QDialog w;
    auto *pages = new QTabWidget(&w);
    (new QVBoxLayout(&w))->addWidget(pages);
    QList<QLineEdit *> boxes;
    for (int i = 0; i < 3; ++i) {
        auto *page = new QWidget;
        auto *box = new QLineEdit(page);
        (new QVBoxLayout(page))->addWidget(box);
        boxes << box;
        pages->addTab(page, QString::number(i));
    }
    auto *inner = new QTabWidget;
    auto *innerBox = new QLineEdit;
    inner->addTab(innerBox, "a");
    inner->addTab(new QLineEdit, "b");
    boxes[2]->parentWidget()->layout()->addWidget(inner);
    pages->setTabVisible(1, false);
    FormKeys::use(&w);
    w.show();
    QApplication::setActiveWindow(&w);
    boxes[0]->setFocus();
    QTest::keyClick(boxes[0], Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages->currentIndex(), 2); // the hidden page is passed
    EXPECT_EQ(w.focusWidget(), boxes[2]) << (w.focusWidget() ? w.focusWidget()->metaObject()->className() : "none"); // the window's keyboard, active or not after earlier tests
    QTest::keyClick(boxes[2], Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages->currentIndex(), 0);
    QTest::keyClick(boxes[0], Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pages->currentIndex(), 2);
    innerBox->setFocus();
    QTest::keyClick(innerBox, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(inner->currentIndex(), 1);
    EXPECT_EQ(pages->currentIndex(), 2);
}

// The hint of a full box, and of a typed or pasted text it did not take whole.
TEST(FormKeys, FullBoxHints)
{
    const struct {
        int maxLength, cut;
        const char *hint;
    } cases[] = {{40, 0, "حداكثر طول اين فيلد 40 حرف است"},
                 {200, 0, "حداكثر طول اين فيلد 200 حرف است"},
                 {40, 40, "حداكثر طول اين فيلد 40 حرف است؛ 40 حرف آخر متن وارد شده گرفته نشد"},
                 {40, 1, "حداكثر طول اين فيلد 40 حرف است؛ 1 حرف آخر متن وارد شده گرفته نشد"}};
    for (const auto &c : cases)
        EXPECT_EQ(ColumnText::lengthHint(c.maxLength, c.cut), QString::fromUtf8(c.hint)) << c.hint;
}

// Typing into a full box of a length of its own, or pasting more than fits,
// shows the hint under the box, still there once the key is let go; typing
// that fits shows none.
TEST(FormKeys, AFullBoxSaysSoBesideItself)
{
    QWidget w;
    auto *box = new QLineEdit(&w);
    box->setMaxLength(5);
    auto *next = new QLineEdit(&w);
    auto *layout = new QVBoxLayout(&w);
    layout->addWidget(box);
    layout->addWidget(next);
    FormKeys::installFilter();
    w.show();
    QApplication::setActiveWindow(&w);
    box->setFocus();
    QTest::keyClicks(box, "abcde");
    EXPECT_EQ(box->text(), "abcde");
    EXPECT_TRUE(testsupport::visibleBoxHint().isEmpty()) << testsupport::visibleBoxHint().toStdString();
    QTest::keyClicks(box, "f");
    EXPECT_EQ(box->text(), "abcde");
    EXPECT_EQ(testsupport::visibleBoxHint(), ColumnText::lengthHint(5, 1));
    box->clear();
    QGuiApplication::clipboard()->setText("123456789");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "12345");
    EXPECT_EQ(testsupport::visibleBoxHint(), ColumnText::lengthHint(5, 4));
    // The hint goes with the keyboard.
    next->setFocus();
    EXPECT_TRUE(testsupport::visibleBoxHint().isEmpty());
}
