#pragma once
#include <QWidget>

class NavigableDataset;

// Base of the program's child windows. The main window calls activated() when
// the window becomes the active child (it registers the window through
// MainWindow::registerActiveChild and binds the navigator to navigatorDataset() when that is
// not empty) and unregisters it when it closes; openedBy() runs every time a
// menu action or another window opens or raises it.
class ChildForm : public QWidget
{
    Q_OBJECT
public:
    ChildForm(const QString &name, const QString &caption, int helpContext, QWidget *parent = nullptr);

    int helpContext() const;

    // Registers with the main window; override to set activePrintButton, scExcel or the
    // window's own buttons after calling the base.
    virtual void activated();
    // The dataset this window's navigator serves (when no registered source applies).
    virtual NavigableDataset *navigatorDataset() const { return nullptr; }
    virtual void openedBy(QObject *sender) { Q_UNUSED(sender); }
    // Reads again the shared tables this window shows, so that rows other
    // workstations saved meanwhile appear; a table being typed into is left
    // alone. The main window calls it whenever the window is opened or
    // brought forward, before activated().
    virtual void rereadTables() {}
};
