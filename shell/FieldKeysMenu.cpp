/*
 * Builds popup menus that replay a form's keys. A chosen item goes to pressIn, which queues the
 * key press, offers it to the form's shared key handling and, if that declines it, sends it to the
 * focused field.
 */
#include "shell/FieldKeysMenu.h"
#include "shell/FormKeys.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

namespace FieldKeysMenu {

// The key of `key` pressed in the form's focused field, once the menu is gone
// (an open popup keeps the form's keys from the form).
static void pressIn(QWidget *form, const QKeySequence &key)
{
    if (key.isEmpty())
        return;
    // Only the first combination of a key sequence is replayed.
    const QKeyCombination k = key[0];
    QMetaObject::invokeMethod(
        form,
        [f = QPointer<QWidget>(form), k] {
            if (!f)
                return;
            QWidget *field = QApplication::focusWidget();
            // When the focus is outside the form, the form's own last focused child takes the key
            // instead.
            if (!field || !(field == f || f->isAncestorOf(field)))
                field = f->focusWidget();
            QKeyEvent press(QEvent::KeyPress, k.key(), k.keyboardModifiers());
            if (!FormKeys::handleFormKey(f, &press) && field)
                QApplication::sendEvent(field, &press);
        },
        Qt::QueuedConnection);
}

QMenu *make(QWidget *form, const QString &menuName, const QList<Item> &items)
{
    auto *menu = new QMenu(form);
    menu->setObjectName(menuName);
    for (const Item &item : items) {
        QAction *a = menu->addAction(item.caption);
        a->setObjectName(item.objectName);
        a->setShortcut(item.key);
        a->setShortcutVisibleInContextMenu(true);
        QObject::connect(a, &QAction::triggered, form, [form, key = item.key] { pressIn(form, key); });
    }
    return menu;
}

void showOver(QMenu *menu, const QList<QWidget *> &fields)
{
    for (QWidget *field : fields) {
        QList<QWidget *> targets{field};
        // The text box of an editable combo is a widget of its own and gets the right click
        // itself, so it needs the same connection.
        if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->lineEdit())
            targets.append(combo->lineEdit());
        for (QWidget *t : targets) {
            t->setContextMenuPolicy(Qt::CustomContextMenu);
            QObject::connect(t, &QWidget::customContextMenuRequested, menu, [menu, t, field](const QPoint &at) {
                // The field takes the focus before the menu opens, so the replayed key lands in
                // the field that was clicked.
                if (!field->hasFocus())
                    field->setFocus(Qt::PopupFocusReason);
                menu->popup(t->mapToGlobal(at));
            });
        }
    }
}

} // namespace FieldKeysMenu
