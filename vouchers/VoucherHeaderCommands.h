#pragma once
// The commands on the voucher as a whole in the voucher window: the header
// popup's confirm and back to draft, kind and state conversions, copy as a new
// voucher, row sorts, totals recomputed, merge and move, the standard views of
// the voucher (Sanad_Std) and, in the row popup, the balance notice. Attached
// to a voucher window once; the items are added to its popups.
#include "vouchers/VoucherStandardView.h"

#include <QObject>
#include <QPointer>
#include <vector>

class QAction;
class PelGrid;
class QStandardItemModel;
class DataModule;
class VoucherWindow;

class VoucherHeaderCommands : public QObject {
    Q_OBJECT
public:
    explicit VoucherHeaderCommands(VoucherWindow &window);
    ~VoucherHeaderCommands() override;

    // The commands of the window (nullptr when none is attached).
    static VoucherHeaderCommands *of(const VoucherWindow &window);

    // Enabled items, recomputed at every popup; false: the menu does not open.
    bool updateMenu();

    void confirmVoucher();   // confirm
    void returnToDraft();  // back to draft
    void copyAsNewVoucher();      // copy as a new voucher
    void sortRowsByAccounts();      // sort rows by accounts
    void sortRowsByAmount();  // sort rows by amount and accounts
    void makeOpeningVoucher();      // to opening voucher
    void makeClosingVoucher();      // to closing voucher
    void makeOrdinaryVoucher();      // to ordinary voucher
    void makeTemporary();      // to temporary
    void recomputeTotals();      // recompute totals
    void mergeVouchers();      // merge
    void swapVouchers();      // move (swap)
    void showStandardViewBySubSubsidiary();      // standard view, sub-subsidiary level
    void showStandardViewByGeneral();      // standard view, general level
    void backToRowGrid();      // back to the row grid
    void showBalanceNotice();      // balance notice of the row's account

    QAction *confirmAction, *toDraftAction, *rowGridViewAction, *standardViewGeneralAction,
            *standardViewSubSubsidiaryAction, *copyAsNewAction, *mergeAction, *swapVouchersAction,
            *sortByAccountsAction, *sortByAmountAction, *toOpeningAction, *toClosingAction, *toOrdinaryAction,
            *toTemporaryAction, *recomputeTotalsAction, *balanceNoticeAction;
    PelGrid *standardViewGrid; // the standard view (DBGrid2), with its footer sums
    QStandardItemModel *standardViewModel;
    bool viewShown() const;
    const std::vector<VoucherStandardLine> &viewLines() const { return m_lines; }
    VoucherStandardView::Level viewLevel() const { return m_level; }
    // The print button: the shown standard view, or the voucher's rows.
    void print();

private:
    void showView(VoucherStandardView::Level level);
    void rebuildView();
    void convertKind(const QString &kind, const QString &question);
    bool headerEditing() const;
    int currentCode() const;

    VoucherWindow &m_window;
    std::vector<VoucherStandardLine> m_lines;
    VoucherStandardView::Level m_level = VoucherStandardView::Level::SubSubsidiary;
    QPointer<DataModule> m_dm; // the data module observed
    int m_observer = -1;
    int m_viewCode = 0;
    bool m_viewShown = false;
};
