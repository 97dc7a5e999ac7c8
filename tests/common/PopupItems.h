#pragma once
// A window's popup menu as its description lists it: each item's object
// name, caption and key in their order, checked against the menu the window
// built, and chosen by keys as the bookkeeper chooses it.
#include "tests/common/KeyboardDriver.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

struct PopupItem {
    QString name;
    QString caption;
    QKeySequence key = {};
};

// What a popup holds, separators left out.
inline QList<PopupItem> itemsOf(const QMenu *menu)
{
    QList<PopupItem> items;
    for (const QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        const QString name = a->menu() ? a->menu()->objectName() : a->objectName();
        items.append({name, a->text(), a->shortcut()});
    }
    return items;
}

// The popup's items without its separators.
inline QList<QAction *> shownActions(const QMenu *menu)
{
    QList<QAction *> out;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            out.append(a);
    return out;
}

// The «ويرايش» submenu every grid popup carries, separators left out.
inline const QList<PopupItem> &gridEditSubmenu()
{
    static const QList<PopupItem> items = {
        {QStringLiteral("ppmCut1"), QStringLiteral("Cu&t          ذخيره و حذف متن انتخاب شده")},
        {QStringLiteral("ppmCopy1"), QStringLiteral("&Copy        ذخيره متن انتخاب شده")},
        {QStringLiteral("ppmPaste1"), QStringLiteral("&Paste       چسباندن متن انتخاب شده")},
        {QStringLiteral("ppmDelete1"), QStringLiteral("&Delete      حذف متن انتخاب شده")},
        {QStringLiteral("ppmSelectAll1"), QStringLiteral("Se&lect All   انتخاب همه متن")},
        {QStringLiteral("ppmSaveSelection1"), QStringLiteral("Save selection as ...   ذخيره متن انتخاب شده در فايل")},
    };
    return items;
}

inline void expectItems(const QMenu *menu, const QList<PopupItem> &expected)
{
    ASSERT_TRUE(menu);
    const QList<PopupItem> items = itemsOf(menu);
    ASSERT_EQ(items.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].caption.toStdString());
        EXPECT_EQ(items[i].name, expected[i].name);
        EXPECT_EQ(items[i].caption, expected[i].caption);
        EXPECT_EQ(items[i].key, expected[i].key);
        EXPECT_TRUE(expected[i].key.isEmpty() || shownActions(menu).value(i)->isShortcutVisibleInContextMenu());
    }
}

// The request for a popup that the menu key makes of the widget that has the
// keyboard (for windows that do not pass that key through the shared keys).
inline void menuKeyOn(QWidget *w)
{
    QContextMenuEvent ev(QContextMenuEvent::Keyboard, w->rect().center(), w->mapToGlobal(w->rect().center()));
    QApplication::sendEvent(w, &ev);
    settleKeys();
}

// The popup open now (after Shift+F10 or the menu key), if it is a menu.
inline QMenu *openPopup() { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }

// In the open popup, Down until the item named `name` is the active one,
// then Enter; what the item started runs before this returns.
inline bool chooseFromPopup(const QString &name)
{
    QMenu *menu = openPopup();
    if (!menu)
        return false;
    for (int i = 0; i < 40 && !(menu->activeAction() && menu->activeAction()->objectName() == name); ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    if (!menu->activeAction() || menu->activeAction()->objectName() != name)
        return false;
    QTest::keyClick(menu, Qt::Key_Return);
    settleKeys();
    return true;
}

} // namespace testsupport
