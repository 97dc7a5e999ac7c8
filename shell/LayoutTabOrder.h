#pragma once
#include <QList>

class QWidget;

// The tab order of a window follows its layout: rows top to bottom, within a
// row in reading order (right to left in this program), a group box, a grid,
// a tab page or a compound field (a date box, an editable combo) as one unit.
// The order is read from the window's layouts (a form's rows, a grid layout's
// rows and columns, a box layout in its direction), so it holds before the
// window is first laid out; widgets placed outside any layout follow by their
// position.
//
// installFilter() applies it once to every dialog and every child window of
// the main window when it is first shown; a window whose order is set by hand
// opts out with keepOwnOrder(). The filter also shows the keyboard focus in
// those windows from their first show, not only after the first Tab.
namespace LayoutTabOrder {

// The fields of `window` that take the keyboard by Tab, in layout order.
QList<QWidget *> fieldsInLayoutOrder(QWidget *window);
// Chains the window's fields in layout order.
void apply(QWidget *window);
// Fields made after the window was first shown (a group's buttons built
// again) take their place in the order of the window holding `part`.
void refresh(QWidget *part);
// The window sets its tab order itself: the filter leaves it alone.
void keepOwnOrder(QWidget *window);
// The application-wide filter that applies the order at a window's first show.
void installFilter();

} // namespace LayoutTabOrder
