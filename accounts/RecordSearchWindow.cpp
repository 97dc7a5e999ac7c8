/*
 * Asks for up to three conditions and a free text, runs the search and moves the working window to
 * the chosen record. bindTo ties the window to a dataset, to the voucher rows or to a grid held in
 * memory, and everything after it depends on that choice. search() turns the controls into a
 * request, and the statement built from it fills m_rows; jumpToCurrent then carries the current
 * result back to the source. In grid mode m_grid is set, m_matching takes the place of m_rows, and
 * searchGrid and jumpInGrid do the work.
 */
#include "accounts/RecordSearchWindow.h"

#include "accounts/LocalRecordSearch.h"
#include "accounts/QueryRows.h"
#include "data/SessionIdentity.h"
#include "data/fb/Dataset.h"
#include "data/fb/DbError.h"
#include "data/session/DatasetNavigable.h"
#include "accounts/WindowCommands.h"
#include "data/DataModule.h"
#include "data/results/VoucherViewCaptions.h"
#include "printing/ModelPrintSource.h"
#include "printing/PrintManager.h"
#include "shell/Digits.h"
#include "shell/GridHelpers.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/SpreadsheetExport.h"
#include "shell/StatisticsDialog.h"
#include "shell/TableExport.h"
#include "shell/WindowFactories.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Client heights with the result grid hidden and shown. fitFrame uses them as lower bounds, since
// the layout may need more.
constexpr int HeightWithoutResult = 163;
constexpr int HeightWithResult = 365;
// Preferred top of the window inside the MDI area; a low area moves it higher.
constexpr int TopEdge = 200;
} // namespace

namespace recordsearch {

// Rebuilds the record's key from a result row and locates it in the dataset. Result columns carry
// the "X_" prefix, so a key field CODE is read from X_CODE. A key field missing from the result
// gives false before the dataset is touched.
bool locateResult(fb::Dataset &ds, const QueryRows &rows, int row)
{
    QStringList keys = ds.keyFields();
    // Without declared keys, the first three fields stand in for them, or fewer when the dataset
    // is smaller.
    if (keys.isEmpty())
        for (int i = 0; i < ds.fieldCount() && keys.size() < 3; ++i)
            keys << ds.fieldDef(i).name;
    QVariantList values;
    for (const QString &k : keys) {
        if (rows.fieldIndex(resultColumn(k)) < 0)
            return false;
        values << rows.valueAt(row, resultColumn(k));
    }
    return ds.locate(keys, values);
}

} // namespace recordsearch

QString RecordSearchWindow::refusedConditionText(const QString &fieldLabel)
{
    return u"مقدار وارد شده براي «"_s + fieldLabel + u"» صحيح نيست و گرفته نشد ، مقدار را دوباره وارد كنيد"_s;
}

