#pragma once
// Where a popup opened by the keyboard for a cell goes: below the cell when
// it fits there, else above it, else (a popup taller than the room on either
// side) beside the cell on the screen's height, so it is never pushed to the
// top of the screen far from the cell.
#include <QPoint>
#include <QRect>
#include <QSize>

class QMenu;

namespace popupplacement {

// The top-left corner of a popup of `size` for the cell at `cell` (global
// coordinates) on a screen whose free area is `screen`; `rightToLeft` opens
// it towards the left.
QPoint besideCell(const QRect &cell, const QSize &size, const QRect &screen, bool rightToLeft);

// Moves a shown popup next to the cell.
void moveBesideCell(QMenu *menu, const QRect &cell);

} // namespace popupplacement
