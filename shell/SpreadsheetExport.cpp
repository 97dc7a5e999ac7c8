#include "shell/SpreadsheetExport.h"

#include "shell/GridHelpers.h"
#include "shell/PelGrid.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTableView>

namespace spreadsheetexport {

PelGrid *gridOf(QWidget *window)
{
    if (!window)
        return nullptr;
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto *g = qobject_cast<PelGrid *>(w); g && window->isAncestorOf(g))
            return g;
        if (w == window)
            break;
    }
    for (PelGrid *g : window->findChildren<PelGrid *>())
        if (g->isVisibleTo(window))
            return g;
    return nullptr;
}

ExportTable tableOfGrid(const PelGrid *grid)
{
    QList<int> rows;
    for (int r = 0; r < grid->proxy()->rowCount(); ++r)
        rows << r;
    ExportTable t = gridhelpers::tableOf(grid, rows);
    static const QRegularExpression plainNumber(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    for (int r = 0; r < t.values.size(); ++r)
        for (int c = 0; c < t.values[r].size(); ++c) {
            QVariant &v = t.values[r][c];
            // A value of the data layer's own type (an exact decimal) shows as plain digits.
            if (v.isValid() && v.typeId() >= QMetaType::User && plainNumber.match(t.texts[r][c]).hasMatch())
                v = t.texts[r][c].toDouble();
        }
    return t;
}

bool exportGrid(const PelGrid *grid, const QString &path, QString *error)
{
    return tableexport::writeXlsx(path, tableOfGrid(grid), QString(), error);
}

} // namespace spreadsheetexport
