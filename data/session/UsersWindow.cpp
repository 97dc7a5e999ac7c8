/*
 * Shows the users table one record at a time and edits the shown user's rights through a tree and
 * a check list. Ticks change m_tree in memory and put the dataset into edit state; posting the row
 * runs the UsersRules handlers, which call back to save the masks and collect the typed password.
 * An observer on the dataset refreshes the controls after moves and state changes. m_shownCode
 * remembers whose masks m_tree holds, and m_loading keeps the window's own redrawing from counting
 * as clicks.
 */
#include "data/session/UsersWindow.h"
#include "data/session/DatasetNavigable.h"
#include "data/session/UserRights.h"
#include "data/session/UsersRules.h"

#include "data/fb/Dataset.h"
#include "shell/BdDBNavigator.h"
#include "shell/FormKeys.h"
#include "shell/HelpContext.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/Rights.h"
#include "data/SessionIdentity.h"
#include "shell/SilentAbort.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Read at each save, so a change takes effect from the next post. When true, every node is written
// with its applicable mask in place of the granted one.
bool SaveApplicableRights = false;

UsersWindow::UsersWindow(fb::Dataset &users, fb::Attachment &db, QWidget *parent)
    : QDialog(parent), m_users(users), m_db(db)
{
    setObjectName(QStringLiteral("PassC"));
    setWindowTitle(QStringLiteral("مديريت كاربران نرمافزار"));
    setLayoutDirection(Qt::RightToLeft);
    SetHelpContext(this, 1131);
    FormKeys::use(this);

    userNameEdit = new QLineEdit(this);
    userNameEdit->setObjectName(QStringLiteral("DBEdit1"));
    userNameEdit->setMaxLength(20);
    // Not tied to the P_WORD field: the text reaches the table only when a post collects it
    // through the callback given to UsersRules::attach().
    passwordEdit = new QLineEdit(this);
    passwordEdit->setObjectName(QStringLiteral("DBEdit2"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    passwordEdit->setMaxLength(10);
    // The table's captions, as searches and exports name its fields.
    m_users.setFieldLabel(QStringLiteral("U_NAME"), QStringLiteral("نام كاربر"));
    m_users.setFieldLabel(QStringLiteral("P_WORD"), QStringLiteral("رمز عبور"));
    m_users.setFieldLabel(QStringLiteral("ISMANAGER"), QStringLiteral("مدير سيستم"));
    m_users.setFieldLabel(QStringLiteral("SCUR"), QStringLiteral("سطح دسترسي"));
    m_nav = new DatasetNavigable(m_users, this);
    navigator = new RecordNavigator(this);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    // Must follow the order of RecordNavigator::Button and hold at least ButtonCount texts,
    // because the loop below indexes it by button number.
    const char16_t *hints[] = {u"اولين كاربر", u"كاربر قبلي", u"كاربر بعدي", u"آخرين كاربر", u"تعريف كاربر جديد",
                               u"حذف كاربر", u"ويرايش كاربر", u"ثبت تغييرات", u"انصراف", u"بروزرساني"};
    for (int i = 0; i < RecordNavigator::ButtonCount; ++i)
        navigator->setHint(RecordNavigator::Button(i), QString::fromUtf16(hints[i]));
    navigator->setDataset(m_nav);

    rightsTreeView = new QTreeWidget(this);
    rightsTreeView->setObjectName(QStringLiteral("TreeView1"));
    rightsTreeView->setHeaderHidden(true);
    MainWindow::SetWinControlBiDi(rightsTreeView);
    rightsBox = new QGroupBox(this);
    rightsBox->setObjectName(QStringLiteral("GroupBox1"));
    rightsList = new QListWidget(rightsBox);
    rightsList->setObjectName(QStringLiteral("CLB1"));
    // The rows are created once; showNode() only changes their text, flags and ticks, and relies
    // on all six being there.
    for (int i = 0; i < 6; ++i) {
        auto *item = new QListWidgetItem(rightsList);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }
    grantAllButton = new QPushButton(QStringLiteral("اعطاي كليه امكانات به كاربر"), rightsBox);
    revokeAllButton = new QPushButton(QStringLiteral("لغو كليه امكانات كاربر"), rightsBox);
    mayDefineUsersBox = new QCheckBox(QStringLiteral("مجوز تعريف كاربر جديد"), rightsBox);
    grantAllButton->setObjectName(QStringLiteral("BitBtn3"));
    revokeAllButton->setObjectName(QStringLiteral("BitBtn4"));
    mayDefineUsersBox->setObjectName(QStringLiteral("CheckBox1"));
    auto *g = new QVBoxLayout(rightsBox);
    g->addWidget(rightsList);
    g->addWidget(grantAllButton);
    g->addWidget(revokeAllButton);
    g->addWidget(mayDefineUsersBox);

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("نام كاربر"), this), 0, 0);
    top->addWidget(userNameEdit, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("رمز عبور"), this), 1, 0);
    top->addWidget(passwordEdit, 1, 1);
    auto *mid = new QHBoxLayout;
    mid->addWidget(rightsTreeView, 2);
    mid->addWidget(rightsBox, 1);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(navigator);
    lay->addLayout(mid);
    resize(640, 480);

    // Everything that changes rights starts disabled; updateEditControls() enables it once a row
    // is being edited.
    rightsList->setEnabled(false);
    grantAllButton->setEnabled(false);
    revokeAllButton->setEnabled(false);
    mayDefineUsersBox->setEnabled(false);

    // textEdited is emitted for typing but not for setText(), so showing another user does not
    // write the name back into the table.
    connect(userNameEdit, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (m_users.state() == fb::DatasetState::Edit || m_users.state() == fb::DatasetState::Insert)
            m_users.setValue(QStringLiteral("U_NAME"), t);
    });
    connect(rightsTreeView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *cur) {
        if (cur)
            selectNode(cur->data(0, Qt::UserRole).toInt());
    });
    // itemChanged also fires when showNode() sets texts, flags and ticks; without the m_loading
    // test each redraw would be taken for a click by the user.
    connect(rightsList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_loading)
            rightTicked(rightsList->row(item), item->checkState() == Qt::Checked);
    });
    // These actions can start an edit, which the users rules may refuse by throwing SilentAbort.
    // It is caught here because an exception must not travel through Qt's signal delivery.
    connect(grantAllButton, &QPushButton::clicked, this, [this] { try { grantAll(); } catch (const SilentAbort &) {} });
    connect(revokeAllButton, &QPushButton::clicked, this, [this] { try { revokeAll(); } catch (const SilentAbort &) {} });
    connect(mayDefineUsersBox, &QCheckBox::clicked, this, [this](bool on) { try { usersPermissionChanged(on); } catch (const SilentAbort &) {} });

    // The braces fill UsersRules::Window in member order: saveRights, takePassword, focusName. The
    // second callback empties the box as it hands the text over, so one password is not applied
    // again to the next row posted.
    UsersRules::attach(m_users, m_db,
                       {[this](fb::Dataset &) { return saveRights(); },
                        [this] {
                            const QString t = passwordEdit->text();
                            passwordEdit->clear();
                            return t;
                        },
                        [this] {
                            if (isVisible())
                                userNameEdit->setFocus();
                        }});
    // A change of state affects only what may be edited, while other changes can mean that a
    // different user is current.
    m_observer = m_users.addObserver([this](const fb::DatasetChange &c) {
        if (c.kind == fb::DatasetChange::StateChanged)
            updateEditControls();
        else
            showCurrentUser();
    });
    // Comes after the connections, because selecting the first node has to reach selectNode() to
    // fill the check list.
    fillTree();
}

