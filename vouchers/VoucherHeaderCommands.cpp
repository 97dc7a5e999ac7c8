/*
 * Adds voucher commands to a voucher window's popup menus, and a read-only standard view that
 * takes the place of its row grid. Triggered actions go through RunVoucherToolCommand to a method
 * here, which works on the data module's current header and rows directly, through the voucher
 * rules or through a dialog. updateMenu sets what is enabled whenever the header menu is about to
 * open. Showing, rebuilding and printing the view share m_level, m_viewCode and m_lines; a dataset
 * observer rebuilds the view when another voucher becomes current and drops it when editing
 * starts.
 */
#include "vouchers/VoucherToolCommand.h"
#include "vouchers/VoucherHeaderCommands.h"
#include "printing/VoucherPrint.h"
#include "vouchers/VoucherViewPrint.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/voucher/AmountField.h"
#include "data/voucher/VoucherRules.h"
#include "data/voucher/VoucherTexts.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/PersianDate.h"
#include "shell/Rights.h"
#include "shell/SilentAbort.h"
#include "vouchers/VoucherConfirmation.h"
#include "vouchers/VoucherMergeDialog.h"
#include "vouchers/VoucherSwap.h"
#include "vouchers/VoucherWindow.h"

#include <QAction>
#include <QBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QStandardItemModel>

using namespace Qt::StringLiterals;
namespace texts = voucher::texts;

namespace {

// Lets of() find the commands of a window. The constructor adds the entry and the destructor
// removes it, so a later window at the same address does not meet a stale one.
QHash<const VoucherWindow *, QPointer<VoucherHeaderCommands>> &attached()
{
    static QHash<const VoucherWindow *, QPointer<VoucherHeaderCommands>> map;
    return map;
}

// Goes through InstallVoucherRules on each use and dereferences DM, so the data module must exist
// before a command runs.
voucher::VoucherRules &rules()
{
    return voucher::InstallVoucherRules(*DM);
}

fb::Dataset &header()
{
    return DM->sanad_m;
}

// Gives an amount in the text form that copyAsNewVoucher passes to setDebitText and setCreditText;
// a value that is no number becomes zero.
QString amountText(const QVariant &v)
{
    return voucher::amountOf(fb::toDecimal(v).value_or(fb::Decimal())).toEditText();
}

const QString kKindRight = u"نبديل سند با داشتن مجوز مديريت  در اسناد حسابداري امكانپذير است"_s;

// The order is shared by ViewFields, the model's columns and the cell list in rebuildView, so a
// new column has to go in at the same place in all of them. ViewColumns is the count and must stay
// last.
enum ViewColumn { Radf, Kcod, Mcod, Tcod, Bcod, Hnam, Jozt, Jozm, Bedh, Best, Pcod, PDat, Vale, Tafsil, PersonName, ViewColumns };

// The view table's fields (the grid's column names) and titles, in the grid's order.
const std::pair<const char *, const char16_t *> ViewFields[ViewColumns] = {
    {"Radf", u"رديف"},          {"kcod", u"كل"},           {"mcod", u"معين"},       {"tcod", u"جزء"},
    {"bcod", u"تفصيلي"},        {"hnam", u"شرح"},          {"jozt", u"رقم جزء"},    {"jozm", u"رقم معين"},
    {"bedh", u"بدهكار"},        {"best", u"بستانكار"},     {"pcod", u"کد پيگيري"},  {"PDat", u"تاريخ پيگيري"},
    {"vale", u"مقدار"},         {"Tafsil", u"كدتفصيلي"},   {"Person_Name", u"نام تفصيلي"}};

const QString ViewSumFormat = u"###,###,###,###,###"_s;

} // namespace

// Null for a window that has no commands attached.
VoucherHeaderCommands *VoucherHeaderCommands::of(const VoucherWindow &window)
{
    return attached().value(&window);
}

