/*
 * Edits one PickList through a text box, a list widget and commands offered as buttons, menu items
 * and shortcuts. m_list is the master copy: a command changes it and showList redraws the widget
 * from it, while a row chosen in the widget comes back through currentRowChanged. exec runs
 * prepare, which loads the list for the key in Label_Type, and done saves it under that label's
 * text, so the key must be set before exec and left alone until the dialog closes. setStore has to
 * be called before prepare for lists to be loaded.
 */
#include "shell/PickListDialog.h"

#include "shell/AppPaths.h"
#include "shell/ProgramEnvironment.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramFont.h"

#include <QAction>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

PickListDialog *P_ShrhC = nullptr;

// Built on the first call, so setStore works whatever the order in which global objects are
// initialised.
static PickListDialog::Store &store()
{
    static PickListDialog::Store s;
    return s;
}

void PickListDialog::setStore(const Store &s) { store() = s; }

// The dialog is reused, so Label_Type and Edit_Text hold what the last use left in them until the
// caller sets them again.
PickListDialog *pickListDialog()
{
    if (!P_ShrhC) {
        P_ShrhC = new PickListDialog(programEnvironment().mainWindow());
        // It goes with its main window; the next one gets a new list.
        QObject::connect(P_ShrhC, &QObject::destroyed, [] { P_ShrhC = nullptr; });
    }
    return P_ShrhC;
}

