/*
 * Lets the user tick, order, sort and group the fields of one table, type conditions, and run the
 * result as a list. setSource must come first: it makes the ReportBuilder that the check lists,
 * conditions and statement depend on. createReport gathers the choices, has the builder turn them
 * into a statement, fills the grid and keeps a text copy of the rows, which printing and export
 * then read. Entries are matched between the lists by field index, since each list has its own
 * order. While m_filling is set, the change handlers ignore edits made by the code itself.
 */
#include "printing/ReportBuilderWindow.h"
#include "data/DataModule.h"
#include "data/fb/Queries.h"
#include "printing/ColumnSpec.h"
#include "printing/GuardedCommand.h"
#include "printing/PrintManager.h"
#include "printing/PrintValues.h"
#include "printing/ReportExport.h"
#include "shell/FormKeys.h"
#include "shell/GridRowNavigator.h"
#include "mainwindow/MainWindow.h"
#include "shell/PersianDate.h"
#include "shell/TableExport.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Kept on the entry because its row changes when the user moves it; the field index does not.
constexpr int FieldRole = Qt::UserRole;          // the entry's field index
constexpr int AggregateRole = Qt::UserRole + 1;  // "C", "S", "X" or "N" of a grouping entry

// The position of a letter is also the row in the aggregate combo box and the case number in
// aggregateOf, so the order here, there and in aggregateCaptions must change together. "X" is at
// 2: the third caption, the maximum.
const QString AggregateLetters = u"CSXN"_s;

// The cells of the conditions grid that are chosen from a list edit in a combo box.
class PickListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A column without an entry here keeps the ordinary text editor; that is how the value column
    // stays free to type in.
    QHash<int, QStringList> lists; // by column

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!lists.contains(index.column()))
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *c = new QComboBox(parent);
        c->addItems(lists.value(index.column()));
        c->setMaxVisibleItems(20);
        return c;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // findText gives -1 for a text that is not in the list, and qMax turns that into 0, so a
        // blank or unknown cell opens on the first entry.
        if (auto *c = qobject_cast<QComboBox *>(editor))
            c->setCurrentIndex(qMax(0, c->findText(index.data().toString())));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The word itself is stored, not its position in the list; typedConditions later reads
        // these words back from the cells.
        if (auto *c = qobject_cast<QComboBox *>(editor))
            model->setData(index, c->currentText());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }
};

// Finds the entry by its field index and not by row, because each list can be reordered on its
// own. Gives null when the list does not hold the field, as happens in the aggregates list for a
// grouped column.
QListWidgetItem *entryOf(const QListWidget *list, int field)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(FieldRole).toInt() == field)
            return list->item(i);
    return nullptr;
}

// An item of a popup, with its key shown beside it; the command runs guarded.
template <typename Command>
QAction *popupItem(QMenu *menu, const char *name, const QString &caption, const QKeySequence &key, Command command)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetShortcut); // the grid handles the key itself
        a->setShortcutVisibleInContextMenu(true);
    }
    // The menu is the context of the connection, so the copied command goes away together with the
    // menu.
    QObject::connect(a, &QAction::triggered, menu, [command] { guardedDb(command); });
    return a;
}

// Null counts as not enabled, so the result of entryOf can be passed in without a check.
bool enabled(const QListWidgetItem *item) { return item && (item->flags() & Qt::ItemIsEnabled); }

// A tick alone is not enough: a disabled entry belongs to a column that is not in the report and
// must not sort or group it.
bool chosen(const QListWidgetItem *item) { return enabled(item) && item->checkState() == Qt::Checked; }

ReportAggregate aggregateOf(const QString &letter)
{
    // The position in "CSXN" picks the case: "S" is at 1 and gives Sum, "N" at 3 gives Minimum. An
    // unknown letter gives -1 and an empty text gives 0, and both end in the default.
    switch (AggregateLetters.indexOf(letter)) {
    case 1: return ReportAggregate::Sum;
    case 2: return ReportAggregate::Maximum;
    case 3: return ReportAggregate::Minimum;
    default: return ReportAggregate::Count; // "C", a blank or anything else
    }
}

} // namespace

QString ReportBuilderWindow::refusalText() { return u"در حال حاضر استفاده از گزارش ساز برای این قسمت مقدور نیست"_s; }

QString ReportBuilderWindow::nothingToExportText() { return u"اطلاعاتي براي ارسال به Excel وجود ندارد"_s; }

// In the order of AggregateLetters: count, sum, maximum, minimum. The combo box row is used
// directly as an index into the letters.
QStringList ReportBuilderWindow::aggregateCaptions()
{
    return {u"محاسبه تعداد"_s, u"محاسبه مجموع"_s, u"محاسبه بيشترين"_s, u"محاسبه كمترين"_s};
}

