/*
 * Sets up list grids and their popup menus: gridPopup makes the menu, and addPopupItem then puts
 * an action on both menu and grid.
 */
#include "accounts/WindowCommands.h"

#include "shell/PelGrid.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableView>

void setupListGrid(PelGrid *grid)
{
    QTableView *v = grid->view();
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->horizontalHeader()->setStretchLastSection(true);
    v->verticalHeader()->hide();
}

QMenu *gridPopup(PelGrid *grid)
{
    auto *menu = new QMenu(grid);
    grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // Qt reports this position in viewport coordinates for a scroll area, hence the mapping
    // through the viewport.
    QObject::connect(grid->view(), &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint &p) { menu->exec(grid->view()->viewport()->mapToGlobal(p)); });
    return menu;
}

QAction *addPopupItem(QMenu *menu, PelGrid *grid, const QString &text, const QKeySequence &key,
                      const std::function<void()> &command)
{
    QAction *a = menu->addAction(text);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    a->setShortcutVisibleInContextMenu(true);
    // The grid needs the action too, or its shortcut would not work while the menu is closed.
    grid->addAction(a);
    // Captures a copy, as the caller's function may be gone by then.
    QObject::connect(a, &QAction::triggered, menu, [command] { runCommand(command); });
    return a;
}
