#include "shell/ChildForm.h"
#include "shell/FormKeys.h"
#include "shell/HelpContext.h"
#include "shell/MainWindow.h"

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
    if (!s_Main)
        return;
    s_Main->registerActiveChild(this);
    if (!s_Main->navigatorSource())
        if (NavigableDataset *ds = navigatorDataset())
            s_Main->setNavigatorSource(ds);
}
