// The chart of accounts window: the account tree and the commands that
// start from a node or a page's row (view, send to a voucher row, create,
// ledger, turnover, print).
#include "accounts/ChartTreeText.h"
#include "accounts/ChartWindow.h"
#include "accounts/Turnover.h"
#include "accounts/TurnoverWindow.h"

#include "accounts/WindowCommands.h"
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramValues.h"
#include "shell/SilentAbort.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStandardItemModel>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Role on the items of column 0 holding the node's position in m_nodes, not its id.
constexpr int NodeRole = Qt::UserRole + 1;

// A zero code shows as an empty cell.
QString codeCell(qint64 code) { return code ? QString::number(code) : QString(); }

AccountRef refOf(const AccountNode &n)
{
    // Filled by position, so the order of values must follow the members of AccountRef, as in
    // openPageRowTurnover.
    return {n.level, n.dcod, n.gcod, n.kcod, n.mcod, n.tcod, n.name};
}

// Runs a command; a refusal already told the user why.

} // namespace

void ChartWindow::RefreshTree()
{
    // The id is kept, not the pointer or the position, since both lose their meaning once m_nodes
    // is replaced.
    const qint64 keep = currentNode() ? currentNode()->id : 0;
    accountTree->setUpdatesEnabled(false);
    // The rows go before the nodes are replaced, so no item still in the model can refer to a
    // position in the new list.
    m_treeModel->removeRows(0, m_treeModel->rowCount());
    // Assigning the list invalidates every pointer that currentNode has handed out. Without an
    // attached database the tree ends up empty.
    m_nodes = DM && DM->DB.isAttached() ? accounttree::load(DM->DB) : QList<AccountNode>();
    QHash<qint64, QStandardItem *> byId;
    QList<QList<QStandardItem *>> tops;
    // A parent has to come before its children in the list: a node whose parent is not yet in byId
    // becomes a top row.
    for (int i = 0; i < m_nodes.size(); ++i) {
        const AccountNode &n = m_nodes[i];
        // Each row shows its own level's code; the codes above it equal its parent's.
        QList<QStandardItem *> row{
            new QStandardItem(n.name),
            new QStandardItem(n.eteb.trimmed()),
            new QStandardItem(n.level == AccountNode::HeadGroup ? codeCell(n.dcod) : QString()),
            new QStandardItem(n.level == AccountNode::Group ? codeCell(n.gcod) : QString()),
            new QStandardItem(n.level == AccountNode::General ? codeCell(n.kcod) : QString()),
            new QStandardItem(n.level == AccountNode::Subsidiary ? codeCell(n.mcod) : QString()),
            new QStandardItem(n.level == AccountNode::SubSubsidiary ? codeCell(n.tcod) : QString()),
        };
        // Only the first cell carries the position, which is why currentNode moves to column 0 and
        // selectNode searches there.
        row[0]->setData(i, NodeRole);
        for (int c = 2; c < row.size(); ++c)
            row[c]->setTextAlignment(Qt::AlignCenter);
        // The tree is built apart from the model and joined to it at the end:
        // rows added to items the model already holds each notify the view.
        QStandardItem *parent = n.parentId ? byId.value(n.parentId) : nullptr;
        if (parent)
            parent->appendRow(row);
        else
            tops << row;
        byId.insert(n.id, row[0]);
    }
    for (const QList<QStandardItem *> &row : std::as_const(tops))
        m_treeModel->appendRow(row);
    accountTree->expandToDepth(0);
    // Fixed code columns: measuring every row of a large chart would cost more than the tree.
    QHeaderView *h = accountTree->header();
    h->setStretchLastSection(false);
    h->setSectionResizeMode(0, QHeaderView::Stretch);
    // Room for ten digits and 16 pixels of margin, in the tree's own font.
    const int codeWidth = accountTree->fontMetrics().horizontalAdvance(u"0000000000"_s) + 16;
    for (int c = 1; c < m_treeModel->columnCount(); ++c) {
        h->setSectionResizeMode(c, QHeaderView::Interactive);
        h->resizeSection(c, codeWidth);
    }
    accountTree->setUpdatesEnabled(true);
    // Falls back to the first row when nothing was selected before or the node has disappeared
    // from the chart.
    if (!keep || !selectNode(keep))
        if (m_treeModel->rowCount())
            accountTree->setCurrentIndex(m_treeModel->index(0, 0));
    // Called directly so the status panels are refreshed, and cleared for an empty tree, even if
    // the current index did not change.
    treeMoved();
}

