/*
 * Declares the adapter that puts a MainWindow behind the ProgramEnvironment interface. It holds
 * one pointer and no other state, and every override is carried out by that window, which in turn
 * owns the adapter through its m_environment member.
 */
#pragma once
#include "shell/ProgramEnvironment.h"

class MainWindow;

// The program's environment while its main window exists: hints, progress,
// status panels, menus and child windows are the main window's.
class MainWindowEnvironment : public ProgramEnvironment
{
public:
    // The window must not be null, because the overrides use the pointer without testing it.
    explicit MainWindowEnvironment(MainWindow *main) : m_main(main) {}

    void hint(const QString &text, const QString &title) override;
    void startProcess(const QString &text, int step) override;
    void endProcess(bool success) override;
    void advanceProgress(int by) override;
    void setProgress(int value) override;
    void finishProgress() override;

    int currentUser() const override;
    void setCurrentUser(int user) override;
    bool connectionFromNetwork() const override;
    void setConnectionFromNetwork(bool network) override;

    // The const here covers only the adapter: the widget handed out can still be changed.
    QWidget *mainWindow() const override;
    QWidget *activeChild() const override;
    QWidget *childWindow(const QString &formName) const override;
    void registerChild(QWidget *child) override;
    NavigableDataset *navigatorSource() const override;
    void setNavigatorSource(NavigableDataset *dataset) override;
    QObject *longLived(const QString &instance) const override;
    QAction *action(const QString &name) const override;
    bool isMenuItemMarked(const QString &item) const override;
    void markMenuItem(const QString &item, bool marked) override;
    void updateRecordActions() override;
    void setPanelText(int index, const QString &text) override;
    void setWorkingDatePanel(qint64 date) override;
    void clearPanel(int index) override;
    void showVoucherWindowAtCurrentRow(QObject *dataset) override;
    bool pickAccount(const QString &mask, int focusLevel, int kcod, int mcod, const QVariant &tcod,
                     const QVariant &bcod, const QVariant &bcod2, const QVariant &bcod3) override;
    void setAskOnExit(bool ask) override;
    void setTitleCompany(const QString &companyAndYear) override;

private:
    // Not owned. The window holds this object in a unique_ptr, so deleting the window from here
    // would destroy it twice.
    MainWindow *m_main;
};