RecordSearchWindow::RecordSearchWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"S_CodeC"_s);
    setWindowTitle(u"جستجو"_s);
    setLayoutDirection(Qt::RightToLeft);
    auto *grid = new QGridLayout;
    // Addresses of the member pointers, so that one loop can create the controls of the three
    // conditions and still fill the named members.
    QComboBox **lists[] = {&fieldChoice1, &fieldChoice2, &fieldChoice3};
    QPushButton **ops[] = {&operatorButton1, &operatorButton2, &operatorButton3};
    QLineEdit **values[] = {&valueEdit1, &valueEdit2, &valueEdit3};
    for (int k = 0; k < 3; ++k) {
        *lists[k] = new QComboBox(this);
        (*lists[k])->setObjectName(u"CB"_s + QString::number(k + 1));
        (*lists[k])->setMinimumWidth(260);
        *ops[k] = new QPushButton(u"="_s, this);
        (*ops[k])->setObjectName(u"Button"_s + QString::number(k + 1));
        (*ops[k])->setFixedWidth(44);
        *values[k] = new QLineEdit(this);
        (*values[k])->setObjectName(u"ES"_s + QString::number(k + 1));
        grid->addWidget(*lists[k], k, 1);
        grid->addWidget(*ops[k], k, 2);
        grid->addWidget(*values[k], k, 3);
        QPushButton *op = *ops[k];
        QLineEdit *value = *values[k];
        // The operator lives in m_ops and the button's text only mirrors it. "Empty" needs no
        // value, so its box is hidden until the operator moves on.
        connect(op, &QPushButton::clicked, this, [this, k, op, value] {
            m_ops[k] = nextSearchOperator(m_ops[k]);
            op->setText(searchOperatorText(m_ops[k]));
            value->setVisible(m_ops[k] != SearchOperator::Empty);
        });
        // A value typed for one field means nothing for another, so it is dropped on each change
        // of index, including those made by code. The activated signal below comes only from the
        // user's own choice.
        connect(*lists[k], &QComboBox::currentIndexChanged, value, &QLineEdit::clear);
        // Conditions 2 and 3 check what is typed once the user has chosen their field.
        connect(*lists[k], &QComboBox::activated, this, [this, k] { fitValueBox(k); });
        TellRefusedInput(value);
    }
    joinButton2 = new QPushButton(u"و"_s, this);
    joinButton2->setObjectName(u"SpeedButton4"_s);
    joinButton3 = new QPushButton(u"و"_s, this);
    joinButton3->setObjectName(u"SpeedButton5"_s);
    for (QPushButton *b : {joinButton2, joinButton3}) {
        b->setFixedWidth(36);
        // The connector has no variable of its own: the button's text is the state, and request()
        // compares it with "يا". Both places must use the same words.
        connect(b, &QPushButton::clicked, b, [b] { b->setText(b->text() == u"و"_s ? u"يا"_s : u"و"_s); });
    }
    grid->addWidget(joinButton2, 1, 0);
    grid->addWidget(joinButton3, 2, 0);
    grid->addWidget(new QLabel(u"  جستجو در تمام اقلام اطلاعات (F3):"_s, this), 3, 1);
    EditAll = new QLineEdit(this);
    EditAll->setObjectName(u"EditAll"_s);
    grid->addWidget(EditAll, 3, 2, 1, 2);
    searchButton = new QPushButton(u"جستجو (Enter)"_s, this);
    searchButton->setObjectName(u"BitBtn4"_s);
    searchButton->setDefault(true);
    exitButton = new QPushButton(u"خروج (Esc)"_s, this);
    exitButton->setObjectName(u"BitBtn1"_s);
    printButton = new QPushButton(u"چاپ (Ctrl+P) "_s, this);
    printButton->setObjectName(u"BitPrint"_s);
    printButton->hide();
    grid->addWidget(searchButton, 0, 4);
    grid->addWidget(exitButton, 1, 4);
    grid->addWidget(printButton, 2, 4);
    connect(searchButton, &QPushButton::clicked, this, [this] { runCommand([this] { search(); }); });
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);

    // Two result models: m_rows holds the rows of a database query, m_matching those of a grid in
    // memory. resultModel() tells which one is in use.
    m_rows = new QueryRows(nullptr, this);
    m_matching = new MatchingRowsModel(this);
    resultGrid = new PelGrid(this);
    resultGrid->setObjectName(u"DBGrid1"_s);
    resultGrid->setModel(m_rows);
    resultGrid->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The result view shares eventFilter with the input controls but has its own branch there.
    resultGrid->view()->installEventFilter(this);
    // A click moves the working window to the row; a double click also closes.
    connect(resultGrid->view(), &QTableView::clicked, this, [this] { runCommand([this] { chooseCurrentRow(); jumpToCurrent(false); }); });
    connect(resultGrid->view(), &QTableView::doubleClicked, this, [this] { runCommand([this] { chooseCurrentRow(); jumpToCurrent(true); }); });
    connect(resultGrid, &PelGrid::sortMarkingChanged, this, [this] { runCommand([this] { gridhelpers::sortClientDataset(resultGrid, {}); }); });
    connect(resultGrid, &PelGrid::filterApplied, this, [this] { runCommand([this] { gridhelpers::applyFilter(resultGrid); }); });
    QMenu *menu = gridPopup(resultGrid);
    menu->setObjectName(u"ResultMenu"_s);
    QAction *choose = addPopupItem(menu, resultGrid, u"انتخاب"_s, QKeySequence(Qt::Key_Return), [this] {
        chooseCurrentRow();
        jumpToCurrent(false);
    });
    choose->setObjectName(u"N_Choose"_s);
    QAction *statistics = addPopupItem(menu, resultGrid, u"محاسبه"_s, QKeySequence(Qt::CTRL | Qt::Key_M),
                                       [this] { ShowColumnStatistics(resultGrid); });
    statistics->setObjectName(u"N_Statistics"_s);
    QAction *excel = menu->addAction(u"ارسال به Excel"_s);
    excel->setObjectName(u"N_Excel"_s);
    connect(excel, &QAction::triggered, this, [this] {
        runCommand([this] {
            // An empty name means the dialog was cancelled, and nothing is written.
            const QString chosen = QFileDialog::getSaveFileName(this, u"ارسال به Excel"_s, QString(), u"Excel (*.xlsx)"_s);
            if (!chosen.isEmpty())
                exportResult(tableexport::withExtension(chosen, u"xlsx"_s));
        });
    });
    // Ctrl+P is taken by the window's own key handling (the main window's
    // print item serves the window being searched).
    QAction *print = menu->addAction(u"چاپ"_s);
    print->setObjectName(u"N_Print"_s);
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    for (QAction *a : menu->actions())
        a->setShortcutVisibleInContextMenu(true);
    connect(print, &QAction::triggered, this, [this] { runCommand([this] { printResult(); }); });
    connect(printButton, &QPushButton::clicked, this, [this] { runCommand([this] { printResult(); }); });

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addWidget(resultGrid, 1);
    // Needs the grid, the print button and both models, so it comes after they are made.
    showResult(false);
    // Keys pressed in these controls pass through eventFilter first, which gives Enter, Esc, F3
    // and the arrows one meaning throughout the window.
    for (QWidget *w : std::initializer_list<QWidget *>{fieldChoice1, fieldChoice2, fieldChoice3, operatorButton1, operatorButton2, operatorButton3, valueEdit1, valueEdit2, valueEdit3,
                                                        joinButton2, joinButton3, EditAll, searchButton, exitButton, printButton})
        w->installEventFilter(this);

    // The menu of the other controls: the keys the window answers, as items.
    auto *controlsMenu = new QMenu(this);
    controlsMenu->setObjectName(u"ControlsMenu"_s);
    const auto keyItem = [this, controlsMenu](const char *name, const QString &text, const QKeySequence &key, int k,
                                              Qt::KeyboardModifiers m) {
        QAction *a = controlsMenu->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutVisibleInContextMenu(true);
        // The item does not act itself: it sends the key press to the focused widget, where
        // eventFilter handles it as if it had been typed. Menu and keyboard therefore cannot drift
        // apart.
        connect(a, &QAction::triggered, this, [k, m] {
            if (QWidget *focus = QApplication::focusWidget()) {
                QKeyEvent press(QEvent::KeyPress, k, m);
                QApplication::sendEvent(focus, &press);
            }
        });
    };
    keyItem("N_PriorField", u"فيلد قبـلي"_s, QKeySequence(Qt::Key_Up), Qt::Key_Up, Qt::NoModifier);
    keyItem("N_NextField", u"فيلد بعدي"_s, QKeySequence(Qt::Key_Down), Qt::Key_Down, Qt::NoModifier);
    keyItem("N_Options", u"گـزينه ها"_s, QKeySequence(Qt::CTRL | Qt::Key_Return), Qt::Key_Return, Qt::ControlModifier);
    for (QWidget *w : std::initializer_list<QWidget *>{fieldChoice1, fieldChoice2, fieldChoice3, operatorButton1, operatorButton2, operatorButton3, valueEdit1, valueEdit2, valueEdit3, EditAll}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        // The control takes the focus before the menu opens, because the items send their key to
        // whichever widget has it.
        connect(w, &QWidget::customContextMenuRequested, this,
                [w, controlsMenu](const QPoint &at) { w->setFocus(); controlsMenu->popup(w->mapToGlobal(at)); });
    }
}

