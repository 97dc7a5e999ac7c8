/*
 * Connects the windows' commands to the grid helpers: the sender is narrowed to a PelGrid, the
 * helper does the work, and a reported failure becomes a message. Saving takes two steps, with
 * saveSelectedCells() asking for a name and kind and saveSelectionAs() completing the name and
 * exporting, so the second can run without a dialog. addEditSubmenu() stands apart: it touches no
 * grid and hands the chosen command to its caller's callback.
 */
#include "shell/GridCommands.h"

#include <QAction>
#include <QMenu>

#include "shell/GridHelpers.h"
#include "shell/ProgramEnvironment.h"
#include "shell/MessageDialog.h"
#include "shell/SilentAbort.h"

#include <QDir>
#include <QFileDialog>

namespace gridcommands {

namespace {

// Gives null for a null sender as well as for another class, so one test in each command covers
// both.
PelGrid *gridOf(QObject *sender) { return qobject_cast<PelGrid *>(sender); }

void refuseInactive()
{
    programEnvironment().message(gridhelpers::inactiveTableMessage(), MsgErrorIn);
    Abort();
}

} // namespace

void SortClientDataset(QObject *sender, const QString &fixedFirstField)
{
    // The sort itself runs inside the condition, and only for a real grid; a false result from it
    // is what leads to the refusal.
    if (PelGrid *g = gridOf(sender); g && !gridhelpers::sortClientDataset(g, fixedFirstField))
        refuseInactive();
}

void sortByMarkers(QObject *sender, const QString &fixedFirstField)
{
    if (PelGrid *g = gridOf(sender); g && !gridhelpers::sortByMarkers(g, fixedFirstField))
        refuseInactive();
}

void SortVirtualTable(QObject *sender)
{
    if (PelGrid *g = gridOf(sender))
        gridhelpers::sortVirtualTable(g);
}

void applyFilterRow(QObject *sender)
{
    PelGrid *g = gridOf(sender);
    if (!g)
        return;
    const GridFilter f = gridhelpers::applyFilter(g);
    // The failing field is mapped back to its column so that the message carries the title the
    // user sees above the cell.
    if (!f.error.isEmpty())
        programEnvironment().message(f.error, MsgErrorIn, g->titleOf(g->columnOfField(f.errorField)));
}

void cutSelectedCells(QObject *sender)
{
    if (PelGrid *g = gridOf(sender))
        gridhelpers::cutSelection(g);
}

void copySelectedCells(QObject *sender)
{
    if (PelGrid *g = gridOf(sender))
        gridhelpers::copySelection(g);
}

void pasteCells(QObject *sender)
{
    if (PelGrid *g = gridOf(sender))
        gridhelpers::pasteClipboard(g);
}

void deleteSelectedCells(QObject *sender)
{
    if (PelGrid *g = gridOf(sender))
        gridhelpers::deleteSelection(g);
}

void selectAllCells(QObject *sender)
{
    if (PelGrid *g = gridOf(sender))
        gridhelpers::selectAll(g);
}

QString saveSelectionAs(PelGrid *grid, const QString &chosenName, int kindIndex)
{
    // Bad arguments return empty without a message, including the index -1 that
    // saveSelectedCells() passes when the dialog's filter is not in its list. A failed export also
    // returns empty, but after its error is shown.
    const auto &kinds = tableexport::kinds();
    if (!grid || kindIndex < 0 || kindIndex >= kinds.size() || chosenName.isEmpty())
        return {};
    const QString path = tableexport::withExtension(chosenName, kinds[kindIndex].extension);
    QString error;
    if (!gridhelpers::exportSelection(grid, path, kinds[kindIndex].kind, &error)) {
        programEnvironment().message(error, MsgPlainError);
        return {};
    }
    return path;
}

void saveSelectedCells(QObject *sender)
{
    PelGrid *g = gridOf(sender);
    if (!g)
        return;
    // Filled in the order of kinds(), because the position of the chosen filter is later used as
    // the index into kinds(). Captions must differ, since indexOf takes the first match.
    QStringList filters;
    for (const ExportKindInfo &k : tableexport::kinds())
        filters << k.caption;
    QFileDialog dialog(g->window(), QString(), QDir::homePath());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    dialog.selectFile(QStringLiteral("file1"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    saveSelectionAs(g, dialog.selectedFiles().first(), int(filters.indexOf(dialog.selectedNameFilter())));
}

// The popup owns the submenu, and the submenu owns its actions. Each action keeps its own copy of
// `run`, so whatever `run` refers to must live as long as the menu does.
QMenu *addEditSubmenu(QMenu *popup, const QString &objectName, std::function<void(EditCommand)> run)
{
    QMenu *edit = popup->addMenu(QStringLiteral("ويرايش"));
    edit->setObjectName(objectName);
    const struct {
        const char *name;
        QString caption;
        EditCommand command;
    } items[] = {
        {"ppmCut1", QStringLiteral("Cu&t          ذخيره و حذف متن انتخاب شده"), EditCommand::Cut},
        {"ppmCopy1", QStringLiteral("&Copy        ذخيره متن انتخاب شده"), EditCommand::Copy},
        {"ppmPaste1", QStringLiteral("&Paste       چسباندن متن انتخاب شده"), EditCommand::Paste},
        {"ppmDelete1", QStringLiteral("&Delete      حذف متن انتخاب شده"), EditCommand::Delete},
        {"ppmSelectAll1", QStringLiteral("Se&lect All   انتخاب همه متن"), EditCommand::SelectAll},
        {"ppmSaveSelection1", QStringLiteral("Save selection as ...   ذخيره متن انتخاب شده در فايل"),
         EditCommand::SaveSelection},
    };
    for (const auto &item : items) {
        if (item.command == EditCommand::SaveSelection)
            edit->addSeparator();
        QAction *a = edit->addAction(item.caption);
        a->setObjectName(QLatin1String(item.name));
        // The command is captured by value because `items` is gone once this function returns.
        QObject::connect(a, &QAction::triggered, edit, [run, command = item.command] { run(command); });
    }
    return edit;
}

} // namespace gridcommands