const AccountNode *ChartWindow::currentNode() const
{
    const QModelIndex idx = accountTree->currentIndex();
    if (!idx.isValid())
        return nullptr;
    const QVariant i = idx.siblingAtColumn(0).data(NodeRole);
    // The pointer goes into m_nodes and is good until the next RefreshTree; commands that write to
    // tables take a copy of the node first.
    return i.isValid() && i.toInt() < m_nodes.size() ? &m_nodes[i.toInt()] : nullptr;
}

bool ChartWindow::selectNode(qint64 id)
{
    for (int i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes[i].id != id)
            continue;
        // The id gives the position in m_nodes, and the position is what the items store. The
        // search has to be recursive because the node can sit at any depth, and it stops at the
        // first hit.
        const QModelIndexList hits =
            m_treeModel->match(m_treeModel->index(0, 0), NodeRole, i, 1, Qt::MatchExactly | Qt::MatchRecursive);
        if (hits.isEmpty())
            return false;
        accountTree->setCurrentIndex(hits.first());
        accountTree->scrollTo(hits.first());
        return true;
    }
    return false;
}

void ChartWindow::treeMoved()
{
    const AccountNode *n = currentNode();
    m_status[0]->setText(n ? charttree::nameText(*n) : QString());
    m_status[1]->setText(n ? charttree::codeText(*n) : QString());
    m_status[2]->setText(n ? charttree::levelText(*n) : QString());
}

QString ChartWindow::statusText(int panel) const { return panel >= 0 && panel < 3 ? m_status[panel]->text() : QString(); }

void ChartWindow::preparePopup()
{
    const AccountNode *n = currentNode();
    for (QAction *a : {viewDefinitionAction, sendToVoucherRowAction, createItemAction, ledgerAction, turnoverAction})
        a->setEnabled(n != nullptr);
    // With no node the captions stay as they were; only the items are disabled.
    if (!n)
        return;
    // The ledger item serves sub-subsidiary nodes.
    ledgerAction->setEnabled(n->level == AccountNode::SubSubsidiary);
    // An empty caption means nothing can be created below this node, so the item is disabled and
    // keeps its old text.
    const QString create = charttree::createCaption(*n);
    createItemAction->setEnabled(!create.isEmpty());
    if (!create.isEmpty())
        createItemAction->setText(create);
    // The account can only go to a voucher window that is open and has a row in edit or insert
    // state; sendToVoucherRow tests the same again before it writes.
    QWidget *voucher = s_Main ? s_Main->childWindow(u"H1C"_s) : nullptr;
    sendToVoucherRowAction->setEnabled(voucher && (DM->sanad_d.state() == fb::DatasetState::Edit
                                  || DM->sanad_d.state() == fb::DatasetState::Insert));
}

bool ChartWindow::locateNode(const AccountNode &n)
{
    // Subsidiary and sub-subsidiary rows are searched with the codes above them as well, such as
    // (5, 12) for subsidiary 12 of general account 5. The three upper levels are found by a single
    // code.
    switch (n.level) {
    case AccountNode::SubSubsidiary:
        return DM->Tfsl.locate({u"KCOD"_s, u"MCOD"_s, u"TCOD"_s}, {n.kcod, n.mcod, n.tcod});
    case AccountNode::Subsidiary: return DM->moin.locate({u"KCOD"_s, u"MCOD"_s}, {n.kcod, n.mcod});
    case AccountNode::General: return DM->koll.locate(u"KCOD"_s, n.kcod);
    case AccountNode::Group: return DM->grup.locate(u"CODE"_s, n.gcod);
    case AccountNode::HeadGroup: return DM->grupdef.locate(u"CODE"_s, n.dcod);
    }
    return false;
}