// Shows or hides the result together with its print button, and offers the result to the main
// window through scExcelDataset. When hiding, that pointer is cleared only if it still names this
// result, so that another window's data is not withdrawn.
void RecordSearchWindow::showResult(bool visible)
{
    resultGrid->setVisible(visible);
    printButton->setVisible(visible);
    if (s_Main) {
        if (visible)
            s_Main->scExcelDataset = resultModel();
        else if (s_Main->scExcelDataset == resultModel())
            s_Main->scExcelDataset = nullptr;
    }
    // Comes last, as the height depends on whether the grid is now visible.
    fitFrame();
}

// Fits the height to the present contents. The first call inside an MDI area also places the
// window; later calls keep its position and width.
void RecordSearchWindow::fitFrame()
{
    // isVisibleTo answers for the grid's own state even while the whole window is still hidden,
    // when isVisible would be false.
    const int height = qMax(resultGrid->isVisibleTo(this) ? HeightWithResult : HeightWithoutResult, minimumSizeHint().height());
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!sub) {
        resize(width(), height);
        return;
    }
    // Its own size under the working window, even when that one is maximised.
    if (sub->isMaximized())
        sub->showNormal();
    // The sub-window's size includes its title bar and both borders, so these are added to the
    // height of the contents.
    const int frame = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub)
        + 2 * sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    const QWidget *area = sub->parentWidget();
    if (!m_placed && area) {
        m_placed = true;
        const int w = qMin(area->width(), 980);
        // Aligned to the right edge, at most 980 wide: an area 1200 wide gives x = 220. The top is
        // 200 unless the window would stick out below: with area height 500, contents 365 and
        // frame 30 it becomes 105. It never goes above 0.
        sub->setGeometry(area->width() - w, qMax(0, qMin(TopEdge, area->height() - height - frame)), w, height + frame);
        return;
    }
    sub->resize(sub->width(), height + frame);
}

void RecordSearchWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Earlier calls may have run before the widget had its sub-window, so the size is settled
    // again once it is shown.
    fitFrame();
}

// The model behind the current result, used for printing and for scExcelDataset. The cast gives
// both branches of the conditional one common type.
QAbstractItemModel *RecordSearchWindow::resultModel() const
{
    return m_grid ? static_cast<QAbstractItemModel *>(m_matching) : m_rows;
}

// Chooses what is searched and prepares the controls for it. False means that the window must not
// be used; the user has then already seen the reason.
bool RecordSearchWindow::bindTo(const SearchStart &start)
{
    // The previous binding is wiped before anything can fail, so a refusal leaves no old fields or
    // table behind.
    m_source = qobject_cast<DatasetNavigable *>(start.navigatorSource);
    m_grid = nullptr;
    m_fields.clear();
    m_table.clear();
    m_voucherRows = false;
    resultGrid->setModel(m_rows);
    // A grid in memory is tried only when the navigator has no dataset; a dataset takes
    // precedence.
    if (!m_source && bindToGrid(start))
        return true;
    const auto refuse = [this] {
        MainWindow::showMessage(u"جستجو در اين پنجره امکانپذير نيست"_s, MsgErrorIn);
        m_source = nullptr;
        return false;
    };
    // An open dataset with a table name is required, because the search runs as a query on that
    // table and not on the rows already loaded.
    if (!m_source || !m_source->dataset().isOpen() || m_source->dataset().table().isEmpty())
        return refuse();
    fb::Dataset &window = m_source->dataset();
    // From the voucher window the search covers the voucher rows (through
    // the voucher view) unless the user keeps it to the headers.
    if (start.voucherWindowOpen && DM && &window == &DM->sanad_m) {
        // With the focus among the voucher rows the question is skipped, as the wish is plain.
        // Otherwise any answer but No includes the rows.
        m_voucherRows = start.focusInVoucherRows
            || MainWindow::showMessage(u"جستجو شامل اقلام سند نیز باشد ؟"_s, MsgConfirmAsk, windowTitle()) != MsgNo;
    }
    try {
        if (m_voucherRows) {
            m_table = DM->v_sanad.table();
            // The view's fields come from the database's own description, which is why this block
            // can fail with a DbError.
            m_fields = recordsearch::fieldsOfTable(DM->DB, DM->ReadTransaction, m_table, &DM->v_sanad);
            // A label equal to the field's name means that no caption was found for it, so the
            // voucher view's caption is used. Look-up fields keep their labels.
            for (SearchField &f : m_fields)
                if (!f.lookup && f.label == f.name)
                    f.label = VoucherViewCaption(f.name);
        } else {
            m_table = window.table();
            m_fields = recordsearch::fieldsOf(window);
        }
    } catch (const fb::DbError &) {
        MainWindow::showMessage(u"امکان جستجو وجود ندارد"_s, MsgErrorIn);
        m_source = nullptr;
        return false;
    }
    if (m_fields.isEmpty())
        return refuse();
    // Names the searched object on the window itself; closeEvent clears it again.
    setProperty("searchSource", QVariant::fromValue<QObject *>(m_source.data()));
    fillFieldLists(start.focusedField);
    for (QLineEdit *e : {valueEdit1, valueEdit2, valueEdit3, EditAll})
        e->clear();
    // Condition 1 is checked from the start, while the other two wait for the user's choice of
    // field.
    fitValueBox(0);
    m_rows->close();
    showResult(false);
    valueEdit1->setFocus();
    return true;
}