UsersWindow::~UsersWindow()
{
    // Without this, a dataset that lives on would call the observer on a destroyed window at its
    // next change.
    m_users.removeObserver(m_observer);
}

int UsersWindow::shownUserCode() const
{
    // Returns -1 when the table is closed or lists nobody; loadRights() takes a negative code as
    // "no user".
    return m_users.isOpen() && !m_users.isEmpty() ? int(m_users.asInt(QStringLiteral("U_CODE"))) : -1;
}

bool UsersWindow::shownIsLoggedIn() const
{
    return QString::number(shownUserCode()) == Session().Label_Code;
}

bool UsersWindow::shownIsSupervisor() const
{
    return m_users.isOpen() && !m_users.isEmpty() && m_users.asString(QStringLiteral("U_NAME")).trimmed() == SupervisorName();
}

// Rebuilds the tree from the fixed node list. Parents come before their children there, so
// items[parent] already exists when a child is made. Each item carries its node index, which
// selectNode() gets back when the item becomes current.
void UsersWindow::fillTree()
{
    rightsTreeView->clear();
    const auto &nodes = RightsTree::nodes();
    QList<QTreeWidgetItem *> items;
    for (int i = 0; i < nodes.size(); ++i) {
        auto *it = nodes[i].parent < 0 ? new QTreeWidgetItem(rightsTreeView) : new QTreeWidgetItem(items[nodes[i].parent]);
        it->setText(0, nodes[i].caption);
        it->setData(0, Qt::UserRole, i);
        items << it;
    }
    // Makes the root current, which shows its rights through currentItemChanged.
    if (!items.isEmpty())
        rightsTreeView->setCurrentItem(items.first());
}

