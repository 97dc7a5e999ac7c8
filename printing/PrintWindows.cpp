#include "printing/PrintWindows.h"
#include "printing/PrintManagerDialog.h"
#include "shell/WindowFactories.h"

void RegisterPrintWindows()
{
    WindowFactories::add(QStringLiteral("HPrintC"), [](QWidget *parent) -> QObject * {
        auto *d = new PrintManagerDialog(parent);
        PrintManager::instance().setDialog(d);
        return d;
    });
}