ReportBuilderWindow::ReportBuilderWindow(QWidget *parent) : ChildForm(u"S_SearchDlg"_s, u" گزارش ساز"_s, 3004, parent)
{
    setLayoutDirection(Qt::RightToLeft);
    auto *box = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);

    // Columns: the three check lists with their move buttons, and the aggregates while grouping.
    auto *columnsPage = new QWidget(m_tabs);
    auto *cols = new QHBoxLayout(columnsPage);
    m_columnsList = new QListWidget(columnsPage);
    m_columnsList->setObjectName(u"CLBox1"_s);
    m_sortList = new QListWidget(columnsPage);
    m_sortList->setObjectName(u"CLBox2"_s);
    m_groupList = new QListWidget(columnsPage);
    m_groupList->setObjectName(u"CLBox3"_s);
    // The object names are set before these calls because columnListBox builds the name of each
    // popup from the name of its list.
    cols->addWidget(columnListBox(u"انتخاب ستونهاي گزارش"_s, m_columnsList), 1);
    cols->addWidget(columnListBox(u"ترتيب گزارش (سورت)"_s, m_sortList), 1);
    cols->addWidget(columnListBox(u"گروه بندي دادهها"_s, m_groupList), 1);
    m_aggregatePanel = new QWidget(columnsPage);
    auto *agg = new QVBoxLayout(m_aggregatePanel);
    agg->setContentsMargins(0, 0, 0, 0);
    agg->addWidget(new QLabel(u"ستونهاي محاسبه شده"_s, m_aggregatePanel));
    m_aggregatesList = new QListWidget(m_aggregatePanel);
    m_aggregatesList->setObjectName(u"CLBox4"_s);
    agg->addWidget(m_aggregatesList, 1);
    m_aggregateChoice = new QComboBox(m_aggregatePanel);
    m_aggregateChoice->setObjectName(u"RG_1"_s);
    m_aggregateChoice->addItems(aggregateCaptions());
    agg->addWidget(m_aggregateChoice);
    cols->addWidget(m_aggregatePanel, 1);
    m_aggregatePanel->hide();
    m_tabs->addTab(columnsPage, u"سـتـون بـنـدي"_s);
    connect(m_columnsList, &QListWidget::itemChanged, this, &ReportBuilderWindow::columnChecked);
    // Needs no m_filling check, because it only recomputes button states and changes no entry.
    connect(m_sortList, &QListWidget::itemChanged, this, [this] { refreshMoveButtons(m_sortList); });
    // A tick here decides whether the report groups at all, so the aggregates are rebuilt. Storing
    // a new aggregate letter on an entry also raises this signal.
    connect(m_groupList, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            refreshGrouping();
    });
    connect(m_aggregatesList, &QListWidget::currentRowChanged, this, &ReportBuilderWindow::aggregatedColumnChanged);
    // Also fires when aggregatedColumnChanged sets the row from code; the letter written back is
    // then the one already stored, so nothing changes.
    connect(m_aggregateChoice, &QComboBox::currentIndexChanged, this, &ReportBuilderWindow::aggregateChanged);

    // Conditions.
    auto *conditionsPage = new QWidget(m_tabs);
    auto *cl = new QVBoxLayout(conditionsPage);
    m_conditions = new QStandardItemModel(0, ConditionColumns, this);
    m_conditions->setHorizontalHeaderLabels({u"عطف"_s, u"پرانتز باز"_s, u"نام فيلد"_s, u"شرط"_s, u"مقدار "_s,
                                             u"وضعيت"_s, u"پرانتز بسته"_s});
    m_conditionsGrid = new QTableView(conditionsPage);
    m_conditionsGrid->setObjectName(u"DBGrid2"_s);
    m_conditionsGrid->setModel(m_conditions);
    // The view does not take ownership of its delegate, so the grid is given as parent to have it
    // deleted. fillColumnLists casts the delegate back to this type.
    m_conditionsGrid->setItemDelegate(new PickListDelegate(m_conditionsGrid));
    m_conditionsGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                             | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_conditionsGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Must follow the call above, which sets the mode of all sections and would undo this
    // exception for the field column.
    m_conditionsGrid->horizontalHeader()->setSectionResizeMode(Field, QHeaderView::ResizeToContents);
    // The filter sees key presses before the grid does, so Enter and Insert act on condition rows
    // instead of starting the grid's own handling.
    m_conditionsGrid->installEventFilter(this);
    // The grid's popup; its keys are the grid's own (eventFilter).
    auto *conditionsMenu = new QMenu(m_conditionsGrid);
    conditionsMenu->setObjectName(u"DBGrid2Popup"_s);
    QAction *clearAll = popupItem(conditionsMenu, "ClearConditions", u"پاك كردن كليه شرايط"_s, {},
                                  [this] { clearConditions(); });
    popupItem(conditionsMenu, "PickOptions", u"انتخاب گزينه ها"_s, QKeySequence(Qt::CTRL | Qt::Key_Return),
              [this] { openPickList(); });
    popupItem(conditionsMenu, "DeleteRow", u"حذف رديف"_s, QKeySequence(Qt::CTRL | Qt::Key_Delete),
              [this] { deleteCondition(); });
    // The state is worked out each time the menu opens, since rows come and go in between.
    connect(conditionsMenu, &QMenu::aboutToShow, this,
            [this, clearAll] { clearAll->setEnabled(m_conditions->rowCount() > 0); });
    m_conditionsGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_conditionsGrid, &QWidget::customContextMenuRequested, this, [this, conditionsMenu](const QPoint &at) {
        // For a scroll area the reported point is relative to the viewport, not to the widget with
        // its headers, so the viewport does the mapping.
        conditionsMenu->popup(m_conditionsGrid->viewport()->mapToGlobal(at));
    });
    connect(m_conditions, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        conditionChanged(item->row(), item->column());
    });
    cl->addWidget(m_conditionsGrid);
    auto *navigator = new QHBoxLayout; // DBNavigator1: insert and delete of condition rows
    auto *add = new QPushButton(u"شرط جديد"_s, conditionsPage);
    auto *remove = new QPushButton(u"حذف رديف"_s, conditionsPage);
    connect(add, &QPushButton::clicked, this, [this] { addCondition(); });
    connect(remove, &QPushButton::clicked, this, &ReportBuilderWindow::deleteCondition);
    navigator->addWidget(add);
    navigator->addWidget(remove);
    navigator->addStretch();
    cl->addLayout(navigator);
    m_tabs->addTab(conditionsPage, u"شـرايـط"_s);
    box->addWidget(m_tabs, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(u"عنوان "_s, this));
    List_Title = new QLineEdit(u"گزارش"_s, this);
    List_Title->setObjectName(u"List_Title"_s);
    buttons->addWidget(List_Title, 1);
    auto *createButton = new QPushButton(u"ايجاد گزارش"_s, this);
    createButton->setObjectName(u"BitBtn3"_s);
    BitPrint = new QPushButton(u"  چاپ"_s, this);
    BitPrint->setObjectName(u"BitPrint"_s);
    BitPrint->setProperty("reportName", u"List_Print"_s);
    auto *excelButton = new QPushButton(u"ارسال به Excel"_s, this);
    excelButton->setObjectName(u"BitBtn1"_s);
    auto *exitButton = new QPushButton(u" خروج"_s, this);
    exitButton->setObjectName(u"BitBtn4"_s);
    for (QPushButton *b : {createButton, BitPrint, excelButton, exitButton})
        buttons->addWidget(b);
    box->addLayout(buttons);

    m_resultGrid = new QTableWidget(this);
    m_resultGrid->setObjectName(u"DBGrid1"_s);
    m_resultGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *resultMenu = new QMenu(m_resultGrid);
    resultMenu->setObjectName(u"DBGrid1Popup"_s);
    QAction *full = popupItem(resultMenu, "FullPage", u"تمام صفحه"_s, {}, [this] { toggleFullPage(); });
    full->setCheckable(true);
    // The tick is taken from the real state of the tabs on each opening: tabs hidden means full
    // page.
    connect(resultMenu, &QMenu::aboutToShow, this, [this, full] { full->setChecked(m_tabs->isHidden()); });
    m_resultGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_resultGrid, &QWidget::customContextMenuRequested, this, [this, resultMenu](const QPoint &at) {
        resultMenu->popup(m_resultGrid->viewport()->mapToGlobal(at));
    });
    box->addWidget(m_resultGrid, 1);
    // The main window's record navigator moves through the result's rows.
    m_navigator = new GridRowNavigator(m_resultGrid, this);
    m_navigator->setObjectName(u"Q1"_s);
    connect(createButton, &QPushButton::clicked, this, [this] { guardedDb([this] { createReport(); }); });
    connect(BitPrint, &QPushButton::clicked, this, [this] { guardedDb([this] { printList(); }); });
    connect(excelButton, &QPushButton::clicked, this, [this] { guardedDb([this] { sendToExcel(); }); });
    connect(exitButton, &QPushButton::clicked, this, [this] { FormKeys::closeForm(this); });
}

