// The voucher window's row grid driven by the keyboard: Enter walks the
// cells right to left and appends a row after the last one, Down on the last
// row appends (unless the row has no account, the grid is read-only or the
// header is not being edited), typing into an empty grid starts row 1, the
// grid's current row is the row table's current row, and the commands that
// bring an account from the chart tree or copy from the row above.
#include "vouchers/VoucherWindow.h"

#include "data/DataModule.h"
#include "shell/FormKeys.h"
#include "mainwindow/MainWindow.h"
#include "shell/PelGrid.h"
#include "shell/SilentAbort.h"
#include "vouchers/VoucherRowModel.h"
#include "vouchers/VoucherWindowGuard.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;
using voucherwindow::guarded;

namespace {

// A key that types into a cell (and so starts the first row of an empty grid).
bool typesText(const QKeyEvent *k)
{
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString t = k->text();
    return !t.isEmpty() && t.at(0).isPrint();
}

} // namespace

bool VoucherWindow::appendRowByKeys()
{
    if (m_rowModel->isReadOnly() || !headerEditing() || !rowEditAllowed())
        return false;
    if (!guarded([] { DM->sanad_d.append(); }))
        return false;
    selectField(u"KCOD"_s);
    return true;
}

void VoucherWindow::commitOpenCell()
{
    QTableView *v = rowsGrid->view();
    QWidget *f = QApplication::focusWidget();
    // The editor gives its text to the row when the grid takes the focus back.
    if (f && f != v && v->viewport()->isAncestorOf(f))
        v->setFocus(Qt::OtherFocusReason);
}

std::optional<TypedCell> VoucherWindow::typedCell() const
{
    const QTableView *v = rowsGrid->view();
    const QModelIndex at = v->currentIndex();
    // The open editor of the current cell (the view gives it as the cell's widget).
    const auto *box = at.isValid() ? qobject_cast<const QLineEdit *>(v->indexWidget(at)) : nullptr;
    if (!box)
        return std::nullopt;
    const QModelIndex source = rowsGrid->proxy()->mapToSource(at);
    return TypedCell{source.row(), rowsGrid->fieldOf(source.column()), box->text()};
}

bool VoucherWindow::rowGridKey(QKeyEvent *k)
{
    QTableView *v = rowsGrid->view();
    const bool moves = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Up
                       || k->key() == Qt::Key_Down || k->key() == Qt::Key_Insert;
    if (moves)
        commitOpenCell();
    fb::Dataset &d = DM->sanad_d;
    const int key = k->key();
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    const int rows = v->model() ? v->model()->rowCount() : 0;
    const int row = v->currentIndex().isValid() ? v->currentIndex().row() : 0;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;

    if (enter && !(mods & Qt::ControlModifier)) {
        // The next cell; after the last one a new row. A read-only grid has
        // no cell to go to: nothing happens.
        if (rows == 0) {
            appendRowByKeys();
            return true;
        }
        FormKeys::advanceGridOnEnter(v, k, [this] { return appendRowByKeys(); });
        return true;
    }
    if (key == Qt::Key_Up && mods == Qt::NoModifier && row <= 0) {
        FormKeys::focusNext(this, false);
        return true;
    }
    if (key == Qt::Key_Down && mods == Qt::NoModifier && row >= rows - 1) {
        const bool noAccount = rows == 0 || d.isEmpty() || d.asInt(u"KCOD"_s) == 0;
        if (noAccount || m_rowModel->isReadOnly() || !headerEditing()) {
            FormKeys::focusNext(this, true);
            return true;
        }
        appendRowByKeys();
        return true;
    }
    if (key == Qt::Key_Insert && mods == Qt::NoModifier) {
        if (rows == 0)
            appendRowByKeys();
        else
            guarded([this] { insertRowHere(); });
        return true;
    }
    // The first key typed into an empty grid starts row 1; the view then
    // opens its general account cell with that key.
    if (rows == 0 && typesText(k))
        return !appendRowByKeys();
    return false;
}