// Gives the value box of condition k (0 to 2) the validator that suits its chosen field. Text
// fields, and a list without a valid choice, leave the box open to any input.
void RecordSearchWindow::fitValueBox(int k)
{
    QComboBox *lists[] = {fieldChoice1, fieldChoice2, fieldChoice3};
    QLineEdit *values[] = {valueEdit1, valueEdit2, valueEdit3};
    QLineEdit *box = values[k];
    const QValidator *old = box->validator();
    // The box lets go of the validator before it is deleted, so it never holds a dead pointer.
    box->setValidator(nullptr);
    delete old;
    const int i = lists[k]->currentIndex();
    if (i < 0 || i >= m_fields.size() || !recordsearch::isNumberField(m_fields[i]))
        return;
    const SearchField &f = m_fields[i];
    // Dates are tested first, because they are numbers too and would otherwise count as amounts or
    // whole numbers. A scale of 2, for example, gives Amount and a scale of 0 gives Whole.
    const auto kind = recordsearch::isDateField(f) ? TypedNumberValidator::Date
        : f.scale != 0                            ? TypedNumberValidator::Amount
                                                  : TypedNumberValidator::Whole;
    box->setValidator(new TypedNumberValidator(kind, box));
}

// Fills the three lists with the same fields and preselects a different one in each as far as
// there are enough. A focused field at index 4 gives 0, 4, 1; without one the choice is 0, 1, 2,
// and with only two fields 0, 1, 1.
void RecordSearchWindow::fillFieldLists(const QString &focusedField)
{
    int preset = -1;
    for (QComboBox *cb : {fieldChoice1, fieldChoice2, fieldChoice3}) {
        // Keeps the change signals quiet while a list is emptied and refilled. The blocker ends
        // with each pass, so the selections made further down do signal and clear the value boxes.
        const QSignalBlocker quiet(cb);
        cb->clear();
        for (const SearchField &f : m_fields)
            cb->addItem(f.label.left(49), f.name);
    }
    // Starts at 1 because field 0 is already offered as condition 1. An empty focused field skips
    // the loop.
    for (int i = 1; i < m_fields.size() && !focusedField.isEmpty(); ++i)
        if (m_fields[i].name.compare(focusedField, Qt::CaseInsensitive) == 0)
            preset = i;
    // The focused field of the working window is offered as condition 2.
    const int last = int(m_fields.size()) - 1;
    fieldChoice1->setCurrentIndex(0);
    if (preset > 0) {
        fieldChoice2->setCurrentIndex(preset);
        fieldChoice3->setCurrentIndex(qMin(1, last));
    } else {
        fieldChoice2->setCurrentIndex(qMin(1, last));
        fieldChoice3->setCurrentIndex(qMin(2, last));
    }
}

