#pragma once
#include <QKeySequence>
#include <QList>
#include <QString>

class QMenu;
class QWidget;

// A popup of a form's fields whose items are the form's own keys: each item
// does in the field that has the keyboard what its key does there (the next
// field, the previous one, the field's list...), through the shared key
// handling of the form. The item shows its key; the key itself keeps working
// without the menu.
namespace FieldKeysMenu {

struct Item {
    QString objectName;
    QString caption;
    QKeySequence key;
};

// The menu `menuName` of `form` with `items` in their order.
QMenu *make(QWidget *form, const QString &menuName, const QList<Item> &items);

// Right click, the menu key or Shift+F10 in any of `fields` opens `menu`
// over it (an editable list box counts with its text box).
void showOver(QMenu *menu, const QList<QWidget *> &fields);

} // namespace FieldKeysMenu
