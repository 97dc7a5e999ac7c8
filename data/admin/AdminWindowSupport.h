#pragma once
// What the administration windows share: their set-up, their context, and
// the data module's part in the work.
#include "data/admin/AdminContext.h"

#include <QString>

class QBoxLayout;
class QLayout;
class QDialog;
class QProgressBar;
class QPushButton;
class QWidget;

namespace AdminWindow {

// Name, caption, right-to-left, program font, help context and the shared keys.
void prepare(QDialog *form, const QString &objectName, const QString &caption, int helpContext);

// A push button with its component name; the first of a form is its default button.
QPushButton *button(QWidget *parent, const QString &name, const QString &text, bool isDefault = false);
// The form's main layout: its boxes, then its buttons side by side.
QBoxLayout *formLayout(QWidget *form, QLayout *boxes, QPushButton *first, QPushButton *second);

// The standard context with the form as the parent of its messages.
AdminContext context(QWidget *form);

// Opens every working table of `database` with the data module once (which
// adds the tables and columns the file lacks) and closes it again.
bool openWithDataModule(const QString &database);

// The company maintenance ("sort": generators above the stored keys, the
// supervisor complete...) on `database` through the data module, when the
// program has the company settings window; the data module is closed after.
void runMaintenance(const QString &database);

// Closes the company database of the program and brings the File menu in line.
void closeCompany();
bool companyOpen();

// A measured fraction (0..1) of the work on a bar; the bar never goes back.
void showProgress(QProgressBar *bar, double fraction);

} // namespace AdminWindow