// Reads the controls into a request without changing anything. The three conditions are passed on
// in order, used or not. Without a dataset it returns early, with only the fields, the conditions
// and the free text filled in.
RecordSearchRequest RecordSearchWindow::request() const
{
    RecordSearchRequest r;
    r.fields = m_fields;
    const QComboBox *lists[] = {fieldChoice1, fieldChoice2, fieldChoice3};
    const QLineEdit *values[] = {valueEdit1, valueEdit2, valueEdit3};
    for (int k = 0; k < 3; ++k) {
        SearchCondition c;
        c.field = lists[k]->currentData().toString();
        c.op = m_ops[k];
        c.value = values[k]->text();
        // The first condition has nothing before it to be joined to, so its flag stays false.
        c.orWithPrevious = k > 0 && (k == 1 ? joinButton2 : joinButton3)->text() == u"يا"_s;
        r.conditions << c;
    }
    r.allColumnsText = EditAll->text();
    if (!m_source)
        return r;
    r.table = m_table;
    r.fiscalYear = Session().year();
    // The window's filter was written for the header dataset, so it is left out when the voucher
    // view is searched.
    if (!m_voucherRows)
        r.windowFilter = {m_source->dataset().serverFilter(), m_source->dataset().serverFilterParams()};
    return r;
}

// Checks the inputs, runs the query and branches on the number of hits: none gives a message, one
// is jumped to at once, and more are listed in the grid.
void RecordSearchWindow::search()
{
    // A condition whose box refused what was typed or pasted into it is not
    // a blank one: the search would find every record.
    const QComboBox *lists[] = {fieldChoice1, fieldChoice2, fieldChoice3};
    QLineEdit *values[] = {valueEdit1, valueEdit2, valueEdit3};
    for (int k = 0; k < 3; ++k) {
        // The "empty" operator takes no value, so its hidden box cannot hold up the search.
        if (m_ops[k] == SearchOperator::Empty || !RefusedInputLeftBoxEmpty(values[k]))
            continue;
        MainWindow::showMessage(refusedConditionText(lists[k]->currentText()), MsgErrorIn, windowTitle());
        values[k]->setFocus();
        return;
    }
    if (m_grid) {
        searchGrid();
        return;
    }
    if (!m_source)
        return;
    // The old result goes away first; otherwise a refused value or a search without hits would
    // leave it on screen as if it were the answer.
    showResult(false);
    m_rows->close();
    const RecordSearchStatement s = recordsearch::build(request());
    if (!s.error.isEmpty()) {
        MainWindow::showMessage(s.error, MsgErrorIn, windowTitle());
        return;
    }
    try {
        m_rows->open(s.sql, s.params);
    } catch (const fb::DbError &) {
        // A failed query is closed and then takes the same path as one that found nothing.
        m_rows->close();
    }
    if (!m_rows->isOpen() || m_rows->count() == 0) {
        m_rows->close();
        MainWindow::showMessage(u"مشخصات مذكور پيدا نشد"_s, MsgNotice);
        return;
    }
    // A single hit needs no list: the working window moves to it and this window closes. If the
    // jump is refused, the window stays open.
    if (m_rows->count() == 1) {
        m_rows->setCurrent(0);
        jumpToCurrent(true);
        return;
    }
    // Titles and display functions are attached by result column name, so the "X_" prefix must
    // match the one used by the statement.
    for (const SearchField &f : m_fields) {
        resultGrid->setColumnTitle(recordsearch::resultColumn(f.name), f.label);
        if (const auto display = recordsearch::displayOf(f))
            m_rows->setDisplay(recordsearch::resultColumn(f.name), display);
    }
    conditionColumnsFirst();
    fitColumns();
    showResult(true);
    // Index 0 is taken from the proxy, so it is the first row as shown, and the keyboard can start
    // from there.
    resultGrid->view()->setCurrentIndex(resultGrid->proxy()->index(0, 0));
    resultGrid->view()->setFocus();
}