void UsersWindow::showEvent(QShowEvent *e)
{
    fillTree(); // a fresh copy of the nodes at every showing
    QDialog::showEvent(e);
    listVisibleUsers();
}

// The access flags are shared with the other windows, so on losing activation they are set back to
// those of the active child window.
bool UsersWindow::event(QEvent *e)
{
    if (e->type() == QEvent::WindowDeactivate)
        restoreActiveChildRights();
    return QDialog::event(e);
}

// Prepares the list for the signed-in user. The order matters: the access flags are read for this
// window first, then the navigator is enabled from them, and updateEditControls() at the end
// depends on the navigator's state.
void UsersWindow::listVisibleUsers()
{
    AccessValues(1131);
    navigator->setEnabled(CanRight6);
    // Which users are listed.
    const bool supervisor = Session().Label_User == SupervisorName();
    const int me = Session().userCode();
    bool meManager = false;
    // The manager flag is taken from the signed-in user's own row, so it stays false when that row
    // is not found.
    if (m_users.isOpen() && m_users.locate(QStringLiteral("U_CODE"), me))
        meManager = m_users.asInt(QStringLiteral("ISMANAGER")) == 1;
    // A manager who is not the supervisor sees ordinary users and their own row, but no other
    // manager. With me = 7, row 7 is listed, row 9 with ISMANAGER 1 is hidden, and row 12 with
    // ISMANAGER 0 is listed.
    if (!supervisor && meManager)
        m_users.setFilter([me](const fb::RecordView &r) {
            return r.value(QStringLiteral("ISMANAGER")).toInt() != 1 || r.value(QStringLiteral("U_CODE")).toInt() == me;
        });
    else
        m_users.clearFilter();
    // Changing the filter can leave another row current, so the signed-in user's row is looked up
    // again.
    if (m_users.isOpen())
        m_users.locate(QStringLiteral("U_CODE"), me);
    if (rightsTreeView->topLevelItem(0))
        rightsTreeView->topLevelItem(0)->setExpanded(true);
    // Called directly so that the controls are refreshed even if the lookup above did not move the
    // dataset.
    showCurrentUser();
    updateEditControls();
}

void UsersWindow::restoreActiveChildRights()
{
    if (s_Main)
        if (QWidget *child = s_Main->activeChild())
            AccessValues(HelpContextOf(child));
}

// With no user to show, the masks are cleared, so those of the user shown before do not stay in
// the tree.
void UsersWindow::loadRights()
{
    const int code = shownUserCode();
    if (code >= 0)
        UserRights::load(m_tree, m_db, code);
    else
        m_tree.revokeAll();
}

// Called from the beforePost handler. It writes the masks in a transaction of its own and returns
// the value that the handler stores in ISMANAGER.
bool UsersWindow::saveRights()
{
    const int code = int(m_users.asInt(QStringLiteral("U_CODE")));
    return UserRights::save(m_tree, m_db, code, SaveApplicableRights);
}

void UsersWindow::showCurrentUser()
{
    const int code = shownUserCode();
    // Nothing to redraw while the same user is merely being browsed. During an edit or insert the
    // method goes on, to refresh the name and the permission box.
    if (code == m_shownCode && m_users.state() == fb::DatasetState::Browse)
        return;
    // Masks are read only when the user code changes; reading them at every refresh would throw
    // away ticks not yet saved.
    if (code != m_shownCode) {
        m_shownCode = code;
        loadRights();
    }
    userNameEdit->setText(m_users.isOpen() && !m_users.isEmpty() ? m_users.asString(QStringLiteral("U_NAME")).trimmed() : QString());
    const bool editing = m_users.state() == fb::DatasetState::Edit || m_users.state() == fb::DatasetState::Insert;
    mayDefineUsersBox->setEnabled(!shownIsLoggedIn() && Session().Label_User == SupervisorName() && editing);
    {
        const QSignalBlocker block(mayDefineUsersBox);
        mayDefineUsersBox->setChecked(m_tree.usersPermission());
    }
    showNode();
}