ReportBuilderWindow::~ReportBuilderWindow() = default;

NavigableDataset *ReportBuilderWindow::navigatorDataset() const { return m_navigator; }

// Wraps a list with its caption, four move buttons and a popup, and registers the buttons for
// refreshMoveButtons. The list moves into the new box, so the caller adds only the returned widget
// to its layout.
QWidget *ReportBuilderWindow::columnListBox(const QString &caption, QListWidget *list)
{
    auto *w = new QWidget(list->parentWidget());
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(caption, w));
    list->setParent(w);
    l->addWidget(list, 1);
    auto *row = new QHBoxLayout;
    const QStringList captions = {u"اولين"_s, u"قبلي"_s, u"بعدي"_s, u"آخرين"_s};
    QList<QPushButton *> buttons;
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QPushButton(captions[i], w);
        b->setEnabled(false);
        row->addWidget(b);
        buttons << b;
        connect(b, &QPushButton::clicked, this, [this, list, i] {
            const int at = list->currentRow();
            // Target row for first, previous, next and last. With row 3 of 6 current these are 0,
            // 2, 4 and 5. Without a current row `at` is -1, and moveEntry refuses the move
            // whatever the target is.
            const int to = i == 0 ? 0 : i == 1 ? at - 1 : i == 2 ? at + 1 : list->count() - 1;
            moveEntry(list, to);
        });
    }
    l->addLayout(row);
    // refreshMoveButtons addresses the buttons by position, so they must stay in the order first,
    // previous, next, last.
    m_moveButtons.insert(list, buttons);
    connect(list, &QListWidget::currentRowChanged, this, [this, list] { refreshMoveButtons(list); });
    // An entry can lose its selection and still be the current row; without this second signal the
    // buttons would stay enabled then.
    connect(list, &QListWidget::itemSelectionChanged, this, [this, list] { refreshMoveButtons(list); });
    // Popup: select all, clear all.
    auto *menu = new QMenu(list);
    menu->setObjectName(list->objectName() + u"Popup"_s);
    popupItem(menu, "SelectAll", u"انتخاب همه"_s, {}, [this, list] { checkAll(list, true); });
    popupItem(menu, "ClearAll", u"پاك كردن همه"_s, {}, [this, list] { checkAll(list, false); });
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this,
            [list, menu](const QPoint &at) { menu->popup(list->viewport()->mapToGlobal(at)); });
    return w;
}