// Builds the header menu, then the balance item, then the hidden view, and registers the observer
// last because it works on the view's grid and model.
VoucherHeaderCommands::VoucherHeaderCommands(VoucherWindow &window) : QObject(&window), m_window(window)
{
    attached().insert(&window, this);
    QMenu *headerMenu = window.headerMenu;
    // The item that was first before anything is added serves as the anchor: new actions go in
    // front of it, so they appear in the order of the calls below, above the window's own items.
    // In an empty menu the anchor is null and insertAction appends.
    QAction *first = headerMenu->actions().isEmpty() ? nullptr : headerMenu->actions().front();
    auto add = [&](const char *name, const QString &text, void (VoucherHeaderCommands::*slot)(), const QKeySequence &key = {}) {
        auto *a = new QAction(text, headerMenu);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        if (!key.isEmpty()) {
            // The key works in the window as well as in the open popup.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            a->setShortcutVisibleInContextMenu(true);
            window.addAction(a);
        }
        headerMenu->insertAction(first, a);
        connect(a, &QAction::triggered, this, [this, slot] { RunVoucherToolCommand([this, slot] { (this->*slot)(); }); });
        return a;
    };
    confirmAction = add("NTaeed", u"تائيد سند"_s, &VoucherHeaderCommands::confirmVoucher);
    toDraftAction = add("NTanzim", u"بازگرداني سند به مرحلة تنظيم"_s, &VoucherHeaderCommands::returnToDraft);
    headerMenu->insertSeparator(first);
    rowGridViewAction = add("N19", u"مشاهده سند به فرم خلاصه"_s, &VoucherHeaderCommands::backToRowGrid);
    standardViewGeneralAction = add("N62", u"مشاهده فرم استاندارد در سطح کل"_s, &VoucherHeaderCommands::showStandardViewByGeneral);
    standardViewSubSubsidiaryAction = add("N13", u"مشاهدة فرم استاندارد در سطح جزء معين"_s, &VoucherHeaderCommands::showStandardViewBySubSubsidiary);
    headerMenu->insertSeparator(first);
    copyAsNewAction = add("N35", u"كپي سند و ايجاد سند جديد"_s, &VoucherHeaderCommands::copyAsNewVoucher);
    mergeAction = add("N14", u"ادغام سند"_s, &VoucherHeaderCommands::mergeVouchers, QKeySequence(Qt::CTRL | Qt::Key_F11));
    swapVouchersAction = add("N15", u"جابجائي سند"_s, &VoucherHeaderCommands::swapVouchers);
    headerMenu->insertSeparator(first);
    // The recovery item recoveryAction is the window's own (first of the popup until now).
    QAction *afterRecovery = nullptr;
    // The list is read again because the inserts above have shifted the positions. The anchor
    // moves to the item behind recoveryAction, so the sorting and conversion items land after it;
    // if that action is last or absent, the null anchor sends them to the end.
    const QList<QAction *> own = headerMenu->actions();
    const int recovery = own.indexOf(window.recoveryAction);
    if (recovery >= 0 && recovery + 1 < own.size())
        afterRecovery = own.at(recovery + 1);
    first = afterRecovery;
    headerMenu->insertSeparator(first);
    sortByAccountsAction = add("N34", u"مرتب سازي اقلام سند(بدهكار/بستانكار - كدينگ)"_s, &VoucherHeaderCommands::sortRowsByAccounts);
    sortByAmountAction = add("N44sort", u"مرتب سازي اقلام سند(بدهكار/بستانكار - مبلغ - كدينگ)"_s, &VoucherHeaderCommands::sortRowsByAmount);
    headerMenu->insertSeparator(first);
    toOpeningAction = add("N45", u"تبديل سند معمولي به سند افتتاحيه"_s, &VoucherHeaderCommands::makeOpeningVoucher);
    toClosingAction = add("N46", u"تبديل سند معمولي به سند اختتاميه"_s, &VoucherHeaderCommands::makeClosingVoucher);
    toOrdinaryAction = add("N47", u"تبديل به سند معمولي"_s, &VoucherHeaderCommands::makeOrdinaryVoucher);
    toTemporaryAction = add("N48", u"تبديل سند جاري به سند موقت"_s, &VoucherHeaderCommands::makeTemporary);
    headerMenu->insertSeparator(first);
    // Added at the end rather than before the anchor, so the recomputation sits below everything
    // now in the menu.
    headerMenu->addSeparator();
    recomputeTotalsAction = new QAction(u"محاسبة مجدد جمع سند"_s, headerMenu);
    recomputeTotalsAction->setObjectName(u"N29"_s);
    headerMenu->addAction(recomputeTotalsAction);
    connect(recomputeTotalsAction, &QAction::triggered, this, [this] { RunVoucherToolCommand([this] { recomputeTotals(); }); });
    // aboutToShow is emitted before the popup is visible, when closing it would come too early.
    // The queued call closes it once control is back in the event loop.
    connect(headerMenu, &QMenu::aboutToShow, this, [this, headerMenu] {
        if (!updateMenu())
            QMetaObject::invokeMethod(headerMenu, &QMenu::close, Qt::QueuedConnection);
    });

    // The balance notice of the row popup (F5).
    balanceNoticeAction = new QAction(u"اعلام مانده حساب"_s, window.rowMenu);
    balanceNoticeAction->setShortcut(QKeySequence(Qt::Key_F5));
    balanceNoticeAction->setObjectName(u"N38"_s);
    balanceNoticeAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    balanceNoticeAction->setShortcutVisibleInContextMenu(true);
    // Before the ledger item: the two commands that look beyond the voucher.
    window.rowMenu->insertAction(window.rowMenu->findChild<QAction *>(u"N40"_s), balanceNoticeAction);
    // The popup entry alone is not enough for F5: the window must own the action too, so that the
    // key works while the popup is closed.
    window.addAction(balanceNoticeAction);
    connect(balanceNoticeAction, &QAction::triggered, this, [this] { RunVoucherToolCommand([this] { showBalanceNotice(); }); });

    // The standard view shows in place of the row grid.
    standardViewModel = new QStandardItemModel(0, ViewColumns, this);
    // The user role carries the field name beside the visible title; rebuildView addresses the
    // footers by these names, such as jozt.
    for (int c = 0; c < ViewColumns; ++c) {
        standardViewModel->setHeaderData(c, Qt::Horizontal, QString::fromUtf16(ViewFields[c].second));
        standardViewModel->setHeaderData(c, Qt::Horizontal, QLatin1String(ViewFields[c].first), Qt::UserRole);
    }
    standardViewGrid = new PelGrid(window.rowsGrid->parentWidget());
    standardViewGrid->setObjectName(u"DBGrid2"_s);
    standardViewGrid->setModel(standardViewModel);
    standardViewGrid->setFooterVisible(true);
    standardViewGrid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    standardViewGrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    standardViewGrid->view()->horizontalHeader()->setSectionResizeMode(Hnam, QHeaderView::Stretch);
    standardViewGrid->hide();
    // Placed directly after the row grid in the layout. One of the two is hidden while the other
    // shows, so the view fills the row grid's place.
    if (auto *box = qobject_cast<QBoxLayout *>(window.rowsGrid->parentWidget()->layout())) {
        const int at = box->indexOf(window.rowsGrid);
        if (at >= 0)
            box->insertWidget(at + 1, standardViewGrid, 1);
        else
            box->addWidget(standardViewGrid, 1);
    }
    m_dm = DM;
    // Editing is tested before a change of voucher because rows are edited in the row grid. Plain
    // state changes do not rebuild, and comparing codes saves reading the same voucher again: with
    // m_viewCode 12, a notice while 12 is still current does nothing, and one after moving to 15
    // rebuilds.
    m_observer = DM->sanad_m.addObserver([this](const fb::DatasetChange &c) {
        if (!viewShown())
            return;
        if (headerEditing())
            backToRowGrid(); // entering edit shows the row grid again
        else if (c.kind != fb::DatasetChange::StateChanged && currentCode() != m_viewCode)
            RunVoucherToolCommand([this] { rebuildView(); });
    });
}

