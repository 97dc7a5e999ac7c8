#pragma once
#include <QString>
#include <QUrl>

class QObject;

// A window's help context (also its menu code and rights node), kept as the
// dynamic property "helpContext" of the window or control; 0 = none.
int HelpContextOf(const QObject *o);
void SetHelpContext(QObject *o, int context);

// The help context the help opens at, in this order: the sender's when the sender
// is a window or control other than the main window and has one; else the active
// child window's when a child is open; else the sender's when the sender is a
// window (the main window included) and has one; else 0 (top of the file).
struct HelpRequest
{
    bool senderIsWidget = false;      // a window or control (not an action or menu item)
    bool senderIsMainWindow = false;
    int senderContext = 0;
    bool childOpen = false;
    int activeChildContext = 0;
};
int ChooseHelpContext(const HelpRequest &r);

// Address of the help file at the anchor "B_" + context (no anchor for 0).
QUrl HelpUrl(const QString &helpFile, int context);
