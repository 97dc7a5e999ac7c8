#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <vector>

// The main menu as data: every item with its action, caption, the window it
// opens and how. The main window builds its menus from this table.
enum class OpenHow {
    Special,           // handled by the main window itself
    Submenu,
    Child,             // child window, created on demand, brought to the front when open
    Modal,             // long-lived dialog shown modally
    ModalRightsSaved,  // the same, between saveCurrentRights and restoreSavedRights
    Fresh,             // dialog created anew for every use, rights saved
};

struct MenuEntry
{
    const char *item;      // menu item name ("M131")
    const char *action;    // action name ("Action_M131"); empty for a submenu
    QString caption;
    const char *instance;  // window instance it opens ("H1C"); may be empty
    OpenHow how;
    int helpContext;       // help context (and rights node) of that window
    const char *menu;      // menu or submenu holding the item
};

const std::vector<MenuEntry> &MainMenuEntries();

struct MenuDef
{
    const char *name;
    QString caption;
};
// Top-level menus in order; "MEdit" is the hidden Edit menu.
const std::vector<MenuDef> &MainMenus();

// Caption and help context of every window of the program, by instance name.
struct WindowInfo
{
    const char *instance;
    QString caption;
    int helpContext;
};
const std::vector<WindowInfo> &WindowCatalog();
const WindowInfo *FindWindowInfo(const QString &instance);

// File-menu states: which menus are visible and which File items enabled, for
// whether a company database is open and the items the login marked (no access).
struct MenuItemState
{
    bool visible = true;
    bool enabled = true;
};
QHash<QString, MenuItemState> FileMenuStates(bool databaseOpen, const QSet<QString> &marked);