void ChartWindow::viewDefinition()
{
    const AccountNode *n = currentNode();
    if (!n)
        return;
    runCommand([&] {
        // The table is moved first, so the page comes up on the account's row.
        locateNode(*n);
        // Indexed by the node's level, so the order must follow the level values; the element at 0
        // only fills the place below the first level.
        static const int pageOf[] = {0, HeadGroupPage, GroupPage, GeneralPage, SubsidiaryPage, SubSubsidiaryPage};
        showPage(pageOf[n->level]);
        activated();
    });
}

void ChartWindow::sendToVoucherRow()
{
    const AccountNode *n = currentNode();
    QWidget *voucher = s_Main ? s_Main->childWindow(u"H1C"_s) : nullptr;
    fb::Dataset &rows = DM->sanad_d;
    if (!n || !voucher || (rows.state() != fb::DatasetState::Edit && rows.state() != fb::DatasetState::Insert))
        return;
    // What is written is KCOD, MCOD and TCOD, so nodes above the general level have nothing to
    // send.
    if (n->level == AccountNode::Group || n->level == AccountNode::HeadGroup)
        return;
    // A copy, so the writes do not depend on m_nodes staying unchanged while the command runs.
    const AccountNode node = *n;
    runCommand([&] {
        // Codes below the node's level are set to null so that nothing of the row's former account
        // remains. General account 5 gives (5, null, null), its subsidiary 12 gives (5, 12, null).
        rows.setValue(u"KCOD"_s, node.kcod);
        if (node.level == AccountNode::General)
            rows.setNull(u"MCOD"_s);
        else
            rows.setValue(u"MCOD"_s, node.mcod);
        if (node.level == AccountNode::SubSubsidiary)
            rows.setValue(u"TCOD"_s, node.tcod);
        else
            rows.setNull(u"TCOD"_s);
    });
    close();
    // The voucher grid goes on past the account's code columns.
    if (voucher->metaObject()->indexOfMethod("selectColumnAfterAccount()") >= 0)
        QMetaObject::invokeMethod(voucher, "selectColumnAfterAccount");
}

void ChartWindow::createItem()
{
    const AccountNode *n = currentNode();
    if (!n || n->level == AccountNode::SubSubsidiary)
        return;
    const AccountNode node = *n;
    runCommand([&] {
        int page = -1;
        QString focus;
        // With the TCOD level off, a subsidiary node falls to the next branch and gets a new
        // sibling instead of a child. Node 5/12 starts a sub-subsidiary with KCOD 5 and MCOD 12
        // when the level is on, and another subsidiary with KCOD 5 when it is off.
        if (node.level == AccountNode::Subsidiary && TcodLevelActive) {
            DM->Tfsl.append();
            DM->Tfsl.setValue(u"KCOD"_s, node.kcod);
            DM->Tfsl.setValue(u"MCOD"_s, node.mcod);
            page = SubSubsidiaryPage;
            focus = u"TCOD"_s;
        } else if (node.level == AccountNode::General || node.level == AccountNode::Subsidiary) {
            DM->moin.append();
            DM->moin.setValue(u"KCOD"_s, node.kcod);
            page = SubsidiaryPage;
            focus = u"MCOD"_s;
        } else if (node.level == AccountNode::Group) {
            DM->koll.append();
            DM->koll.setValue(u"GCOD"_s, node.gcod);
            page = GeneralPage;
            focus = u"KCOD"_s;
        } else {
            // Only a head group is left here; its code becomes the FTYPE of the new group.
            DM->grup.append();
            DM->grup.setValue(u"FTYPE"_s, node.dcod);
            page = GroupPage;
            focus = u"CODE"_s;
        }
        // showPage asks nothing about pending edits, which matters because the row just appended
        // is one.
        showPage(page);
        // Entering the code box of a row in insert state runs codeEntered, which may then propose
        // a code under the parent set above.
        if (QLineEdit *e = fieldEdit(page, focus))
            e->setFocus();
        activated();
    });
}

void ChartWindow::sendToLedger(int kcod, int mcod, qint64 tcod, int type)
{
    if (!s_Main)
        return;
    QWidget *ledger = s_Main->openChild(u"H32C"_s, this);
    if (!ledger)
        return; // not available: the main window said so
    // The ledger is called by method name, so the argument types here must match those of its
    // showAccount exactly.
    QMetaObject::invokeMethod(ledger, "showAccount", Q_ARG(int, kcod), Q_ARG(int, mcod), Q_ARG(qint64, tcod),
                              Q_ARG(int, type));
}