// Undoes both registrations of the constructor; the observer's lambda holds `this` and must not
// outlive it. m_window serves just as the map key here: when the window deletes its children it is
// already partly destroyed, so its members must not be used.
VoucherHeaderCommands::~VoucherHeaderCommands()
{
    attached().remove(&m_window);
    if (m_dm && m_observer >= 0)
        m_dm->sanad_m.removeObserver(m_observer);
}

bool VoucherHeaderCommands::headerEditing() const
{
    const auto s = header().state();
    return s == fb::DatasetState::Edit || s == fb::DatasetState::Insert;
}

// 0 stands for no voucher, that is, a closed or empty header; updateMenu, copyAsNewVoucher and
// mergeVouchers stop on it.
int VoucherHeaderCommands::currentCode() const
{
    return header().isOpen() && !header().isEmpty() ? int(header().asInt(u"CODE"_s)) : 0;
}

bool VoucherHeaderCommands::viewShown() const
{
    return m_viewShown;
}

bool VoucherHeaderCommands::updateMenu()
{
    // The false result makes the aboutToShow handler close the popup again.
    if (currentCode() <= 0)
        return false;
    const QString state = header().asString(u"ATTR"_s).trimmed();
    const bool browsing = header().state() == fb::DatasetState::Browse;
    toTemporaryAction->setEnabled(state == texts::stateDraft());
    // These four start disabled and are turned on by right and state, so a state not named below,
    // such as final, leaves them off. With CanRight6, a draft offers confirming, and sorting while
    // browsing; a temporary voucher offers sorting alone; a confirmed one offers the return to
    // draft alone.
    sortByAccountsAction->setEnabled(false);
    sortByAmountAction->setEnabled(false);
    toDraftAction->setEnabled(false);
    confirmAction->setEnabled(false);
    if (CanRight6) {
        if (state == texts::stateDraft() || state == texts::stateTemporary()) {
            confirmAction->setEnabled(state == texts::stateDraft());
            sortByAccountsAction->setEnabled(browsing);
            sortByAmountAction->setEnabled(browsing);
        } else if (state == texts::stateConfirmed()) {
            toDraftAction->setEnabled(true);
        }
    }
    // With the view shown, the item of the level on display is off and the other level and the way
    // back are on. From the row grid, both levels need the browse state, since the observer drops
    // the view during an edit.
    if (viewShown()) {
        const bool detailed = m_level == VoucherStandardView::Level::SubSubsidiary;
        standardViewSubSubsidiaryAction->setEnabled(!detailed);
        standardViewGeneralAction->setEnabled(detailed);
        rowGridViewAction->setEnabled(true);
    } else {
        rowGridViewAction->setEnabled(false);
        standardViewSubSubsidiaryAction->setEnabled(browsing);
        standardViewGeneralAction->setEnabled(browsing);
    }
    const bool ordinary = header().asString(u"FTYPE"_s).trimmed() == texts::kindOrdinary();
    toOpeningAction->setEnabled(ordinary);
    toClosingAction->setEnabled(ordinary);
    toOrdinaryAction->setEnabled(!ordinary);
    return true;
}