QList<QPushButton *> ReportBuilderWindow::moveButtons(const QListWidget *list) const
{
    return m_moveButtons.value(list);
}

// Binds the window to a dataset and fills the lists from its fields. Returns false, after a
// message, for no dataset or one without a table name, and then leaves the present builder as it
// was.
bool ReportBuilderWindow::setSource(const fb::Dataset *dataset)
{
    if (!dataset || dataset->table().isEmpty()) {
        MainWindow::showMessage(refusalText(), MsgPlainError);
        return false;
    }
    // The dataset is recognised by its address. For this one the user may take the list with its
    // item rows instead, and any answer other than No switches to v_sanad.
    if (DM && dataset == &DM->sanad_m
        && MainWindow::showMessage(u"ليست شامل اقلام سند باشد ؟"_s, MsgConfirmAsk) != MsgNo) {
        // Opened only when it is closed, so a view already in use elsewhere is not opened again.
        if (!DM->v_sanad.isOpen())
            DM->v_sanad.open();
        dataset = &DM->v_sanad;
    }
    // The builder must be in place before the lists are filled, since they take their labels and
    // field indices from it.
    m_builder = std::make_unique<ReportBuilder>(ReportBuilder::forDataset(*dataset));
    fillColumnLists();
    return true;
}

void ReportBuilderWindow::activated()
{
    ChildForm::activated();
    // The main window's print items print this list; its navigator moves through it.
    if (s_Main) {
        s_Main->activePrintButton = BitPrint;
        s_Main->setNavigatorSource(m_navigator);
    }
}

// Resets the lists to the builder's field order: every column listed, none sorted or grouped, and
// each aggregate set to count. The pick lists of the conditions grid are renewed too, because the
// field names depend on the source.
void ReportBuilderWindow::fillColumnLists()
{
    // Creating and ticking entries raises itemChanged for each one; without the flag columnChecked
    // and refreshGrouping would run on half-filled lists.
    m_filling = true;
    for (QListWidget *list : {m_columnsList, m_sortList, m_groupList, m_aggregatesList})
        list->clear();
    QStringList labels;
    for (int i = 0; i < m_builder->fields().size(); ++i) {
        const QString &label = m_builder->fields()[i].label;
        labels << label;
        for (QListWidget *list : {m_columnsList, m_sortList, m_groupList}) {
            auto *item = new QListWidgetItem(label, list);
            item->setData(FieldRole, i);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(list == m_columnsList ? Qt::Checked : Qt::Unchecked);
            if (list == m_groupList)
                item->setData(AggregateRole, u"C"_s);
        }
    }
    auto *pick = static_cast<PickListDelegate *>(m_conditionsGrid->itemDelegate());
    // The value column is left out on purpose of free typing. The blank first entries let the user
    // empty a conjunction or bracket cell again, and they are also what an unknown text falls back
    // to.
    pick->lists = {{Conjunction, {QString(), u"و"_s, u"يا"_s}},
                   {Open, {QString(), u"("_s, u"(("_s, u"((("_s, u"(((("_s, u"((((("_s}},
                   {Field, labels},
                   {Relation, ReportBuilder::relations()},
                   {State, {u"باشد"_s, u"نباشد"_s}},
                   {Close, {QString(), u")"_s, u"))"_s, u")))"_s, u"))))"_s, u")))))"_s}}};
    m_filling = false;
    for (QListWidget *list : {m_columnsList, m_sortList, m_groupList})
        refreshMoveButtons(list);
    // Must wait until m_filling is false, because aggregatedColumnChanged returns at once while it
    // is set and the aggregate choice would keep its old state.
    refreshGrouping();
}

void ReportBuilderWindow::refreshMoveButtons(QListWidget *list)
{
    const QList<QPushButton *> b = m_moveButtons.value(list);
    // A list that was never given buttons, such as the aggregates list, has an empty entry here
    // and is passed over.
    if (b.size() != 4)
        return;
    // None without a selection; towards the start only after the first
    // entry, towards the end only before the last (the first entry counts as first).
    const int row = list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
    // With four entries, row 0 gives only forward, row 2 both and row 3 only back. A single entry
    // also gets the forward buttons, but moveEntry ignores those clicks because the target is out
    // of range or the same row.
    const bool back = row > 0, forward = row == 0 || (row > 0 && row < list->count() - 1);
    b[0]->setEnabled(back);
    b[1]->setEnabled(back);
    b[2]->setEnabled(forward);
    b[3]->setEnabled(forward);
}

