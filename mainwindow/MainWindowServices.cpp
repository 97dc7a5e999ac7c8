// The main window's progress, hint and shared key services.
#include "shell/FormKeys.h"
#include "shell/HelpContext.h"
#include "shell/HintWindow.h"
#include "mainwindow/MainWindow.h"
#include "shell/ProgressWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

static QRect backgroundRect(MainWindow *m)
{
    QWidget *bg = m->MdiArea ? static_cast<QWidget *>(m->MdiArea) : m->centralWidget();
    if (!bg)
        return QRect(QPoint(0, 0), m->size());
    return QRect(bg->mapTo(m, QPoint(0, 0)), bg->size());
}

void MainWindow::StartProcess(const QString &text, int step)
{
    ProgressWindow *w = progressWindow();
    // The progress window outlives this window; other callers start it directly later.
    w->setPlacementSource([self = QPointer<MainWindow>(this), w](QSize size) {
        if (!self)
            return w->pos(); // its main window is gone: it stays where it is
        const QRect bg = backgroundRect(self);
        QMdiSubWindow *sub = self->MdiArea ? self->MdiArea->activeSubWindow() : nullptr;
        if (sub) {
            const QRect child(sub->pos(), sub->size());
            return ProgressModel::placement(self->geometry(), bg, &child, size);
        }
        return ProgressModel::placement(self->geometry(), bg, nullptr, size);
    });
    w->StartProcess(text, step);
}

void MainWindow::EndProcess(bool success)
{
    try {
        progressWindow()->EndProcess(success);
    } catch (...) {
        // ending the display never fails the operation
    }
}

void MainWindow::HintMessage(const QString &text, const QString &title)
{
    Q_UNUSED(title);
    HintWindow *h = hintWindow();
    h->setPlacementSource([this] { return QPoint(geometry().left() + backgroundRect(this).left() + 10, geometry().top() + 100); });
    h->HintMessage(text);
}

bool MainWindow::handleFormKey(QWidget *form, QKeyEvent *key)
{
    return FormKeys::handleFormKey(form, key);
}

void MainWindow::SetWinControlBiDi(QWidget *control)
{
    if (!control)
        return;
    control->setLayoutDirection(Qt::RightToLeft);
    // Only this control: its children keep what they have.
    control->setAttribute(Qt::WA_SetLayoutDirection, true);
    const QVariant align = control->property("alignment");
    if (align.isValid())
        control->setProperty("alignment", QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)));
}

// F1 of a form: the main window carries the form's help context while the
// help opens, so a dialog opens at the active child's anchor when one is open.
void installFormHelp(MainWindow *main)
{
    FormKeys::setHelpHandler([main](int context) {
        if (!main)
            return;
        SetHelpContext(main, context);
        main->showHelp(main);
        SetHelpContext(main, 0);
    });
}
