/*
 * Finds a place for a cell's popup by trying below, above and then beside the cell, and moves the
 * menu there. besideCell is pure rectangle arithmetic; moveBesideCell feeds it the screen and the
 * menu's current size, so the menu must have its final size by then.
 */
#include "shell/PopupPlacement.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace popupplacement {

QPoint besideCell(const QRect &cell, const QSize &size, const QRect &screen, bool rightToLeft)
{
    // QRect::right() is the last pixel inside, hence the + 1: on pixels 0..999 a popup 200 wide
    // starts at 800 at most. One wider than the screen keeps its left edge visible.
    const auto clampX = [&](int x) { return std::max(screen.left(), std::min(x, screen.right() + 1 - size.width())); };
    const auto clampY = [&](int y) { return std::max(screen.top(), std::min(y, screen.bottom() + 1 - size.height())); };
    // Below or above: the popup's start edge at the cell's middle.
    const int x = clampX(rightToLeft ? cell.center().x() - size.width() : cell.center().x());
    if (cell.bottom() + 1 + size.height() <= screen.bottom() + 1)
        return {x, cell.bottom() + 1};
    if (cell.top() - size.height() >= screen.top())
        return {x, cell.top() - size.height()};
    // Beside the cell, towards the reading direction when there is room.
    const bool roomBefore = cell.left() - size.width() >= screen.left();
    const bool roomAfter = cell.right() + 1 + size.width() <= screen.right() + 1;
    // With room on neither side the reading direction decides, and clampX pulls the popup back
    // over the cell.
    const bool toTheLeft = rightToLeft ? (roomBefore || !roomAfter) : (!roomAfter && roomBefore);
    const int besideX = clampX(toTheLeft ? cell.left() - size.width() : cell.right() + 1);
    return {besideX, clampY(cell.top())};
}

void moveBesideCell(QMenu *menu, const QRect &cell)
{
    QScreen *screen = QGuiApplication::screenAt(cell.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen || !menu)
        return;
    menu->move(besideCell(cell, menu->size(), screen->availableGeometry(), menu->isRightToLeft()));
}

} // namespace popupplacement