// Carries the grid's current row over to m_rows, because jumpToCurrent reads only m_rows' current
// row. It must therefore run before each jump from the grid. The proxy's row is mapped back, as
// sorting or filtering may have changed the order. In grid mode m_rows is not used.
void RecordSearchWindow::chooseCurrentRow()
{
    const QModelIndex i = resultGrid->view()->currentIndex();
    if (i.isValid() && !m_grid)
        m_rows->setCurrent(resultGrid->proxy()->mapToSource(i).row());
}

// Moves the source to the current result: by jumpInGrid for a grid, by voucher code and row number
// for voucher rows, by key for other datasets. Each failure in the last two returns early, so
// closeAfter takes effect only after a successful move.
void RecordSearchWindow::jumpToCurrent(bool closeAfter)
{
    if (m_grid) {
        jumpInGrid(closeAfter);
        return;
    }
    if (!m_source || m_rows->current() < 0)
        return;
    if (m_voucherRows) {
        const qint64 code = m_rows->value(recordsearch::resultColumn(u"CODE"_s)).toLongLong();
        const int row = m_rows->value(recordsearch::resultColumn(u"SRT"_s)).toInt();
        if (!recordsearch::jumpToVoucherRow(code, row))
            return;
    } else {
        fb::Dataset &ds = m_source->dataset();
        // Moving the dataset would leave the record being edited, so the jump is refused until the
        // edit is finished.
        if (ds.state() == fb::DatasetState::Edit || ds.state() == fb::DatasetState::Insert) {
            MainWindow::showMessage(u"اطلاعات در وضعيت ويرايش است"_s, MsgErrorIn);
            return;
        }
        if (!recordsearch::locateResult(ds, *m_rows, m_rows->current())) {
            MainWindow::showMessage(u"مشخصات مذكور پيدا نشد"_s, MsgNotice);
            return;
        }
    }
    if (closeAfter)
        close();
}

// Brings the columns of the chosen conditions to the front, in the order of the conditions. With
// A, B and A chosen, A goes to position 0, B to position 1, and the second A is skipped.
void RecordSearchWindow::conditionColumnsFirst()
{
    QHeaderView *header = resultGrid->view()->horizontalHeader();
    QStringList moved;
    for (const QComboBox *cb : {fieldChoice1, fieldChoice2, fieldChoice3}) {
        const QString field = cb->currentData().toString();
        if (field.isEmpty() || moved.contains(field))
            continue;
        // A grid in memory uses the plain field names, a query result the prefixed ones. The
        // visual index is looked up anew for each column, since earlier moves have shifted the
        // others.
        const int column = resultGrid->columnOfField(m_grid ? field : recordsearch::resultColumn(field));
        if (column >= 0)
            header->moveSection(header->visualIndex(column), int(moved.size()));
        moved << field;
    }
}

void RecordSearchWindow::fitColumns()
{
    QTableView *view = resultGrid->view();
    view->resizeColumnsToContents();
    // Content width within limits: 25 becomes 60 so the column stays usable, and 500 becomes 320
    // so that one long text does not push the others out of view.
    for (int c = 0; c < view->model()->columnCount(); ++c)
        view->setColumnWidth(c, qBound(60, view->columnWidth(c), 320));
}

void RecordSearchWindow::printResult()
{
    // In database mode there is something to print only while a query is open; Ctrl+P can arrive
    // without one.
    if (!m_grid && !m_rows->isOpen())
        return;
    ModelPrintSource source(*resultModel());
    PrintRequest request;
    request.reportId = u"XSearch"_s;
    request.title = u" چاپ نتيجه جستجو "_s;
    PrintManager::instance().print(source, request, this);
}

