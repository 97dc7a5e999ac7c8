/*
 * Fills cells of a report's range grid with codes chosen in a picker. pickForCell() decides from
 * the row, and on some rows from the caption in column 0, which picker applies. Account rows go
 * through pickAccount(), which can fill several cells of the column; the others go through
 * pickCode() on a table of the data module and fill only their own cell. A cancelled picker leaves
 * the grid unchanged and gives false.
 */
#include "accounts/RangeGridPickers.h"

#include "accounts/AccountPickerWindow.h"
#include "accounts/SearchPopupWindow.h"
#include "data/DataModule.h"
#include "data/FieldMapper.h"
#include "shell/ProgramEnvironment.h"

#include <QLineEdit>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

QString cellText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *it = grid->item(row, column);
    return it ? it->text().trimmed() : QString();
}

void setCell(QTableWidget *grid, int row, int column, const QString &text)
{
    // A cell never filled has no item yet, so one is created; the table widget takes ownership of
    // it.
    if (QTableWidgetItem *it = grid->item(row, column))
        it->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

// A chosen code as the cell shows it: empty for none or 0.
QString codeText(const QString &code)
{
    const QString t = code.trimmed();
    return t.isEmpty() || t.toLongLong() == 0 ? QString() : t;
}

bool pickAccount(QTableWidget *grid, int row, int column)
{
    // The mask has one 1 for each level wanted, padded with zeros to six: the subsidiary row 3
    // gives level 2 and "110000", the sub-subsidiary row 4 gives level 3 and "111000".
    const int level = row - rangegrid::GeneralRow + 1; // 1 general .. 3 sub-subsidiary
    const QString mask = QString(level, u'1') + QString(6 - level, u'0');
    const QString tcod = level >= 3 ? cellText(grid, rangegrid::SubSubsidiaryRow, column) : QString();
    ProgramEnvironment &program = programEnvironment();
    if (!program.mainWindow())
        return false;
    // The codes already in this column are the starting point. Those of levels below the chosen
    // one are passed as 0 or as an empty value.
    program.pickAccount(mask, level, cellText(grid, rangegrid::GeneralRow, column).toInt(),
                        level >= 2 ? cellText(grid, rangegrid::SubsidiaryRow, column).toInt() : 0,
                        tcod.isEmpty() ? QVariant() : QVariant(tcod.toLongLong()), {}, {}, {});
    AccountPickerWindow *picker = accountPicker();
    if (picker->Q_Select == u"False"_s)
        return false;
    const PickerResult &r = picker->result();
    const QString codes[] = {r.LKoll, r.LMoin, r.LTfsl};
    // The levels above the chosen one are written too, because a subsidiary code has meaning only
    // within its general account. Cells of deeper levels keep their text.
    for (int i = 0; i < level; ++i)
        setCell(grid, rangegrid::GeneralRow + i, column, codeText(codes[i]));
    return true;
}

bool pickCodeAndName(QTableWidget *grid, int row, int column, fb::Dataset &table)
{
    const std::optional<QString> code = rangegrid::pickCode(table, cellText(grid, row, column));
    if (!code)
        return false;
    setCell(grid, row, column, *code);
    return true;
}

} // namespace

namespace rangegrid {

std::optional<QString> pickCode(fb::Dataset &table, const QString &start)
{
    // The popup's inputs are set before exec(), with the third field and the condition cleared so
    // that this picker depends on Code and Name alone.
    SearchPopupWindow *p = searchPopup();
    p->sourceTable = &table;
    p->L_Fld1 = u"Code"_s;
    p->L_Fld2 = u"Name"_s;
    p->L_Fld3.clear();
    p->L_Cond = {};
    p->Tag = 0;
    p->filterEdit->setText(start);
    const int answer = p->exec();
    const QVariant code = p->chosenCode();
    // Accepting without a chosen row counts as cancelling, so a caller that gets a value has a
    // real code to write.
    if (answer != QDialog::Accepted || !code.isValid() || code.isNull())
        return std::nullopt;
    return FieldMapper::plainText(code).trimmed();
}

bool hasPickers(const QWidget *window)
{
    // Matched by object name on the widget itself or any of its parents, so a grid or a cell
    // editor may be passed as well as its window. A null pointer gives false.
    static const QStringList names = {u"H31C"_s, u"H37C"_s, u"H38C"_s};
    for (const QWidget *w = window; w; w = w->parentWidget())
        if (names.contains(w->objectName()))
            return true;
    return false;
}

bool pickForCell(QTableWidget *grid, int row, int column)
{
    // Column 0 holds captions and is refused; data module tables are used further down, so DM must
    // exist.
    if (!grid || !DM || column < 1 || column >= grid->columnCount())
        return false;
    // A cell closed to typing has no picker.
    if (const QTableWidgetItem *it = grid->item(row, column); it && !(it->flags() & Qt::ItemIsEditable))
        return false;
    // Further down some grids keep the voucher-group and detail-kind rows,
    // known there by their captions.
    if (row > DetailKindRow) {
        const QString caption = cellText(grid, row, 0);
        if (caption == u"گروه سند"_s)
            return pickCodeAndName(grid, row, column, DM->GSnd);
        if (caption == u"نوع تفصيلي"_s)
            return pickCodeAndName(grid, row, column, DM->Persontype);
        return false;
    }
    switch (row) {
    case GeneralRow:
    case SubsidiaryRow:
    case SubSubsidiaryRow: return pickAccount(grid, row, column);
    case DetailRow: return pickCodeAndName(grid, row, column, DM->person);
    case VoucherGroupRow: return pickCodeAndName(grid, row, column, DM->GSnd);
    case DetailKindRow:
        // This row does not hold detail kinds in every grid, so its caption must confirm it before
        // the picker opens.
        return cellText(grid, row, 0) == u"نوع تفصيلي"_s && pickCodeAndName(grid, row, column, DM->Persontype);
    default: return false;
    }
}

} // namespace rangegrid
