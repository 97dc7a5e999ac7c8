#pragma once
// Small pieces the account windows share: running a command whose refusal
// has already been shown, finding a long-lived dialog, and the look of a
// read-only list grid.
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/SilentAbort.h"

#include <QPointer>
#include <functional>

class PelGrid;

// Runs a command: a silent abort (the refusal was shown; the data layer's
// abort is one too) ends it quietly,
// any other failure is shown as an error.
template <typename F> void runCommand(F &&f)
{
    try {
        f();
    } catch (const SilentAbort &) {
    } catch (const std::exception &e) {
        MainWindow::showMessage(QString::fromLocal8Bit(e.what()), MsgPlainError);
    }
}

// The long-lived dialog the start-up made under its instance name, or one
// made here on first use when there is none.
template <typename T> T *longLivedWindow(const QString &instance)
{
    static QPointer<T> own;
    if (s_Main)
        if (auto *w = qobject_cast<T *>(s_Main->longLived(instance)))
            return w;
    if (!own)
        own = new T(s_Main);
    return own;
}

// A list to choose from: read only, one row at a time, the last column
// stretched, no row numbers.
void setupListGrid(PelGrid *grid);

class QAction;
class QKeySequence;
class QMenu;

// The popup menu of a grid's rows (shown on a right click).
QMenu *gridPopup(PelGrid *grid);
// An item of that menu whose shortcut works while the grid has the focus; the
// command runs through runCommand.
QAction *addPopupItem(QMenu *menu, PelGrid *grid, const QString &text, const QKeySequence &key,
                      const std::function<void()> &command);
