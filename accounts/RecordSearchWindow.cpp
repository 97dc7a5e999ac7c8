#include "accounts/RecordSearchWindow.h"

#include "accounts/QueryRows.h"
#include "data/SessionIdentity.h"
#include "data/fb/Dataset.h"
#include "data/fb/DbError.h"
#include "data/session/DatasetNavigable.h"
#include "accounts/WindowCommands.h"
#include "shell/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/StatisticsDialog.h"
#include "shell/WindowFactories.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int HeightWithoutResult = 163;
constexpr int HeightWithResult = 365;
} // namespace

namespace recordsearch {

bool locateResult(fb::Dataset &ds, const QueryRows &rows, int row)
{
    QStringList keys = ds.keyFields();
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

RecordSearchWindow::RecordSearchWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"S_CodeC"_s);
    setWindowTitle(u"جستجو"_s);
    setLayoutDirection(Qt::RightToLeft);
    auto *grid = new QGridLayout;
    QComboBox **lists[] = {&CB1, &CB2, &CB3};
    QPushButton **ops[] = {&Button1, &Button2, &Button3};
    QLineEdit **values[] = {&ES1, &ES2, &ES3};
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
        connect(op, &QPushButton::clicked, this, [this, k, op, value] {
            m_ops[k] = nextSearchOperator(m_ops[k]);
            op->setText(searchOperatorText(m_ops[k]));
            value->setVisible(m_ops[k] != SearchOperator::Empty);
        });
        connect(*lists[k], &QComboBox::currentIndexChanged, value, &QLineEdit::clear);
    }
    SpeedButton4 = new QPushButton(u"و"_s, this);
    SpeedButton4->setObjectName(u"SpeedButton4"_s);
    SpeedButton5 = new QPushButton(u"و"_s, this);
    SpeedButton5->setObjectName(u"SpeedButton5"_s);
    for (QPushButton *b : {SpeedButton4, SpeedButton5}) {
        b->setFixedWidth(36);
        connect(b, &QPushButton::clicked, b, [b] { b->setText(b->text() == u"و"_s ? u"يا"_s : u"و"_s); });
    }
    grid->addWidget(SpeedButton4, 1, 0);
    grid->addWidget(SpeedButton5, 2, 0);
    grid->addWidget(new QLabel(u"  جستجو در تمام اقلام اطلاعات (F3):"_s, this), 3, 1);
    EditAll = new QLineEdit(this);
    EditAll->setObjectName(u"EditAll"_s);
    grid->addWidget(EditAll, 3, 2, 1, 2);
    BitBtn4 = new QPushButton(u"جستجو (Enter)"_s, this);
    BitBtn4->setObjectName(u"BitBtn4"_s);
    BitBtn4->setDefault(true);
    BitBtn1 = new QPushButton(u"خروج (Esc)"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitPrint = new QPushButton(u"چاپ (Ctrl+P) "_s, this);
    BitPrint->setObjectName(u"BitPrint"_s);
    BitPrint->hide();
    grid->addWidget(BitBtn4, 0, 4);
    grid->addWidget(BitBtn1, 1, 4);
    grid->addWidget(BitPrint, 2, 4);
    connect(BitBtn4, &QPushButton::clicked, this, [this] { runCommand([this] { search(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);

    m_rows = new QueryRows(nullptr, this);
    DBGrid1 = new PelGrid(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setModel(m_rows);
    DBGrid1->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->view()->installEventFilter(this);
    connect(DBGrid1->view(), &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { runCommand([this, i] { m_rows->setCurrent(DBGrid1->proxy()->mapToSource(i).row()); jumpToCurrent(true); }); });
    QMenu *menu = gridPopup(DBGrid1);
    addPopupItem(menu, DBGrid1, u"انتخاب"_s, QKeySequence(Qt::Key_Return), [this] {
        const QModelIndex i = DBGrid1->view()->currentIndex();
        if (i.isValid())
            m_rows->setCurrent(DBGrid1->proxy()->mapToSource(i).row());
        jumpToCurrent(false);
    });
    addPopupItem(menu, DBGrid1, u"محاسبه"_s, QKeySequence(Qt::CTRL | Qt::Key_M), [this] { ShowColumnStatistics(DBGrid1); });

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addWidget(DBGrid1, 1);
    showResult(false);
    for (QWidget *w : {static_cast<QWidget *>(ES1), static_cast<QWidget *>(ES2), static_cast<QWidget *>(ES3),
                       static_cast<QWidget *>(EditAll)})
        w->installEventFilter(this);
}

void RecordSearchWindow::showResult(bool visible)
{
    DBGrid1->setVisible(visible);
    BitPrint->setVisible(false); // printing the result goes through the print manager's "XSearch" layout
    resize(width(), visible ? HeightWithResult : HeightWithoutResult);
    if (auto *sub = parentWidget(); sub && sub->inherits("QMdiSubWindow"))
        sub->resize(sub->width(), (visible ? HeightWithResult : HeightWithoutResult) + 30);
}

bool RecordSearchWindow::bindTo(QObject *navigatorSource)
{
    m_source = qobject_cast<DatasetNavigable *>(navigatorSource);
    m_fields.clear();
    if (!m_source || !m_source->dataset().isOpen() || m_source->dataset().table().isEmpty()
        || (m_fields = recordsearch::fieldsOf(m_source->dataset())).isEmpty()) {
        MainWindow::showMessage(u"جستجو در اين پنجره امکانپذير نيست"_s, MsgErrorIn);
        m_source = nullptr;
        return false;
    }
    setProperty("searchSource", QVariant::fromValue<QObject *>(m_source.data()));
    for (QComboBox *cb : {CB1, CB2, CB3}) {
        cb->clear();
        for (const SearchField &f : m_fields)
            cb->addItem(f.label.left(49), f.name);
    }
    CB1->setCurrentIndex(0);
    CB2->setCurrentIndex(m_fields.size() > 1 ? 1 : 0);
    CB3->setCurrentIndex(m_fields.size() > 2 ? 2 : 0);
    for (QLineEdit *e : {ES1, ES2, ES3, EditAll})
        e->clear();
    m_rows->close();
    showResult(false);
    ES1->setFocus();
    return true;
}

RecordSearchRequest RecordSearchWindow::request() const
{
    RecordSearchRequest r;
    if (!m_source)
        return r;
    const fb::Dataset &ds = m_source->dataset();
    r.table = ds.table();
    r.fields = m_fields;
    const QComboBox *lists[] = {CB1, CB2, CB3};
    const QLineEdit *values[] = {ES1, ES2, ES3};
    for (int k = 0; k < 3; ++k) {
        SearchCondition c;
        c.field = lists[k]->currentData().toString();
        c.op = m_ops[k];
        c.value = values[k]->text();
        c.orWithPrevious = k > 0 && (k == 1 ? SpeedButton4 : SpeedButton5)->text() == u"يا"_s;
        r.conditions << c;
    }
    r.allColumnsText = EditAll->text();
    r.fiscalYear = Session().year();
    r.windowFilter = {ds.serverFilter(), ds.serverFilterParams()};
    return r;
}

void RecordSearchWindow::search()
{
    if (!m_source)
        return;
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
        m_rows->close();
    }
    if (!m_rows->isOpen() || m_rows->count() == 0) {
        m_rows->close();
        MainWindow::showMessage(u"مشخصات مذكور پيدا نشد"_s, MsgNotice);
        return;
    }
    if (m_rows->count() == 1) {
        m_rows->setCurrent(0);
        jumpToCurrent(true);
        return;
    }
    for (const SearchField &f : m_fields)
        DBGrid1->setColumnTitle(recordsearch::resultColumn(f.name), f.label);
    showResult(true);
    DBGrid1->view()->setCurrentIndex(DBGrid1->proxy()->index(0, 0));
    DBGrid1->view()->setFocus();
}

void RecordSearchWindow::jumpToCurrent(bool closeAfter)
{
    if (!m_source || m_rows->current() < 0)
        return;
    fb::Dataset &ds = m_source->dataset();
    if (ds.state() == fb::DatasetState::Edit || ds.state() == fb::DatasetState::Insert) {
        MainWindow::showMessage(u"اطلاعات در وضعيت ويرايش است"_s, MsgErrorIn);
        return;
    }
    if (!recordsearch::locateResult(ds, *m_rows, m_rows->current())) {
        MainWindow::showMessage(u"مشخصات مذكور پيدا نشد"_s, MsgNotice);
        return;
    }
    if (closeAfter)
        close();
}

bool RecordSearchWindow::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_F3) {
            EditAll->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (o != DBGrid1->view() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            runCommand([this] { search(); });
            return true;
        }
        if (k->key() == Qt::Key_Down && (o == ES1 || o == ES2)) {
            (o == ES1 ? ES2 : ES3)->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_Up && (o == ES2 || o == ES3)) {
            (o == ES2 ? ES1 : ES2)->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void RegisterRecordSearchWindow()
{
    WindowFactories::add(u"S_CodeC"_s, [](QWidget *parent) -> QObject * {
        auto *w = new RecordSearchWindow(parent);
        if (!w->bindTo(s_Main ? s_Main->navigatorSource() : nullptr)) {
            delete w;
            throw SilentAbort();
        }
        return w;
    });
}
