#pragma once
// Geometry checks of a shown window, as the user sees it: every visible
// widget lies whole inside the window (and inside every frame around it, up to
// the top-level window; the content of a scroll area is reached by scrolling),
// no two visible siblings overlap, and no caption of a label, button, check
// box or group box is wider or taller than its widget. Each fault is one line
// naming the widget by its path of object names or captions.
#include <QRect>
#include <QStringList>

class QTableView;
class QWidget;

namespace windowgeometry {

QStringList faults(QWidget *window);

// The name a fault gives a widget: its object name, or its caption, or its
// class.
QString widgetName(const QWidget *w);

// How many rows of the grid fit whole between its title and its bottom edge
// (at the height of its first row).
int wholeRowsShown(const QTableView *view);

// A popup's fault against the cell it was opened for (global coordinates):
// not wholly on the screen, or not touching the cell's row or column band
// within `near` pixels. Empty when it is right.
QString popupFault(const QRect &popup, const QRect &cell, const QRect &screen, int near = 4);

} // namespace windowgeometry