// ---- states ----

void VoucherHeaderCommands::confirmVoucher()
{
    // In an open edit the state joins the user's pending changes and USRC is not touched.
    // Otherwise setStateOfCurrent starts the edit, records the current user and saves.
    if (headerEditing()) {
        header().setValue(u"ATTR"_s, texts::stateConfirmed());
        return;
    }
    VoucherConfirmation(rules().env).setStateOfCurrent(header(), rules().header, texts::stateConfirmed(),
                                                       VoucherConfirmation::ConfirmingUser::Set);
}

void VoucherHeaderCommands::returnToDraft()
{
    // The same split as in confirmVoucher. Outside an edit, Clear also empties USRC, without which
    // a later bulk confirmation would pass over the voucher.
    if (headerEditing()) {
        header().setValue(u"ATTR"_s, texts::stateDraft());
        return;
    }
    VoucherConfirmation(rules().env).setStateOfCurrent(header(), rules().header, texts::stateDraft(),
                                                       VoucherConfirmation::ConfirmingUser::Clear);
}

void VoucherHeaderCommands::convertKind(const QString &kind, const QString &question)
{
    // The right is tested before the question, so a user without it is not asked in vain.
    if (!CanRight6) {
        MainWindow::showMessage(kKindRight, MsgErrorIn);
        return;
    }
    if (MainWindow::showMessage(question, MsgConfirmAsk) == MsgNo)
        return;
    // Remembers whether the edit began here. If the user was already editing, the new kind waits
    // for their own save; saving now would also store their unfinished changes.
    const bool started = !headerEditing();
    if (started)
        header().edit();
    // One path serves two fields: the temporary state goes to ATTR, the other kinds to FTYPE.
    if (kind == texts::stateTemporary())
        header().setValue(u"ATTR"_s, kind);
    else
        header().setValue(u"FTYPE"_s, kind);
    if (started)
        rules().header.saveVoucher(); // refused or failed: the change waits, being edited
}

