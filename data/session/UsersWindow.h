#pragma once
#include "data/session/RightsTree.h"

#include <QDialog>

class DatasetNavigable;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class RecordNavigator;
namespace fb {
class Attachment;
class Dataset;
}

// While on, saving a user's rights stores each node's applicable rights
// (database creation and the database sort grant the supervisor everything).
extern bool SaveApplicableRights;

// The users window PassC "مديريت كاربران نرمافزار" (help context 1131): the
// users of the company database, the rights tree and each node's rights.
// Works on the data module's users table; the users table rules
// (UsersRules) call back into it to save the rights and the typed password.
class UsersWindow : public QDialog {
    Q_OBJECT
public:
    UsersWindow(fb::Dataset &users, fb::Attachment &db, QWidget *parent = nullptr);
    ~UsersWindow() override;

    RightsTree &tree() { return m_tree; }
    // Operations named as the other windows call them.
    void loadRights();            // load the current user's rights
    bool saveRights();            // save them (returns ISMANAGER)
    void grantAll();            // grant all (asks unless Tag is -1)
    void revokeAll();            // revoke all (asks)
    void rightTicked(int item, bool ticked);
    void usersPermissionChanged(bool ticked);
    void selectNode(int index);
    int selectedNode() const { return m_selected; }
    // On showing: the users this login may see, on its own row.
    void listVisibleUsers();
    // On leaving: the rights of the active child window again.
    void restoreActiveChildRights();

    QLineEdit *userNameEdit;   // user name
    QLineEdit *passwordEdit;   // password (shows nothing of the stored value)
    RecordNavigator *navigator;
    QTreeWidget *rightsTreeView;
    QGroupBox *rightsBox;
    QListWidget *rightsList;
    QPushButton *grantAllButton; // grant all
    QPushButton *revokeAllButton; // revoke all
    QCheckBox *mayDefineUsersBox; // may define new users
    int grantAllTag = 0;  // -1: grant without asking

protected:
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;

private:
    void showCurrentUser();
    void updateEditControls();
    void showNode();
    void fillTree();
    void markEdited();
    bool shownIsLoggedIn() const;
    bool shownIsSupervisor() const;
    int shownUserCode() const;

    fb::Dataset &m_users;
    fb::Attachment &m_db;
    DatasetNavigable *m_nav;
    RightsTree m_tree;
    int m_selected = 0;
    int m_shownCode = -1;
    int m_observer = -1;
    bool m_loading = false;
};
