#pragma once
#include <QObject>
#include <functional>

class QAbstractButton;
class QKeyEvent;
class QTableView;
class QWidget;

// The shared key handling of every form (keyboard-first data entry):
// F1 help at the form's help context, Esc closes the form, F9 presses the
// form's main button "BitBtn1", Enter and Down go to the next field, Up and
// Shift+Enter to the previous one, Ctrl+Enter opens the field's list or
// picker, the menu key and Shift+F10 open the field's popup menu, keypad
// "/" and "*" type "00" and "000" in numeric fields; lists, grids, trees
// and open drop-downs keep the arrows for themselves at their inner
// positions.
//
// A form opts in once with FormKeys::use(form); the filter installed on the
// application then routes its key presses through handleFormKey. An open cell
// editor of a grid counts as the grid; the grid's keys typed into it are
// handled right after their delivery to the editor ends.
//
// Conventions read from the widgets:
//  - the form's help context (HelpContextOf);
//  - a field with a picker offers a slot or invokable "openPicker()";
//  - a date picker sets property "popupOpen" while its calendar is open;
//  - a numeric field is a spin box, a line edit with an int/double validator,
//    or any widget with property "numericField" = true; a grid cell is numeric
//    when its edit value is a number.
namespace FormKeys {

void use(QWidget *form);
bool uses(const QWidget *form);
// The application-wide filter alone: Ctrl+Insert, Ctrl+E, Ctrl+W and Ctrl+U
// reach the window's record commands from inside a text box, and Ctrl+U never
// erases the box's text.
void installFilter();
// Enter in `field` presses its dialog's default button instead of moving on.
void enterPressesDefault(QWidget *field);
// A box a path is typed into, with the button that browses for one: Enter
// takes the typed path and goes on to the next field past the button;
// Ctrl+Enter presses the button (the folder or file picker).
void pathBox(QWidget *box, QAbstractButton *browse);

// The button F9 presses in `form` (its confirming button) instead of the
// one named "BitBtn1".
void mainButton(QWidget *form, QAbstractButton *button);
// Ctrl+Tab / Ctrl+Shift+Tab: the next or previous page of the page control
// the keyboard is in (or the form's own), the keyboard on its first field.
// A form with an invokable "bool turnPageTo(QWidget *pages, int index)"
// that returns true changes the page itself (asking first, say).
// False when the form has no pages to turn.
bool turnPage(QWidget *form, QWidget *field, bool forward);

// The shared handler: true when the key was consumed.
bool handleFormKey(QWidget *form, QKeyEvent *event);

// Closes the form as Esc does: a child window with its frame. Later: after
// the event being handled now (a key that is still being delivered).
void closeForm(QWidget *form);
void closeFormLater(QWidget *form);

// Moves the focus along the form's tab order.
void focusNext(QWidget *form, bool forward);

// Enter inside a data grid (the report builder's grid): Enter selects the
// next visible, editable column, appending a record (through `append`, which
// returns whether it added one) when it passes the last column; at most one
// record is appended per key. Shift+Enter on the first column goes to the
// last column of the previous record. Only Enter is handled (and consumed).
bool advanceGridOnEnter(QTableView *grid, QKeyEvent *event, const std::function<bool()> &append);

// Where F1 goes (set by the main window): the help context to open.
void setHelpHandler(std::function<void(int helpContext)> handler);

// The application-wide filter (installed once by the main window or FormKeys::use).
class Filter : public QObject {
public:
    using QObject::QObject;
protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace FormKeys
