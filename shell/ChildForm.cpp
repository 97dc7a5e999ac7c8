/*
 * Gives the program's child windows their common name, caption, help number and keys, and on
 * activation registers the window and offers its dataset to the navigator.
 */
#include "shell/ChildForm.h"
#include "shell/FormKeys.h"
#include "shell/HelpContext.h"
#include "shell/ProgramEnvironment.h"

ChildForm::ChildForm(const QString &name, const QString &caption, int helpContext, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    SetHelpContext(this, helpContext);
    FormKeys::use(this); // the shared keys: F1, Esc, F9, Enter and arrows
}

int ChildForm::helpContext() const { return HelpContextOf(this); }

void ChildForm::activated()
{
    ProgramEnvironment &program = programEnvironment();
    if (!program.mainWindow())
        return;
    // A navigator source that is already set stays; a window without a dataset leaves it unset.
    program.registerChild(this);
    if (!program.navigatorSource())
        if (NavigableDataset *ds = navigatorDataset())
            program.setNavigatorSource(ds);
}