// Moves the current entry to row `to` and keeps it current and selected, so the same button can be
// pressed again. The order in the lists is the order of columns, sorting and grouping in the
// report.
void ReportBuilderWindow::moveEntry(QListWidget *list, int to)
{
    const int from = list->currentRow();
    if (from < 0 || to < 0 || to >= list->count() || to == from)
        return;
    m_filling = true;
    QListWidgetItem *item = list->takeItem(from);
    // `to` is the row after the move, so no correction for the removed entry is needed: in A B C
    // D, moving A to 2 leaves B C D, and the insertion gives B C A D.
    list->insertItem(to, item);
    m_filling = false;
    list->setCurrentRow(to);
    item->setSelected(true);
    refreshMoveButtons(list);
    // The aggregates list follows the order of the grouping list, so it has to be rebuilt after a
    // move there.
    if (list == m_groupList)
        refreshGrouping();
}

void ReportBuilderWindow::columnChecked(QListWidgetItem *item)
{
    if (m_filling || !item)
        return;
    // A column that is not listed can be neither sorted nor grouped on.
    const bool on = item->checkState() == Qt::Checked;
    m_filling = true;
    // The flag keeps the changes below from starting refreshGrouping once for each of them; one
    // call at the end covers them together.
    for (QListWidget *list : {m_sortList, m_groupList})
        if (QListWidgetItem *e = entryOf(list, item->data(FieldRole).toInt())) {
            e->setFlags(on ? e->flags() | Qt::ItemIsEnabled : e->flags() & ~Qt::ItemIsEnabled);
            // The tick is removed and not just disabled, so listing the column again later does
            // not bring back its old sorting or grouping.
            if (!on)
                e->setCheckState(Qt::Unchecked);
        }
    m_filling = false;
    refreshGrouping();
}