PickListDialog::PickListDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("P_ShrhC"));
    setWindowTitle(QStringLiteral("  شرح"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    Label_Type = new QLabel(this);
    Label_Type->setObjectName(QStringLiteral("Label_Type"));
    Label_Type->hide();
    Edit_Text = new QLineEdit(this);
    Edit_Text->setObjectName(QStringLiteral("Edit_Text"));
    itemsList = new QListWidget(this);
    itemsList->setObjectName(QStringLiteral("ListBox1"));

    // Each command is a button and an item of the list's popup menu; the
    // item carries the key, which works while the dialog is open.
    listMenu = new QMenu(this);
    listMenu->setObjectName(QStringLiteral("PopupMenu1"));
    auto tool = [this](const char *name, const QString &text, const QString &caption, const QString &hint,
                       const QKeySequence &key, void (PickListDialog::*cmd)()) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setFocusPolicy(Qt::NoFocus); // the text box keeps the focus while adding
        connect(b, &QToolButton::clicked, this, cmd);
        QAction *a = listMenu->addAction(caption);
        a->setObjectName(QLatin1String(name) + QStringLiteral("Item"));
        a->setShortcut(key);
        a->setShortcutVisibleInContextMenu(true);
        connect(a, &QAction::triggered, this, cmd);
        // A shortcut needs a visible widget holding its action. The menu is hidden nearly all the
        // time, so the dialog holds the action too.
        addAction(a);
        // Shown enabled like its button; the key stays live once the menu has closed.
        connect(listMenu, &QMenu::aboutToShow, a, [a, b] { a->setEnabled(b->isEnabled()); });
        connect(listMenu, &QMenu::aboutToHide, a, [a] { a->setEnabled(true); });
        return b;
    };
    SBPost = tool("SBPost", QStringLiteral("+"), QStringLiteral("اضافه"), QStringLiteral("(Ctrl+Insert) اضافه به ليست"),
                  QKeySequence(Qt::CTRL | Qt::Key_Insert), &PickListDialog::addText);
    SBDelete = tool("SBDelete", QStringLiteral("-"), QStringLiteral("حذف"), QStringLiteral("حذف از ليست (Ctrl+Del) "),
                    QKeySequence(Qt::CTRL | Qt::Key_Delete), &PickListDialog::deleteItem);
    SBFirst = tool("SBFirst", QStringLiteral("⇈"), QStringLiteral("انتقال به رديف اول"), QStringLiteral("انتقال به رديف اول (Ctrl+Home) "),
                   QKeySequence(Qt::CTRL | Qt::Key_Home), &PickListDialog::moveFirst);
    SBPrior = tool("SBPrior", QStringLiteral("↑"), QStringLiteral("انتقال به رديف بالا"), QStringLiteral("انتقال به رديف بالا (Ctrl+PageUp) "),
                   QKeySequence(Qt::CTRL | Qt::Key_PageUp), &PickListDialog::moveUp);
    SBNext = tool("SBNext", QStringLiteral("↓"), QStringLiteral("انتقال به رديف پائين"), QStringLiteral("انتقال به رديف پائين (Ctrl+PageDown) "),
                  QKeySequence(Qt::CTRL | Qt::Key_PageDown), &PickListDialog::moveDown);
    SBLast = tool("SBLast", QStringLiteral("⇊"), QStringLiteral("انتقال به رديف آخر"), QStringLiteral("انتقال به رديف آخر (Ctrl+End) "),
                  QKeySequence(Qt::CTRL | Qt::Key_End), &PickListDialog::moveLast);
    SBPost->setEnabled(false);

    SBMove = new QPushButton(QStringLiteral(" انتقال شرح"), this);
    SBMove->setObjectName(QStringLiteral("SBMove"));
    SBMove->setToolTip(QStringLiteral(" (Enter) انتقال به شرح سند"));
    SBMove->setDefault(true);
    connect(SBMove, &QPushButton::clicked, this, [this] { done(1); });
    cancelButton = new QPushButton(QStringLiteral("انصراف"), this);
    cancelButton->setObjectName(QStringLiteral("BitBtn1"));
    cancelButton->setToolTip(QStringLiteral("انصراف (Escape)"));
    // Escape goes through QDialog::reject and ends with 0, not 2, so a caller should test for 1 to
    // know that the text was taken.
    connect(cancelButton, &QPushButton::clicked, this, [this] { done(2); });

    itemsList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(itemsList, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { listMenu->popup(itemsList->viewport()->mapToGlobal(p)); });

    auto *tools = new QHBoxLayout;
    for (QToolButton *b : {SBPost, SBDelete, SBFirst, SBPrior, SBNext, SBLast})
        tools->addWidget(b);
    tools->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SBMove);
    buttons->addWidget(cancelButton);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Edit_Text);
    lay->addLayout(tools);
    lay->addWidget(itemsList, 1);
    lay->addLayout(buttons);
    resize(420, 360);

    connect(Edit_Text, &QLineEdit::textChanged, this, &PickListDialog::updateButtons);
    // A row of -1 (no current item) is stored as no selection, which turns the delete and move
    // buttons off.
    connect(itemsList, &QListWidget::currentRowChanged, this, [this](int row) {
        m_list.select(row);
        updateButtons();
    });
    connect(itemsList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { Edit_Text->setText(item->text()); });
    connect(itemsList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        // Set before done, because the caller reads Edit_Text once exec returns.
        Edit_Text->setText(item->text());
        done(1);
    });
    Edit_Text->installEventFilter(this);
    itemsList->installEventFilter(this);
}

void PickListDialog::showList()
{
    // clear can emit currentRowChanged with -1, and its handler would wipe the selection in m_list
    // before it is read below. With the signals blocked the buttons are not refreshed either,
    // hence the explicit updateButtons at the end.
    const QSignalBlocker block(itemsList);
    itemsList->clear();
    itemsList->addItems(m_list.items());
    itemsList->setCurrentRow(m_list.selected());
    updateButtons();
}

bool PickListDialog::prepare()
{
    // Stays false until the list is loaded. After a folder failure m_list still holds the list of
    // an earlier key, and done must not save that under the present one.
    m_prepared = false;
    setFont(ProgramFont::font());
    if (store().userName) {
        const QString folder = AppPaths::userDir(store().userName());
        if (!AppPaths::ensureDir(folder)) {
            programEnvironment().message(QStringLiteral("سيستم در هنگام ايجاد دايركتوري ") + folder
                                + QStringLiteral(" جهت ذخيره اطلاعات كاربر با مشكل مواجه شد، عمليات انجام نشد  "),
                            MsgErrorIn, QString(), this);
            return false;
        }
    }
    // Without a load function the list starts empty. The start text then picks the row; a text
    // that is not in the list selects none.
    m_list = PickList(store().load ? store().load(Label_Type->text()) : QStringList());
    m_list.selectText(Edit_Text->text());
    showList();
    itemsList->setFocus();
    // An empty list has nothing to pick, so typing starts at once in a cleared text box.
    if (m_list.items().isEmpty()) {
        Edit_Text->setFocus();
        Edit_Text->clear();
    }
    // Comes last because showList and the changes of text above run updateButtons. It holds only
    // until the next updateButtons call.
    SBPost->setEnabled(false);
    m_prepared = true;
    return true;
}