void VoucherHeaderCommands::makeOpeningVoucher()
{
    // updateMenu disables the item by the same test, but as of the moment the menu opened. Testing
    // again here keeps a voucher of another special kind from being converted directly; it has to
    // become ordinary first.
    if (header().asString(u"FTYPE"_s).trimmed() != texts::kindOrdinary())
        return;
    convertKind(u"سند افتتاحيه"_s, u"آيا نسبت به تبديل سند مذكور به سند افتتاحيه اطمينان داريد"_s);
}

void VoucherHeaderCommands::makeClosingVoucher()
{
    if (header().asString(u"FTYPE"_s).trimmed() != texts::kindOrdinary())
        return;
    convertKind(u"سند اختتاميه"_s, u"آيا نسبت به تبديل سند مذكور به سند اختتاميه اطمينان داريد"_s);
}

void VoucherHeaderCommands::makeOrdinaryVoucher()
{
    if (header().asString(u"FTYPE"_s).trimmed() == texts::kindOrdinary())
        return;
    convertKind(texts::kindOrdinary(),
                u"آيا نسبت به تبديل سند مذكور به سند معمولي اطمينان داريد؟ ، اين عمل ممكن است باعث عواقب غير قابل پيش بيني و مخدوش شدن اطلاعات اسناد شود"_s);
}

void VoucherHeaderCommands::makeTemporary()
{
    if (header().asString(u"ATTR"_s).trimmed() == texts::stateTemporary())
        return;
    convertKind(texts::stateTemporary(), u"آيا نسبت به تبديل سند مذكور به سند موقت اطمينان داريد؟"_s);
}

// ---- copy, sort, totals ----

void VoucherHeaderCommands::copyAsNewVoucher()
{
    const int code = currentCode();
    if (code == 0) {
        MainWindow::showMessage(u"سند حسابداری برای کپی وجود ندارد"_s, MsgErrorIn);
        return;
    }
    if (MainWindow::showMessage(u"كپي سند نشان داده شده ؟"_s, MsgConfirmAsk) == MsgNo)
        return;
    // Read before the append below, which makes the new, empty header current. The rows are found
    // by the header's CODE, which SANAD_D stores in SHOM, and the ORDER BY decides the order in
    // which the copies are appended.
    const auto stored = rules().env.readRows(
        u"SELECT KCOD, MCOD, TCOD, BCOD, SHRH, BEDH, BEST, VALE, PDAT, PCOD, TYPZ, BEDZ, BESZ FROM SANAD_D "
        "WHERE SHOM = ? ORDER BY SHOM, SYST, SYSC, SYSR, RADF"_s,
        {code});
    // A pending edit must be stored before a new header is started. If the save does not succeed,
    // the copy is given up and nothing is appended.
    if (headerEditing() && rules().header.saveVoucher() != voucher::SaveResult::Saved)
        return;
    header().append();
    fb::Dataset &d = DM->sanad_d;
    for (const QVariantList &r : stored) {
        d.append();
        d.setValue(u"KCOD"_s, r.value(0));
        d.setValue(u"MCOD"_s, r.value(1));
        // A code that is zero or NULL is left unset, so the new row does not carry a 0 for a level
        // that was not used.
        if (r.value(2).toLongLong() > 0)
            d.setValue(u"TCOD"_s, r.value(2));
        if (r.value(3).toLongLong() > 0)
            d.setValue(u"BCOD"_s, r.value(3));
        d.setValue(u"SHRH"_s, r.value(4));
        // Amounts enter as edit text through the row rules, not by setValue on the dataset, so a
        // copied amount takes the route those rules provide.
        rules().rows.setDebitText(amountText(r.value(5)));
        rules().rows.setCreditText(amountText(r.value(6)));
        // The reverse of the codes above: for VALE and PDAT, NULL is written as 0.
        d.setValue(u"VALE"_s, r.value(7).isNull() ? QVariant(0) : r.value(7));
        d.setValue(u"PDAT"_s, r.value(8).isNull() ? QVariant(0) : r.value(8));
        d.setValue(u"PCOD"_s, r.value(9));
        // The currency fields are copied when above zero. A row with TYPZ 2, BEDZ 100 and BESZ 0
        // gets the first two and leaves BESZ unset.
        if (r.value(10).toLongLong() > 0)
            d.setValue(u"TYPZ"_s, r.value(10));
        if (fb::toDecimal(r.value(11)).value_or(fb::Decimal()).value > 0)
            d.setValue(u"BEDZ"_s, r.value(11));
        if (fb::toDecimal(r.value(12)).value_or(fb::Decimal()).value > 0)
            d.setValue(u"BESZ"_s, r.value(12));
        // Each row is posted before the next append. This method does not call saveVoucher for the
        // copy.
        d.post();
    }
}