void ReportBuilderWindow::checkAll(QListWidget *list, bool checked)
{
    m_filling = true;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *e = list->item(i);
        // columnChecked does not act while m_filling is set, so its effect on the sort and
        // grouping lists is repeated here for each column.
        if (list == m_columnsList) {
            e->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
            for (QListWidget *other : {m_sortList, m_groupList})
                if (QListWidgetItem *o = entryOf(other, e->data(FieldRole).toInt())) {
                    o->setFlags(checked ? o->flags() | Qt::ItemIsEnabled : o->flags() & ~Qt::ItemIsEnabled);
                    if (!checked)
                        o->setCheckState(Qt::Unchecked);
                }
        } else if (!checked || enabled(e)) {
            e->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    m_filling = false;
    refreshGrouping();
}

// Rebuilds the list of columns that need an aggregate. As soon as one field is grouped, each other
// listed column must be reduced to one value per group: with A, B and C listed and B grouped, it
// holds A and C. With no grouping it is empty and its panel hidden.
void ReportBuilderWindow::refreshGrouping()
{
    bool grouping = false;
    for (int i = 0; i < m_groupList->count(); ++i)
        grouping = grouping || chosen(m_groupList->item(i));
    // The field index is noted before the clear, because the entry itself is deleted by it. -1
    // matches no field, so the first entry becomes current then.
    const int keep = m_aggregatesList->currentItem() ? m_aggregatesList->currentItem()->data(FieldRole).toInt() : -1;
    m_filling = true;
    m_aggregatesList->clear();
    if (grouping)
        for (int i = 0; i < m_groupList->count(); ++i) {
            QListWidgetItem *e = m_groupList->item(i);
            if (!enabled(e) || e->checkState() == Qt::Checked)
                continue;
            auto *a = new QListWidgetItem(e->text(), m_aggregatesList);
            a->setData(FieldRole, e->data(FieldRole));
        }
    // Must be reset before the current entry is set below, or aggregatedColumnChanged would ignore
    // that signal.
    m_filling = false;
    m_aggregatePanel->setVisible(grouping);
    if (m_aggregatesList->count() > 0) {
        QListWidgetItem *again = entryOf(m_aggregatesList, keep);
        m_aggregatesList->setCurrentItem(again ? again : m_aggregatesList->item(0));
    }
    // Called directly as well, because an empty list sends no signal that gets through and the
    // choice must still be disabled.
    aggregatedColumnChanged();
}

// Shows the stored aggregate of the current column in the combo box. The letter lives on the entry
// of the grouping list, because the aggregates list is thrown away at each rebuild.
void ReportBuilderWindow::aggregatedColumnChanged()
{
    if (m_filling)
        return;
    QListWidgetItem *a = m_aggregatesList->currentItem();
    QListWidgetItem *e = a ? entryOf(m_groupList, a->data(FieldRole).toInt()) : nullptr;
    if (!e || !m_builder) {
        m_aggregateChoice->setEnabled(false);
        return;
    }
    // Only numbers are summed or compared; any other column is counted.
    const ReportFieldKind kind = m_builder->fields()[e->data(FieldRole).toInt()].kind;
    // Dates and amounts count as numeric here too; only text columns are held to a count, with the
    // choice disabled.
    const bool numeric = kind != ReportFieldKind::Text;
    QString letter = e->data(AggregateRole).toString().trimmed();
    // The separate test for empty is needed because contains() is true for an empty text.
    if (!numeric || !AggregateLetters.contains(letter) || letter.isEmpty())
        letter = u"C"_s;
    // A changed letter raises itemChanged, which rebuilds the aggregates list and deletes the
    // entry behind `a`; do not use `a` after this line. The nested run finds the letter already
    // stored, so no further signal follows.
    e->setData(AggregateRole, letter);
    m_aggregateChoice->setCurrentIndex(int(AggregateLetters.indexOf(letter)));
    m_aggregateChoice->setEnabled(numeric);
}

// Stores the letter for the chosen row on the grouping entry, where chosenColumns reads it. Row 2
// gives "X"; the -1 of a combo box without a choice is raised to 0 and gives "C". The entry `a`
// may be deleted by the rebuild that a changed letter sets off.
void ReportBuilderWindow::aggregateChanged(int index)
{
    QListWidgetItem *a = m_aggregatesList->currentItem();
    if (QListWidgetItem *e = a ? entryOf(m_groupList, a->data(FieldRole).toInt()) : nullptr)
        e->setData(AggregateRole, AggregateLetters.mid(qBound(0, index, 3), 1));
}

// Reads the lists into the builder's terms. Columns come in the order of the columns list, while
// sort fields and grouping fields keep the order of their own lists. Both pointers must be valid,
// and the fields are appended to what the lists already hold.
QList<ReportColumnChoice> ReportBuilderWindow::chosenColumns(QList<int> *sort, QList<int> *groupOrder) const
{
    QList<ReportColumnChoice> columns;
    for (int i = 0; i < m_columnsList->count(); ++i) {
        const QListWidgetItem *c = m_columnsList->item(i);
        if (c->checkState() != Qt::Checked)
            continue;
        const int field = c->data(FieldRole).toInt();
        const QListWidgetItem *g = entryOf(m_groupList, field);
        // The aggregate is passed along even for a grouped column or a report without grouping;
        // the builder's choice record says when it counts.
        columns << ReportColumnChoice{field, chosen(g),
                                      aggregateOf(g ? g->data(AggregateRole).toString().trimmed() : QString())};
    }
    for (int i = 0; i < m_sortList->count(); ++i)
        if (chosen(m_sortList->item(i)))
            *sort << m_sortList->item(i)->data(FieldRole).toInt();
    // The group order can differ from the column order: with columns A, B and the grouping list
    // ordered B, A, both ticked, the rows are grouped by B first.
    for (int i = 0; i < m_groupList->count(); ++i)
        if (chosen(m_groupList->item(i)))
            *groupOrder << m_groupList->item(i)->data(FieldRole).toInt();
    return columns;
}

// Appends a condition row and makes it current. Returns false while there is no source; Enter on
// the grid uses this result through advanceGridOnEnter.
bool ReportBuilderWindow::addCondition()
{
    if (!m_builder)
        return false;
    const int row = m_conditions->rowCount();
    QList<QStandardItem *> cells;
    // Each cell gets an item of its own, even the blank ones, so the handlers find something to
    // read and write in each column.
    for (int c = 0; c < ConditionColumns; ++c)
        cells << new QStandardItem;
    // The first condition has nothing before it to be joined to; later ones start with "and".
    cells[Conjunction]->setText(row > 0 ? u"و"_s : QString());
    cells[Relation]->setText(u"="_s);
    cells[State]->setText(u"باشد"_s);
    m_filling = true;
    m_conditions->appendRow(cells);
    m_filling = false;
    m_conditionsGrid->setCurrentIndex(m_conditions->index(row, 0));
    return true;
}

void ReportBuilderWindow::deleteCondition()
{
    const int row = m_conditionsGrid->currentIndex().row();
    // Without a current cell the row is -1, and nothing is removed.
    if (row >= 0 && row < m_conditions->rowCount())
        m_conditions->removeRow(row);
}

void ReportBuilderWindow::clearConditions()
{
    if (m_conditions->rowCount() == 0)
        return;
    // Anything but a plain Yes keeps the conditions.
    if (MainWindow::showMessage(u"در صورت ادامه كليه شرايط تعريف شده پاك خواهد شد ، ادامه؟ "_s, MsgWarningAsk)
        != MsgYes)
        return;
    m_conditions->removeRows(0, m_conditions->rowCount());
}

// Empties a typed value that no longer suits the row. A new field always clears it. A new relation
// clears it only when it looks like several values and the relation takes one: "100,200" is
// dropped on a change from "between" to "=", while "100" stays.
void ReportBuilderWindow::conditionChanged(int row, int column)
{
    if (m_filling)
        return;
    QStandardItem *value = m_conditions->item(row, Value);
    if (!value || value->text().isEmpty())
        return;
    const QString relation = m_conditions->item(row, Relation) ? m_conditions->item(row, Relation)->text() : QString();
    const bool listOfValues = relation == u"مقادير"_s || relation == u"بين"_s;
    const bool severalValues = value->text().contains(u',') || value->text().contains(u"و"_s);
    // setText raises itemChanged again; the flag stops this method from being entered a second
    // time for its own edit.
    m_filling = true;
    if (column == Field || (column == Relation && severalValues && !listOfValues))
        value->setText(QString());
    m_filling = false;
}

void ReportBuilderWindow::openPickList()
{
    const QModelIndex at = m_conditionsGrid->currentIndex();
    // The value column has no list to open.
    if (!at.isValid() || at.column() == Value)
        return;
    m_conditionsGrid->edit(at);
    // edit() gives the focus to the editor it opens, so the combo box is found through the focus.
    // If no combo box was opened, the cast gives null and nothing drops down.
    if (auto *c = qobject_cast<QComboBox *>(QApplication::focusWidget()))
        c->showPopup();
}

// isHidden tells whether the tabs themselves were hidden, which does not depend on the window
// being on screen, so each call reverses the last one.
void ReportBuilderWindow::toggleFullPage() { m_tabs->setVisible(m_tabs->isHidden()); }

bool ReportBuilderWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_conditionsGrid && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool ctrl = k->modifiers() & Qt::ControlModifier;
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Tested before plain Enter, which would otherwise take Ctrl+Enter as well.
        if (enter && ctrl) {
            openPickList();
            return true;
        }
        if (enter) {
            // An empty grid has no cell to advance from, so the first Enter makes the first row.
            // Later the callback lets the advance add a row when it needs one.
            if (m_conditions->rowCount() == 0)
                addCondition();
            else
                FormKeys::advanceGridOnEnter(m_conditionsGrid, k, [this] { return addCondition(); });
            return true;
        }
        if (ctrl && k->key() == Qt::Key_Delete) {
            deleteCondition();
            return true;
        }
        // Only the bare key inserts; with a modifier it goes on to the base class.
        if (k->key() == Qt::Key_Insert && k->modifiers() == Qt::NoModifier) {
            addCondition();
            return true;
        }
    }
    return ChildForm::eventFilter(watched, event);
}

