/*
 * Registers three creation functions under the names by which the program opens these windows.
 * Each runs only when its window is asked for and gives the new window the parent it receives.
 */
#include "printing/PrintWindows.h"
#include "data/session/DatasetNavigable.h"
#include "printing/PrintManagerDialog.h"
#include "printing/ReportBuilderWindow.h"
#include "printing/VoucherBatchPrintDialog.h"
#include "mainwindow/MainWindow.h"
#include "shell/WindowFactories.h"

#include <QPointer>
#include <QTimer>

void RegisterPrintWindows()
{
    WindowFactories::add(QStringLiteral("HPrintC"), [](QWidget *parent) -> QObject * {
        auto *d = new PrintManagerDialog(parent);
        // Code that prints through PrintManager reaches the dialog by this call, so it must happen
        // on creation.
        PrintManager::instance().setDialog(d);
        return d;
    });
    WindowFactories::add(QStringLiteral("snd_prnC"),
                         [](QWidget *parent) -> QObject * { return new VoucherBatchPrintDialog(parent); });
    // The builder lists the table behind the navigator of the window active when it opens.
    WindowFactories::add(QStringLiteral("S_SearchDlg"), [](QWidget *parent) -> QObject * {
        auto *w = new ReportBuilderWindow(parent);
        const auto *source = s_Main ? qobject_cast<DatasetNavigable *>(s_Main->navigatorSource()) : nullptr;
        if (!w->setSource(source ? &source->dataset() : nullptr)) {
            QPointer<ReportBuilderWindow> window(w);
            // Closing waits for the event loop, after this function has returned the window. The
            // QPointer covers a window deleted in the meantime, and a parent, if there is one, is
            // closed in its place.
            QTimer::singleShot(0, [window] {
                if (window)
                    (window->parentWidget() ? window->parentWidget() : window.data())->close();
            });
        }
        return w;
    });
}