void VoucherHeaderCommands::sortRowsByAccounts()
{
    if (MainWindow::showMessage(u"رديف اسناد بر حسب سرفصلهاي حسابداري مرتب شود ؟"_s, MsgConfirmAsk) == MsgNo)
        return;
    // Both sort commands run their own procedure first and P_SANAD_SORT second. The procedures
    // work in the database, past the open datasets, so refresh() is needed to bring in the result.
    // The menu offers sorting in the browse state, when no header edit is pending.
    DM->Execute_StoredProcedure(u"P_SANAD_SORTONITEMS"_s, currentCode());
    DM->Execute_StoredProcedure(u"P_SANAD_SORT"_s, currentCode());
    header().refresh();
}

void VoucherHeaderCommands::sortRowsByAmount()
{
    if (MainWindow::showMessage(u"رديف اسناد بر حسب رقم بدهكار / بستانكار و سرفصلهاي حسابداري مرتب شود ؟"_s, MsgConfirmAsk) == MsgNo)
        return;
    DM->Execute_StoredProcedure(u"P_SANAD_SORTONITEMSMABL"_s, currentCode());
    DM->Execute_StoredProcedure(u"P_SANAD_SORT"_s, currentCode());
    header().refresh();
}

void VoucherHeaderCommands::recomputeTotals()
{
    if (!header().isOpen())
        return;
    // During an edit the stored rows may lag behind the dataset, so the row rules total the
    // dataset instead. A row not yet posted is cancelled first, which discards what was typed into
    // it, and the window's totals are then redrawn.
    if (headerEditing()) {
        if (DM->sanad_d.state() != fb::DatasetState::Browse)
            DM->sanad_d.cancel();
        rules().rows.recomputeTotals();
        m_window.showTotals();
        return;
    }
    // An aggregate without GROUP BY gives exactly one row, so front() has something to read, and
    // COALESCE makes both sums 0 for a voucher without rows. The result goes through an ordinary
    // header edit and save, so the voucher's save rules apply to it.
    const auto sums = rules().env.readRows(
        u"SELECT COALESCE(SUM(BEDH), 0), COALESCE(SUM(BEST), 0) FROM SANAD_D WHERE SHOM = ?"_s, {currentCode()});
    header().edit();
    header().setValue(u"SUMBEDH"_s, sums.front().value(0));
    header().setValue(u"SUMBEST"_s, sums.front().value(1));
    rules().header.saveVoucher();
}

// ---- merge and move ----

void VoucherHeaderCommands::mergeVouchers()
{
    if (headerEditing()) {
        MainWindow::showMessage(u"سند حسابداري در حال ويرايش است، عمليات ادغام امکانپذير نيست"_s, MsgErrorIn, u"سند حسابداري"_s);
        return;
    }
    if (currentCode() == 0) {
        MainWindow::showMessage(u"سند حسابداري جهت ادغام وجود ندارد، ادامه عمليات ممکن نيست"_s, MsgErrorIn, u"سند حسابداري"_s);
        return;
    }
    // The main window's long-lived dialog is used if there is one. Otherwise a dialog is made for
    // this call, and `own` keeps it alive until exec() has returned. startFromCurrentVoucher comes
    // before exec() because a long-lived dialog may have been used for another voucher.
    auto *dialog = s_Main ? qobject_cast<VoucherMergeDialog *>(s_Main->longLived(u"EdghamC"_s)) : nullptr;
    std::unique_ptr<VoucherMergeDialog> own;
    if (!dialog) {
        own = std::make_unique<VoucherMergeDialog>(&m_window);
        dialog = own.get();
    }
    dialog->startFromCurrentVoucher();
    dialog->exec();
}