// Copies the grid row by row, blank rows included; judging them is left to the builder. A missing
// cell reads as an empty text.
QList<ReportCondition> ReportBuilderWindow::typedConditions() const
{
    const auto cell = [this](int r, int c) {
        const QStandardItem *i = m_conditions->item(r, c);
        return i ? i->text() : QString();
    };
    QList<ReportCondition> out;
    for (int r = 0; r < m_conditions->rowCount(); ++r) {
        ReportCondition c;
        c.conjunction = cell(r, Conjunction);
        c.openBrackets = cell(r, Open);
        c.fieldLabel = cell(r, Field);
        c.relation = cell(r, Relation);
        c.value = cell(r, Value);
        // Only the exact negative word negates, so a blank state means the plain condition.
        c.negated = cell(r, State) == u"نباشد"_s;
        c.closeBrackets = cell(r, Close);
        out << c;
    }
    return out;
}

// Builds and runs the statement and fills the grid. Returns true only when at least one row was
// found; a refused choice, a failed statement and an empty result each show a message and return
// false.
bool ReportBuilderWindow::createReport()
{
    // The old result goes first, so after a failed run the grid is empty and printing and export
    // refuse instead of giving the earlier list.
    m_resultGrid->clear();
    m_resultGrid->setRowCount(0);
    m_resultGrid->setColumnCount(0);
    m_exactRows.clear();
    if (!m_builder || !DM)
        return false;
    QList<int> sort, groupOrder;
    const QList<ReportColumnChoice> columns = chosenColumns(&sort, &groupOrder);
    const ReportBuilderQuery q = m_builder->build(columns, typedConditions(), sort, groupOrder);
    if (!q.ok) {
        MainWindow::showMessage(q.message, MsgPlainError);
        return false;
    }
    std::vector<QVariantList> rows;
    try {
        rows = fb::queryRows(DM->DB, q.sql, q.params);
    } catch (const std::exception &) {
        MainWindow::showMessage(ReportBuilder::badConditionsText(), MsgPlainError);
        return false;
    }
    // Stored only after the query has succeeded. They describe the columns of m_exactRows and are
    // read by position in resultSource.
    m_resultFields = q.resultFields;
    m_resultKinds = q.resultKinds;
    QStringList captions;
    for (int f : q.resultFields)
        captions << m_builder->fields()[f].label;
    // The column count comes before the labels and the row count before the cells, because the
    // table accepts labels and items only for places that exist.
    m_resultGrid->setColumnCount(int(captions.size()));
    m_resultGrid->setHorizontalHeaderLabels(captions);
    m_resultGrid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        QStringList exact;
        for (int c = 0; c < int(captions.size()); ++c) {
            // value() gives a null value when a row is shorter than the captions, and a null value
            // leaves the cell blank.
            const QVariant v = rows[size_t(r)].value(c);
            QString text = v.isNull() ? QString() : v.toString().trimmed();
            QString shown = text;
            switch (m_resultKinds[c]) {
            case ReportFieldKind::Amount:
                // Amounts go two ways: the exact digits for printing and export, and the formatted
                // text for the screen.
                text = v.isNull() ? QString() : printvalues::exactValue(v).toString();
                shown = v.isNull() ? QString() : printvalues::amountText(printvalues::exactValue(v));
                break;
            case ReportFieldKind::Date: shown = v.isNull() ? QString() : FormatDateInt(v.toLongLong()); break;
            case ReportFieldKind::Number:
                // Codes kept as floating columns come as doubles: their digits as such.
                if (!v.isNull())
                    text = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15)
                                                           : printvalues::exactValue(v).toString();
                shown = text;
                break;
            case ReportFieldKind::Text: break;
            }
            // A date is kept in its formatted form, unlike the other kinds, so printing and export
            // get the readable date and not the stored integer.
            exact << (m_resultKinds[c] == ReportFieldKind::Date ? shown : text);
            auto *item = new QTableWidgetItem(shown);
            if (m_resultKinds[c] != ReportFieldKind::Text)
                item->setTextAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            m_resultGrid->setItem(r, c, item);
        }
        // Each kept row has the grid's columns in the same order, which resultSource relies on.
        m_exactRows << exact;
    }
    m_resultGrid->resizeColumnsToContents();
    // The headings remain in the grid when nothing is found, but the false result and the empty
    // m_exactRows mark that there is no list.
    if (rows.empty()) {
        MainWindow::showMessage(ReportBuilder::notFoundText(), MsgPlainError);
        return false;
    }
    return true;
}

