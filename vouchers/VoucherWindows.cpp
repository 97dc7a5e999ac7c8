#include "vouchers/VoucherWindows.h"

#include "data/DataModule.h"
#include "data/session/DatasetNavigable.h"
#include "data/voucher/VoucherRules.h"
#include "mainwindow/MainWindow.h"
#include "shell/NavigatorSources.h"
#include "shell/ProgramValues.h"
#include "shell/ShellHooks.h"
#include "shell/SilentAbort.h"
#include "shell/WindowFactories.h"
#include "vouchers/UnsavedVoucher.h"
#include "vouchers/VoucherWindow.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The voucher menu: the voucher last shown, the first one when it is gone, the
// last one on the first opening.
void positionForMenu()
{
    if (!DM || !DM->sanad_m.isOpen())
        return;
    fb::Dataset &m = DM->sanad_m;
    if (m.state() != fb::DatasetState::Browse || (!m.isEmpty() && m.asInt(u"CODE"_s) == LastSanadCode))
        return;
    try {
        if (LastSanadCode == 0)
            m.last();
        else if (!m.locate(u"CODE"_s, LastSanadCode))
            m.first();
    } catch (const SilentAbort &) {
    }
}

} // namespace

void RegisterVoucherWindows()
{
    WindowFactories::add(u"H1C"_s, [](QWidget *parent) -> QObject * { return DM ? new VoucherWindow(parent) : nullptr; });
    NavigatorSources::add(u"H1C"_s, [](QWidget *child) -> NavigableDataset * {
        auto *w = qobject_cast<VoucherWindow *>(child);
        return w ? w->navigatorDataset() : nullptr;
    });
    shellHooks().positionVoucherForMenu = positionForMenu;
    if (!DM)
        return;
    shellHooks().keepUnsavedWork = [] {
        if (!DM)
            return;
        // The cell being typed into goes with its row (its text is the row's
        // only once the cell is left).
        auto *w = s_Main ? qobject_cast<VoucherWindow *>(s_Main->childWindow(u"H1C"_s)) : nullptr;
        KeepUnsavedVoucher(*DM, w ? w->typedCell() : std::nullopt);
    };
    // The data module asks about a recovery file when no voucher window is
    // open; the restore runs in the window once the edit has started.
    voucher::InstallVoucherRules(*DM).env.restoreRows = [](int code) {
        if (!s_Main)
            return;
        s_Main->openVoucherWindow(nullptr);
        auto *w = qobject_cast<VoucherWindow *>(s_Main->childWindow(u"H1C"_s));
        if (!w || !w->isVisible())
            return;
        w->markRecoveryOffered(code);
        QTimer::singleShot(0, w, [w, code] {
            try {
                w->offerRecovery(code);
            } catch (const SilentAbort &) {
            }
        });
    };
}
