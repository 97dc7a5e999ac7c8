/*
 * Passes each call of the ProgramEnvironment interface on to the main window, so that code holding
 * only the interface can reach its progress display, menus, panels and child windows. Nothing is
 * cached here: the current user, the network flag and the marked menu items live in MainWindow, so
 * a direct access there and one through this class see the same values. Progress takes two paths:
 * starting and ending go to the progress window, while the three bar methods work on MainWindow's
 * progressBar and do nothing while it is null.
 */
#include "mainwindow/MainWindowEnvironment.h"

#include "mainwindow/MainWindow.h"

#include <QProgressBar>
#include <algorithm>

void MainWindowEnvironment::hint(const QString &text, const QString &title) { m_main->HintMessage(text, title); }
void MainWindowEnvironment::startProcess(const QString &text, int step) { m_main->StartProcess(text, step); }
// MainWindow::EndProcess swallows exceptions, so a caller learns nothing here about a display that
// failed to close.
void MainWindowEnvironment::endProcess(bool success) { m_main->EndProcess(success); }

void MainWindowEnvironment::advanceProgress(int by)
{
    // QProgressBar ignores a value outside its range, so the sum is capped at the maximum: at 95
    // of 100, a step of 10 gives 100, where an uncapped 105 would leave the bar at 95.
    if (QProgressBar *bar = m_main->progressBar)
        bar->setValue(std::min(bar->maximum(), bar->value() + by));
}

void MainWindowEnvironment::setProgress(int value)
{
    // Not capped: a value outside the bar's range is ignored by QProgressBar and the old position
    // stays.
    if (QProgressBar *bar = m_main->progressBar)
        bar->setValue(value);
}

void MainWindowEnvironment::finishProgress()
{
    if (QProgressBar *bar = m_main->progressBar)
        bar->setValue(bar->maximum());
}

int MainWindowEnvironment::currentUser() const { return m_main->CurrentUser; }
// Only stores the number; the user's picture and tab place follow when applyUserValues runs.
void MainWindowEnvironment::setCurrentUser(int user) { m_main->CurrentUser = user; }
bool MainWindowEnvironment::connectionFromNetwork() const { return m_main->DBConnectionIsFromNetwork; }
void MainWindowEnvironment::setConnectionFromNetwork(bool network) { m_main->DBConnectionIsFromNetwork = network; }

// The conversion to QWidget needs the full MainWindow class, hence its header is included above.
QWidget *MainWindowEnvironment::mainWindow() const { return m_main; }
QWidget *MainWindowEnvironment::activeChild() const { return m_main->activeChild(); }
QWidget *MainWindowEnvironment::childWindow(const QString &formName) const { return m_main->childWindow(formName); }
void MainWindowEnvironment::registerChild(QWidget *child) { m_main->registerActiveChild(child); }
NavigableDataset *MainWindowEnvironment::navigatorSource() const { return m_main->navigatorSource(); }
void MainWindowEnvironment::setNavigatorSource(NavigableDataset *dataset) { m_main->setNavigatorSource(dataset); }
QObject *MainWindowEnvironment::longLived(const QString &instance) const { return m_main->longLived(instance); }
QAction *MainWindowEnvironment::action(const QString &name) const { return m_main->action(name); }
// An exact, case-sensitive lookup; a name that was not marked gives false.
bool MainWindowEnvironment::isMenuItemMarked(const QString &item) const { return m_main->isMarked(item); }
void MainWindowEnvironment::markMenuItem(const QString &item, bool marked) { m_main->markMenuItem(item, marked); }
void MainWindowEnvironment::updateRecordActions() { m_main->updateRecordActions(); }
void MainWindowEnvironment::setPanelText(int index, const QString &text) { m_main->setPanelText(index, text); }
void MainWindowEnvironment::setWorkingDatePanel(qint64 date) { m_main->setWorkingDatePanel(date); }
void MainWindowEnvironment::clearPanel(int index) { m_main->clearPanel(index); }

void MainWindowEnvironment::showVoucherWindowAtCurrentRow(QObject *dataset)
{
    m_main->showVoucherWindowAtCurrentRow(dataset);
}

bool MainWindowEnvironment::pickAccount(const QString &mask, int focusLevel, int kcod, int mcod, const QVariant &tcod,
                                        const QVariant &bcod, const QVariant &bcod2, const QVariant &bcod3)
{
    // All eight arguments are handed over, so MainWindow's own defaults for the trailing variants
    // play no part on this path.
    return m_main->pickAccount(mask, focusLevel, kcod, mcod, tcod, bcod, bcod2, bcod3);
}

void MainWindowEnvironment::setAskOnExit(bool ask) { m_main->setAskOnExit(ask); }
void MainWindowEnvironment::setTitleCompany(const QString &companyAndYear) { m_main->setTitleCompany(companyAndYear); }
