/*
 * Gathers what the search must know about the working window, and leads from a found voucher row
 * back to that row. startFromMainWindow reads the navigator's dataset and the active child, asks
 * focusedFieldOf for the field under the focus, and notes whether the focus lies among the voucher
 * rows. jumpToVoucherRow goes the other way: it positions the voucher header and row datasets,
 * then shows the voucher window.
 */
#include "accounts/RecordSearchStart.h"

#include "data/DataModule.h"
#include "data/FieldMapper.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/NavigableDataset.h"
#include "shell/PelGrid.h"

#include <QTableView>

using namespace Qt::StringLiterals;

namespace recordsearch {

QString focusedFieldOf(const QWidget *window)
{
    if (!window)
        return {};
    const QList<FieldMapper *> mappers = window->findChildren<FieldMapper *>();
    // The focused widget may be a part of the bound control (a date box's
    // line edit, a grid's view): walk up to the window.
    for (const QWidget *w = window->focusWidget(); w && w != window; w = w->parentWidget()) {
        if (auto *grid = qobject_cast<const PelGrid *>(w)) {
            const QModelIndex i = grid->view()->currentIndex();
            // The view's index counts rows and columns as shown, so it is mapped to the source
            // model first. A grid without a current cell ends the walk with an empty name.
            return i.isValid() ? grid->fieldOf(grid->proxy()->mapToSource(i).column()) : QString();
        }
        for (const FieldMapper *m : mappers)
            if (const QString field = m->fieldOf(w); !field.isEmpty())
                return field;
    }
    return {};
}

SearchStart startFromMainWindow()
{
    SearchStart s;
    if (!s_Main)
        return s;
    s.navigatorSource = s_Main->navigatorSource();
    s.window = s_Main->activeChild();
    s.focusedField = focusedFieldOf(s.window);
    if (const QWidget *vouchers = s_Main->childWindow(u"H1C"_s)) {
        s.voucherWindowOpen = true;
        const QWidget *rows = vouchers->findChild<PelGrid *>(u"DBGrid1"_s);
        const QWidget *focus = vouchers->focusWidget();
        s.focusInVoucherRows = rows && focus && (focus == rows || rows->isAncestorOf(focus));
    }
    return s;
}

bool jumpToVoucherRow(qint64 code, int srt)
{
    fb::Dataset &headers = DM->sanad_m;
    if (headers.state() != fb::DatasetState::Browse) {
        MainWindow::showMessage(u"سند حسابداري در وضعيت ويرايش است و قابل احضار نيست"_s, MsgErrorIn);
        return false;
    }
    // The header is located first; when it is missing, || skips the row lookup and the message
    // follows directly.
    if (!headers.locate(u"CODE"_s, code) || !DM->sanad_d.locate(QStringList{u"SHOM"_s, u"SRT"_s}, {code, srt})) {
        MainWindow::showMessage(u"سند حسابداري مرتبط پيدا نشد"_s, MsgErrorIn);
        return false;
    }
    if (s_Main)
        s_Main->showVoucherWindowAtCurrentRow(nullptr);
    return true;
}

} // namespace recordsearch