void UsersWindow::updateEditControls()
{
    // False on the supervisor's row whatever the dataset's state, which keeps the buttons, the
    // check list and both text boxes locked there.
    const bool editing = !shownIsSupervisor()
                         && (m_users.state() == fb::DatasetState::Edit || m_users.state() == fb::DatasetState::Insert);
    grantAllButton->setEnabled(editing);
    revokeAllButton->setEnabled(editing);
    // Stricter than the other controls: only the supervisor may change this permission, and not on
    // their own row.
    mayDefineUsersBox->setEnabled(editing && !shownIsLoggedIn() && Session().Label_User == SupervisorName());
    // The navigator is enabled from the access flag in listVisibleUsers(), so without that right
    // the check list stays locked even during an edit.
    rightsList->setEnabled(editing && navigator->isEnabled());
    userNameEdit->setReadOnly(!editing);
    passwordEdit->setReadOnly(!editing);
    if (m_users.state() == fb::DatasetState::Browse)
        showCurrentUser();
}

void UsersWindow::selectNode(int index)
{
    m_selected = index;
    showNode();
}

// Redraws the check list for the selected node from m_tree. The raised m_loading tells the
// itemChanged handler that these changes are not clicks.
void UsersWindow::showNode()
{
    const auto &nodes = RightsTree::nodes();
    rightsBox->setTitle(QStringLiteral("سطوح دسترسي ") + nodes[m_selected].caption);
    m_loading = true;
    for (int i = 0; i < 6; ++i) {
        QListWidgetItem *it = rightsList->item(i);
        it->setText(RightsTree::itemCaption(m_selected, i));
        bool enabled = m_tree.itemEnabled(m_selected, i);
        // On the users node the signed-in user cannot change their own view (item 0) or manage
        // (item 5) right, even where the node offers them.
        if (nodes[m_selected].code == RightsTree::UsersNodeCode && shownIsLoggedIn() && (i == 0 || i == 5))
            enabled = false;
        // Leaving out ItemIsEnabled greys the item and blocks clicks, while its tick stays
        // visible.
        it->setFlags(enabled ? (Qt::ItemIsUserCheckable | Qt::ItemIsEnabled) : Qt::ItemIsUserCheckable);
        it->setCheckState(m_tree.itemTicked(m_selected, i) ? Qt::Checked : Qt::Unchecked);
    }
    m_loading = false;
}

// Starts an edit only from Browse, so a running edit or insert goes on undisturbed. edit() runs
// the beforeEdit rule, which may refuse by exception.
void UsersWindow::markEdited()
{
    if (m_users.state() == fb::DatasetState::Browse)
        m_users.edit();
}

void UsersWindow::rightTicked(int item, bool ticked)
{
    m_tree.clickItem(m_selected, item, ticked);
    if (RightsTree::nodes()[m_selected].code == RightsTree::UsersNodeCode) {
        const QSignalBlocker block(mayDefineUsersBox);
        mayDefineUsersBox->setChecked(m_tree.usersPermission());
    }
    // One click can change other items too, for example removing view clears the whole node, so
    // the complete list is redrawn from the tree.
    showNode();
    markEdited();
}

void UsersWindow::usersPermissionChanged(bool ticked)
{
    // Comes first, so a refused edit leaves by exception before the mask has been changed.
    markEdited();
    m_tree.setUsersPermission(ticked);
    showNode();
}

void UsersWindow::grantAll()
{
    const QString name = m_users.asString(QStringLiteral("U_NAME")).trimmed();
    // A grantAllTag of -1 skips the question and grants at once.
    if (grantAllTag != -1
        && MainWindow::showMessage(QStringLiteral("اعطاي كليه امكانات به %1").arg(name), MsgConfirmAsk) == MsgNo)
        return;
    {
        const QSignalBlocker block(mayDefineUsersBox);
        // For an ordinary user, granting everything gives the users node view only, so the
        // permission to define users ends up off.
        mayDefineUsersBox->setChecked(false);
    }
    m_tree.grantAll(name == SupervisorName());
    showNode();
    // The new masks exist only in m_tree so far; putting the row into edit state lets the next
    // post save them.
    markEdited();
}

void UsersWindow::revokeAll()
{
    const QString name = m_users.asString(QStringLiteral("U_NAME")).trimmed();
    if (MainWindow::showMessage(QStringLiteral("لغو كليه امكانات %1").arg(name), MsgConfirmAsk) == MsgNo)
        return;
    {
        const QSignalBlocker block(mayDefineUsersBox);
        // Revoking clears the users node as well, so the box has to read off.
        mayDefineUsersBox->setChecked(false);
    }
    // Changes the masks in memory only; the stored rows keep their values until the row is posted.
    m_tree.revokeAll();
    showNode();
    markEdited();
}