void ChartWindow::openLedger()
{
    const AccountNode *n = currentNode();
    // Relies on the level values growing from head group down to sub-subsidiary. Group and
    // head-group nodes open no ledger.
    if (n && n->level >= AccountNode::General)
        sendToLedger(n->kcod, n->mcod, n->tcod, charttree::ledgerType(n->level));
}

void ChartWindow::openPageRowLedger()
{
    // The last argument tells the ledger the level: 4 for a sub-subsidiary, 3 for a subsidiary, 2
    // for a general account. Codes below that level are passed as 0, and the other pages do
    // nothing.
    switch (currentPage()) {
    case SubSubsidiaryPage:
        sendToLedger(int(DM->Tfsl.asInt(u"KCOD"_s)), int(DM->Tfsl.asInt(u"MCOD"_s)),
                     qint64(DM->Tfsl.asDouble(u"TCOD"_s)), 4);
        break;
    case SubsidiaryPage:
        sendToLedger(int(DM->moin.asInt(u"KCOD"_s)), int(DM->moin.asInt(u"MCOD"_s)), 0, 3);
        break;
    case GeneralPage: sendToLedger(int(DM->koll.asInt(u"KCOD"_s)), 0, 0, 2); break;
    default: break;
    }
}

void ChartWindow::openTurnover()
{
    const AccountNode *n = currentNode();
    if (!n)
        return;
    runCommand([&] { showTurnover(turnover::forAccount(refOf(*n), Session().year(), false)); });
}

void ChartWindow::openPageRowTurnover()
{
    // Only the row's own code and the codes stored with it are filled in; the rest stay 0.
    // Subsidiary 12 of account 5 becomes level Subsidiary with codes 0, 0, 5, 12, 0 and its
    // trimmed name.
    AccountRef a;
    switch (currentPage()) {
    case SubSubsidiaryPage:
        a = {AccountNode::SubSubsidiary, 0, 0, int(DM->Tfsl.asInt(u"KCOD"_s)), int(DM->Tfsl.asInt(u"MCOD"_s)),
             qint64(DM->Tfsl.asDouble(u"TCOD"_s)), DM->Tfsl.asString(u"TNAME"_s).trimmed()};
        break;
    case SubsidiaryPage:
        a = {AccountNode::Subsidiary, 0, 0, int(DM->moin.asInt(u"KCOD"_s)), int(DM->moin.asInt(u"MCOD"_s)), 0,
             DM->moin.asString(u"NAME"_s).trimmed()};
        break;
    case GeneralPage:
        a = {AccountNode::General, 0, 0, int(DM->koll.asInt(u"KCOD"_s)), 0, 0, DM->koll.asString(u"NAME"_s).trimmed()};
        break;
    case GroupPage:
        a = {AccountNode::Group, 0, int(DM->grup.asInt(u"CODE"_s)), 0, 0, 0, DM->grup.asString(u"NAME"_s).trimmed()};
        break;
    case HeadGroupPage:
        a = {AccountNode::HeadGroup, int(DM->grupdef.asInt(u"CODE"_s)), 0, 0, 0, 0,
             DM->grupdef.asString(u"NAME"_s).trimmed()};
        break;
    default: return;
    }
    runCommand([&] { showTurnover(turnover::forAccount(a, Session().year(), true)); });
}

void ChartWindow::rebuildTree() { RefreshTree(); }

void ChartWindow::printTree()
{
    // The print manager lays the tree out under the report name "PrintCoding".
    QObject *print = s_Main ? s_Main->longLived(u"HPrintC"_s) : nullptr;
    // The call gives false when the print manager has no matching printModel, so that case ends in
    // the same notice as a missing manager. The model is handed over by pointer and stays with
    // this window.
    if (print && QMetaObject::invokeMethod(print, "printModel", Q_ARG(QString, u"PrintCoding"_s),
                                           Q_ARG(QString, u"درختواره سرفصلهاي حسابداري"_s),
                                           Q_ARG(QAbstractItemModel *, m_treeModel)))
        return;
    MainWindow::showMessage(u"چاپ درختواره حسابها :\n"_s + NotAvailableText(), MsgNotice);
}