void VoucherWindow::followCurrentRow()
{
    QTableView *v = rowsGrid->view();
    connect(v->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &now) {
        if (m_followingRow || !now.isValid())
            return;
        fb::Dataset &d = DM->sanad_d;
        const int row = rowsGrid->proxy()->mapToSource(now).row();
        if (!d.isOpen() || row == d.recNo() || row >= d.recordCount())
            return;
        m_followingRow = true;
        // Leaving a row posts it; a row the rules refuse keeps the cursor.
        guarded([&d, row] { d.moveTo(row); });
        m_followingRow = false;
        // The post may have read the rows again (the grid lost its cell).
        const int column = now.column();
        QTimer::singleShot(0, this, [this, column] { showCurrentRowInGrid(column); });
    });
}

void VoucherWindow::showCurrentRowInGrid(int column)
{
    fb::Dataset &d = DM->sanad_d;
    QTableView *v = rowsGrid->view();
    if (m_followingRow || !d.isOpen() || d.recNo() < 0 || d.recNo() >= m_rowModel->rowCount())
        return;
    const QModelIndex cur = v->currentIndex();
    if (cur.isValid() && rowsGrid->proxy()->mapToSource(cur).row() == d.recNo())
        return;
    if (cur.isValid())
        column = rowsGrid->proxy()->mapToSource(cur).column();
    else if (column < 0)
        column = std::max(0, rowsGrid->columnOfField(u"KCOD"_s));
    m_followingRow = true;
    // The current cell only: the rows the user selected stay selected.
    v->selectionModel()->setCurrentIndex(rowsGrid->proxy()->mapFromSource(m_rowModel->index(d.recNo(), column)),
                                         QItemSelectionModel::NoUpdate);
    m_followingRow = false;
}

void VoucherWindow::takeKeyboardInFirstEmptyRow()
{
    const int account = rowsGrid->columnOfField(u"KCOD"_s);
    int empty = -1;
    for (int r = 0; account >= 0 && r < m_rowModel->rowCount() && empty < 0; ++r)
        if (m_rowModel->index(r, account).data().toString().trimmed().isEmpty())
            empty = r;
    // With every row on an account the last one is current: Down (or Enter
    // through its cells) opens the new row, as anywhere in the grid.
    const int row = empty >= 0 ? empty : m_rowModel->rowCount() - 1;
    if (account >= 0 && row >= 0)
        rowsGrid->view()->setCurrentIndex(rowsGrid->proxy()->mapFromSource(m_rowModel->index(row, account)));
    focusRowGridLater();
}

void VoucherWindow::enterRowsAtFirstAccount()
{
    fb::Dataset &d = DM->sanad_d;
    const int account = rowsGrid->columnOfField(u"KCOD"_s);
    if (!d.isOpen() || d.isEmpty() || account < 0)
        return;
    // An edit resumed with changes pending (after a refused save) keeps the
    // row and cell the refusal pointed at.
    if (d.hasPendingUpdates() || DM->sanad_m.hasPendingUpdates() || d.state() != fb::DatasetState::Browse)
        return;
    guarded([&d] { d.first(); });
    if (d.recNo() != 0)
        return;
    m_followingRow = true;
    rowsGrid->view()->setCurrentIndex(rowsGrid->proxy()->mapFromSource(m_rowModel->index(0, account)));
    m_followingRow = false;
}

void VoucherWindow::focusRowGridLater()
{
    QTimer::singleShot(0, this, [this] {
        if (!isVisible())
            return;
        if (s_Main)
            if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
                s_Main->MdiArea->setActiveSubWindow(frame);
        pages->setCurrentWidget(editPage);
        window()->activateWindow();
        rowsGrid->view()->setFocus(Qt::OtherFocusReason);
    });
}

void VoucherWindow::copyFromRowAbove()
{
    if (!rowEditAllowed())
        Abort();
    m_rows->copyFromRowAbove(selectedField());
    advanceColumn();
}

void VoucherWindow::pickAccountFromChartTree()
{
    if (!rowEditAllowed())
        Abort();
    m_rows->editRow();
    if (s_Main)
        s_Main->openChartWindow(this);
}