void VoucherHeaderCommands::swapVouchers()
{
    if (header().asString(u"ATTR"_s).trimmed() == texts::stateFinal()) {
        MainWindow::showMessage(u"اسناد قطعي شده قابل جابجائي نميباشند"_s, MsgErrorIn);
        return;
    }
    // Candidates are looked up before a dialog is fetched, so a voucher with nothing to swap with
    // ends in a hint instead of an empty dialog.
    if (VoucherSwap(rules().env).candidatesFor(currentCode()).empty()) {
        if (s_Main)
            s_Main->HintMessage(VoucherSwap::noNeighbourMessage(int(header().asInt(u"DAT"_s))));
        return;
    }
    auto *dialog = s_Main ? qobject_cast<VoucherSwapDialog *>(s_Main->longLived(u"RplcC"_s)) : nullptr;
    std::unique_ptr<VoucherSwapDialog> own;
    if (!dialog) {
        own = std::make_unique<VoucherSwapDialog>(&m_window);
        dialog = own.get();
    }
    // Unlike in mergeVouchers, the start reports whether it succeeded, and the dialog stays closed
    // if it did not.
    if (dialog->startFromCurrentVoucher())
        dialog->exec();
}

// ---- views ----

void VoucherHeaderCommands::showView(VoucherStandardView::Level level)
{
    // Level and flag are set before the rebuild because rebuildView reads m_level and the observer
    // reads m_viewShown. Switching levels while the view is open takes the same route.
    m_level = level;
    m_viewShown = true;
    m_window.rowsGrid->hide();
    standardViewGrid->show();
    // Set on each call, since the previous showing may have been at the other level.
    standardViewGrid->view()->setColumnHidden(Jozm, level == VoucherStandardView::Level::General);
    rebuildView();
}

void VoucherHeaderCommands::rebuildView()
{
    // Records which voucher the lines belong to; the observer compares the current code with it to
    // decide on a rebuild.
    m_viewCode = currentCode();
    m_lines = VoucherStandardView::build(DM->DB, m_viewCode, m_level);
    const QString amountFormat = u" ###,###,###,###,### "_s;
    auto code = [](const std::optional<qint64> &v) { return v ? QString::number(*v) : QString(); };
    auto amount = [&](const std::optional<Money> &m) { return m ? m->format(amountFormat).trimmed() : QString(); };
    standardViewModel->setRowCount(0);
    Money rowSum, subsidiarySum, debitSum, creditSum;
    qint64 quantitySum = 0;
    for (int r = 0; r < int(m_lines.size()); ++r) {
        const VoucherStandardLine &l = m_lines[size_t(r)];
        const bool repeated = r > 0 && m_lines[size_t(r - 1)].kcod == l.kcod && m_lines[size_t(r - 1)].side == l.side;
        // A detail code above zero is shown again in the Tafsil column with the person's name; if
        // it is absent or 0, both cells stay blank.
        const bool detail = l.bcod && *l.bcod > 0;
        const QStringList cells{l.radf ? QString::number(l.radf) : QString(), repeated ? QString() : code(l.kcod),
                                code(l.mcod), code(l.tcod), code(l.bcod), l.name, amount(l.rowAmount),
                                amount(l.subsidiaryAmount), amount(l.debit), amount(l.credit), l.trackingCode,
                                FormatDateInt(l.trackingDate), code(l.quantity),
                                detail ? QString::number(*l.bcod) : QString(), detail ? l.personName : QString()};
        QList<QStandardItem *> items;
        for (int c = 0; c < ViewColumns; ++c) {
            auto *item = new QStandardItem(cells[c]);
            if (c != Hnam && c != Pcod && c != PersonName)
                item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            items << item;
        }
        standardViewModel->appendRow(items);
        // Absent amounts add zero. The sums use the line values, not the formatted cells, so
        // blanks do not disturb them.
        rowSum += l.rowAmount.value_or(Money());
        subsidiarySum += l.subsidiaryAmount.value_or(Money());
        debitSum += l.debit.value_or(Money());
        creditSum += l.credit.value_or(Money());
        quantitySum += l.quantity.value_or(0);
    }
    // The footers sum the lines shown.
    standardViewGrid->setFooterText(u"jozt"_s, rowSum.format(ViewSumFormat));
    standardViewGrid->setFooterText(u"jozm"_s, subsidiarySum.format(ViewSumFormat));
    standardViewGrid->setFooterText(u"bedh"_s, debitSum.format(ViewSumFormat));
    standardViewGrid->setFooterText(u"best"_s, creditSum.format(ViewSumFormat));
    // Quantities are whole numbers while Money is built here from hundredths, so the sum is scaled
    // to share the footer format: 7 becomes 700 cents and shows as 7.
    standardViewGrid->setFooterText(u"vale"_s, Money::fromCents(quantitySum * 100).format(ViewSumFormat));
    // The index comes from the proxy because that is the model the view works on; without lines
    // there is no row to select.
    if (!m_lines.empty())
        standardViewGrid->view()->setCurrentIndex(standardViewGrid->proxy()->index(0, Hnam));
}