// Packs the last result for printing and export. Callers must first check that there is a builder
// and at least one kept row, since the columns are looked up in the builder by the stored field
// indices.
std::unique_ptr<TablePrintSource> ReportBuilderWindow::resultSource() const
{
    QList<PrintColumn> columns;
    for (int c = 0; c < m_resultFields.size(); ++c) {
        const ReportField &f = m_builder->fields()[m_resultFields[c]];
        const ReportFieldKind kind = m_resultKinds.value(c);
        PrintColumn col;
        // The name comes from the field index and not from the label or the place in the report:
        // field 7 is "fld7" in whichever column it stands.
        col.name = u"fld"_s + QString::number(m_resultFields[c]);
        col.caption = f.label;
        col.displayWidth = kind == ReportFieldKind::Text ? 20 : 12;
        if (kind == ReportFieldKind::Amount) {
            col.kind = PrintColumnKind::Amount;
            col.printTag = 1501;
            col.scale = 2;
        } else if (kind != ReportFieldKind::Text)
            col.kind = kind == ReportFieldKind::Date ? PrintColumnKind::Date : PrintColumnKind::Integer;
        if (kind != ReportFieldKind::Text)
            col.alignment = Qt::AlignTrailing;
        columns << col;
    }
    auto source = std::make_unique<TablePrintSource>(columns);
    for (const QStringList &row : m_exactRows)
        source->addRow(row);
    return source;
}

void ReportBuilderWindow::printList()
{
    // True before the first report and also after a run that failed or found nothing.
    if (!m_builder || m_exactRows.isEmpty()) {
        MainWindow::showMessage(PrintManager::emptyReportText(), MsgNotice);
        return;
    }
    const auto source = resultSource();
    PrintRequest request;
    request.reportId = u"List_Print"_s;
    // The title is read at the moment of printing, so it can be changed after the report was made
    // without running it again.
    request.title = List_Title->text();
    PrintManager::instance().print(*source, request, this);
}

void ReportBuilderWindow::sendToExcel()
{
    if (!m_builder || m_exactRows.isEmpty()) {
        MainWindow::showMessage(nothingToExportText(), MsgNotice);
        return;
    }
    const QString chosenPath =
        QFileDialog::getSaveFileName(this, u"ارسال به Excel"_s, QString(), u"Excel (*.xlsx)"_s);
    // A cancelled dialog gives an empty path, and nothing is written.
    if (!chosenPath.isEmpty())
        exportResult(tableexport::withExtension(chosenPath, u"xlsx"_s));
}

bool ReportBuilderWindow::exportResult(const QString &path)
{
    // Checked here as well as in sendToExcel, because this method takes a path and does not depend
    // on the dialog having been shown.
    if (!m_builder || m_exactRows.isEmpty()) {
        MainWindow::showMessage(nothingToExportText(), MsgNotice);
        return false;
    }
    const auto source = resultSource();
    QString message;
    // Uses the same source as printing, so the sheet holds the kept texts with the exact amounts
    // and not the formatted ones of the grid. On failure the writer's own message is shown.
    if (!reportexport::writeSpreadsheet(*source, BuildColumnList(source->columns(), {}), List_Title->text(), path,
                                        &message)) {
        MainWindow::showMessage(message, MsgPlainError);
        return false;
    }
    return true;
}
