#include "accounts/WindowCommands.h"

#include "shell/PelGrid.h"

#include <QHeaderView>

void setupListGrid(PelGrid *grid)
{
    QTableView *v = grid->view();
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->horizontalHeader()->setStretchLastSection(true);
    v->verticalHeader()->hide();
}