int PickListDialog::exec()
{
    // The same result as the cancel button, so the caller needs no extra case for a failed
    // opening.
    if (!prepare())
        return 2;
    return QDialog::exec();
}

void PickListDialog::done(int r)
{
    // Saves for every result, so changes to the list survive a cancel; only the caller's use of
    // the text depends on r. Clearing m_prepared keeps a second done from saving again.
    if (m_prepared && store().save)
        store().save(Label_Type->text(), m_list.items());
    m_prepared = false;
    QDialog::done(r);
}

void PickListDialog::updateButtons()
{
    // The focus test is why the tool buttons take no focus: pressing SBPost would otherwise move
    // the focus out of the text box and disable the button before the click was complete.
    SBPost->setEnabled(Edit_Text->hasFocus() && m_list.canAdd(Edit_Text->text()));
    SBDelete->setEnabled(m_list.canDelete());
    SBFirst->setEnabled(m_list.canMoveUp());
    SBPrior->setEnabled(m_list.canMoveUp());
    SBNext->setEnabled(m_list.canMoveDown());
    SBLast->setEnabled(m_list.canMoveDown());
}

void PickListDialog::addText()
{
    // add returns how many equal items stand in its way, so two equal stored items give two
    // messages and 0 means that the text was added.
    const int same = m_list.add(Edit_Text->text());
    for (int i = 0; i < same; ++i)
        programEnvironment().message(PickList::duplicateMessage(), MsgErrorIn, QString(), this);
    // The text is now in the list, so canAdd is false and SBPost goes off until the text changes.
    // Selecting the text lets the next typing replace it.
    showList();
    Edit_Text->selectAll();
}

void PickListDialog::deleteItem()
{
    // The shortcut can arrive while SBDelete is disabled; with nothing selected removeSelected
    // changes nothing.
    m_list.removeSelected();
    showList();
}

void PickListDialog::moveFirst() { m_list.moveFirst(); showList(); }
void PickListDialog::moveUp() { m_list.moveUp(); showList(); }
void PickListDialog::moveDown() { m_list.moveDown(); showList(); }
void PickListDialog::moveLast() { m_list.moveLast(); showList(); }

bool PickListDialog::eventFilter(QObject *o, QEvent *e)
{
    // The list's keys (Ctrl+Insert, Ctrl+Delete, Ctrl+Home...) reach their
    // items also from the text box, which would otherwise keep them.
    if (o == Edit_Text && e->type() == QEvent::ShortcutOverride) {
        // Returning true keeps QLineEdit from accepting the override. An override nobody accepts
        // lets Qt go on to match the shortcut, while an accepted one would become an ordinary key
        // press in the box.
        const auto *k = static_cast<QKeyEvent *>(e);
        const QKeySequence pressed(k->keyCombination());
        for (const QAction *a : listMenu->actions())
            if (a->shortcut() == pressed)
                return true;
    }
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        // Up on the first row, or with no row selected, leaves the list for the text box.
        if (o == itemsList && key == Qt::Key_Up && m_list.selected() <= 0) {
            Edit_Text->setFocus();
            return true;
        }
        if (o == Edit_Text && (key == Qt::Key_Down || key == Qt::Key_Up) && !m_list.items().isEmpty()) {
            // Down enters the list at row 0 and Up at the last row, 3 of 4 items. The row goes
            // into m_list first because showList takes the widget's current row from there.
            m_list.select(key == Qt::Key_Down ? 0 : int(m_list.items().size()) - 1);
            showList();
            itemsList->setFocus();
            return true;
        }
    } else if (o == Edit_Text && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        // Whether SBPost is enabled depends on the focus, so it is worked out again when the focus
        // comes or goes.
        updateButtons();
    }
    return QDialog::eventFilter(o, e);
}