// Writes the result grid to the given path. On failure the user sees the exporter's own reason
// below the message, and the caller gets false.
bool RecordSearchWindow::exportResult(const QString &path)
{
    QString error;
    if (!spreadsheetexport::exportGrid(resultGrid, path, &error)) {
        MainWindow::showMessage(u"ايجاد فايل Excel ممكن نيست\n"_s + error, MsgErrorIn);
        return false;
    }
    return true;
}

void RecordSearchWindow::closeEvent(QCloseEvent *e)
{
    // The main window must not keep offering a result whose window is closed; a dataset set by
    // someone else is left alone.
    if (s_Main && s_Main->scExcelDataset == resultModel())
        s_Main->scExcelDataset = nullptr;
    setProperty("searchSource", QVariant());
    QWidget::closeEvent(e);
}

// Moves the focus up or down within one column of the condition block: Down in the first value box
// goes to the second. True means that the key is used up, even at the edge or when the neighbour
// is hidden, so the focus then stays put. False means that the control is not part of the block.
bool RecordSearchWindow::moveBetweenConditions(QObject *o, int step)
{
    const QList<QList<QWidget *>> columns = {{fieldChoice1, fieldChoice2, fieldChoice3}, {operatorButton1, operatorButton2, operatorButton3}, {valueEdit1, valueEdit2, valueEdit3}};
    for (const QList<QWidget *> &c : columns) {
        const int k = int(c.indexOf(static_cast<QWidget *>(o)));
        if (k < 0)
            continue;
        if (k + step >= 0 && k + step < 3 && c[k + step]->isVisible())
            c[k + step]->setFocus();
        return true;
    }
    return false;
}

bool RecordSearchWindow::eventFilter(QObject *o, QEvent *e)
{
    const auto isPrintKey = [](const QKeyEvent *k) { return k->key() == Qt::Key_P && k->modifiers() == Qt::ControlModifier; };
    // Qt asks by ShortcutOverride before it fires a shortcut. Accepting it makes Ctrl+P arrive as
    // an ordinary key press, which is handled further down.
    if (e->type() == QEvent::ShortcutOverride && isPrintKey(static_cast<QKeyEvent *>(e)) && o == resultGrid->view()) {
        e->accept(); // not the main window's print: this window's result
        return true;
    }
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    // Arrow keys on the numeric pad carry the keypad modifier and count as plain too.
    const bool plain = k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier;
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    // In the result grid only print and Esc are taken; arrows and Enter must reach the view and
    // its menu shortcuts.
    if (o == resultGrid->view()) {
        if (isPrintKey(k)) {
            runCommand([this] { printResult(); });
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        return QWidget::eventFilter(o, e);
    }
    if (k->key() == Qt::Key_F3) {
        EditAll->setFocus();
        return true;
    }
    if (k->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    // Tested before plain Enter, which would otherwise start the search. Ctrl+Enter opens a field
    // list and is swallowed in the other controls.
    if (enter && k->modifiers().testFlag(Qt::ControlModifier)) {
        if (auto *cb = qobject_cast<QComboBox *>(o))
            cb->showPopup();
        return true;
    }
    if (enter) {
        // Enter searches from any of the watched controls, buttons included, because the key is
        // consumed before the button sees it.
        runCommand([this] { search(); });
        return true;
    }
    if (plain && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
        const int step = k->key() == Qt::Key_Down ? 1 : -1;
        if (moveBetweenConditions(o, step))
            return true;
        // Outside the condition block the arrows follow the tab order.
        focusNextPrevChild(step > 0);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Registers the window under its name; the factory hands it out only when it could be bound to
// something searchable.
void RegisterRecordSearchWindow()
{
    WindowFactories::add(u"S_CodeC"_s, [](QWidget *parent) -> QObject * {
        // Taken before the window opens: the focus is still in the working window.
        const SearchStart start = recordsearch::startFromMainWindow();
        auto *w = new RecordSearchWindow(parent);
        // bindTo has already shown its message, so the half-made window is deleted and SilentAbort
        // ends the command.
        if (!w->bindTo(start)) {
            delete w;
            throw SilentAbort();
        }
        return w;
    });
}