void VoucherHeaderCommands::showStandardViewBySubSubsidiary()
{
    showView(VoucherStandardView::Level::SubSubsidiary);
}

void VoucherHeaderCommands::showStandardViewByGeneral()
{
    showView(VoucherStandardView::Level::General);
}

void VoucherHeaderCommands::print()
{
    // The view is printed from the lines already built, at the level on display, so the paper
    // matches the screen without another read.
    if (viewShown())
        voucherviewprint::print(m_lines, m_level, &m_window);
    else
        voucherprint::printCurrentVoucher(&m_window);
}

void VoucherHeaderCommands::backToRowGrid()
{
    // With the flag cleared first, the observer ignores later header changes. Lines and code are
    // reset too, so nothing of the old voucher remains; showView builds them afresh.
    m_viewShown = false;
    standardViewGrid->hide();
    standardViewModel->setRowCount(0);
    m_lines.clear();
    m_viewCode = 0;
    m_window.rowsGrid->show();
}

// ---- balance notice ----

void VoucherHeaderCommands::showBalanceNotice()
{
    fb::Dataset &d = DM->sanad_d;
    // A single selected row becomes the dataset's current row; with none or several selected, the
    // current row is used as it stands.
    const QList<int> selected = m_window.selectedRows();
    if (selected.size() == 1)
        d.moveTo(selected.front());
    if (!d.isOpen() || d.isEmpty())
        return;
    const qint64 k = d.asInt(u"KCOD"_s), m = d.asInt(u"MCOD"_s), t = d.asInt(u"TCOD"_s);
    QString condition;
    // The year goes in first because FYEAR is the first placeholder; the codes must follow in the
    // order of the condition.
    QVariantList params{Session().year()};
    // The longest unbroken chain of codes decides the account. Codes 11, 2, 0 sum KCOD 11 with
    // MCOD 2, while 11, 0, 5 sum the whole of KCOD 11, since a TCOD is not used without its MCOD.
    // Without a KCOD there is no account, and the command ends without a message.
    if (k >= 1 && m >= 1 && t >= 1) {
        condition = u" AND KCOD = ? AND MCOD = ? AND TCOD = ?"_s;
        params << k << m << t;
    } else if (k >= 1 && m >= 1) {
        condition = u" AND KCOD = ? AND MCOD = ?"_s;
        params << k << m;
    } else if (k >= 1) {
        condition = u" AND KCOD = ?"_s;
        params << k;
    } else {
        return;
    }
    const auto sums = rules().env.readRows(
        u"SELECT COALESCE(SUM(BEDH), 0), COALESCE(SUM(BEST), 0) FROM V_SANAD WHERE FYEAR = ?"_s + condition, params);
    // Debits minus credits: 500 against 800 gives -300, which is announced as a credit balance,
    // and a positive result as a debit one.
    const Money balance = voucher::amountOf(fb::toDecimal(sums.front().value(0)).value_or(fb::Decimal()))
        - voucher::amountOf(fb::toDecimal(sums.front().value(1)).value_or(fb::Decimal()));
    // The second section puts a negative balance in brackets without a sign, as the words before
    // it already tell the side.
    const QString format = u"###,###,###,###,###.##;(###,###,###,###,###.##);صفر"_s;
    if (balance.isZero())
        MainWindow::showMessage(u"مانده حساب صفر است"_s, MsgNotice);
    else
        MainWindow::showMessage((balance.isNegative() ? u"مانده بستانكار: "_s : u"مانده بدهكار: "_s) + balance.format(format),
                       MsgNotice);
}
