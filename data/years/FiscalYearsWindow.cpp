#include "data/years/FiscalYearsWindow.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Dataset.h"
#include "data/fb/DatasetModel.h"
#include "data/FieldMapper.h"
#include "data/forms/WindowCommand.h"
#include "data/session/LoginWindow.h"
#include "shell/FormKeys.h"
#include "shell/HelpContext.h"
#include "shell/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PersianDate.h"
#include "shell/PersianDateEdit.h"
#include "shell/ProgramFont.h"
#include "shell/Rights.h"
#include "shell/SilentAbort.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace FiscalYears;

namespace {

// The grid's columns: the year as "0000", the dates as "####/##/##".
class YearGridModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole) {
            const QVariant v = QIdentityProxyModel::data(index, Qt::EditRole);
            if (index.column() == 0)
                return v.isNull() ? QString() : QStringLiteral("%1").arg(v.toInt(), 4, 10, QLatin1Char('0'));
            if (index.column() == 1 || index.column() == 2)
                return FormatDateInt(v.toLongLong());
        }
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return QIdentityProxyModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole) {
            static const QStringList captions = {u"سال"_s, u"تاريخ شروع دوره"_s, u"تاريخ پايان دوره"_s, u"وضعيت"_s};
            return captions.value(section);
        }
        return QIdentityProxyModel::headerData(section, o, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return QIdentityProxyModel::flags(index) & ~Qt::ItemIsEditable;
    }
};

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

LoginWindow *loginWindow()
{
    return s_Main ? qobject_cast<LoginWindow *>(s_Main->longLived(u"SlogC"_s)) : nullptr;
}

} // namespace

FiscalYearsWindow::FiscalYearsWindow(DataModule &dm, QWidget *parent) : QDialog(parent), m_dm(dm), m_table(dm.sal, dm.DB)
{
    setObjectName(u"FSalC"_s);
    setWindowTitle(u"مديريت سالهاي مالي"_s);
    setLayoutDirection(Qt::RightToLeft);
    SetHelpContext(this, 1133);
    setFont(ProgramFont::font());

    m_model = new fb::DatasetModel(dm.sal, this);
    m_model->setColumns({u"SAL"_s, u"SDAT"_s, u"EDAT"_s, u"ISLOCKED"_s});
    auto *proxy = new YearGridModel(this);
    proxy->setSourceModel(m_model);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setModel(proxy);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setAlternatingRowColors(true);
    const QFontMetrics fm(font());
    DBGrid1->horizontalHeader()->setMinimumSectionSize(fm.horizontalAdvance(u"0000"_s) + 24);
    DBGrid1->setColumnWidth(0, fm.horizontalAdvance(u"سال 0000"_s) + 16);
    DBGrid1->setColumnWidth(1, fm.horizontalAdvance(u"تاريخ شروع دوره"_s) + 24);
    DBGrid1->setColumnWidth(2, fm.horizontalAdvance(u"تاريخ پايان دوره"_s) + 24);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setMinimumWidth(DBGrid1->columnWidth(0) + DBGrid1->columnWidth(1) + DBGrid1->columnWidth(2)
                             + fm.horizontalAdvance(u"وضعيت"_s) + 40);

    DBEdit1 = new QLineEdit(this);
    DBEdit1->setObjectName(u"DBEdit1"_s);
    DBEdit1->setValidator(new QIntValidator(0, 32767, DBEdit1));
    DBEdit1->setMaxLength(5);
    DBEdit1->setLayoutDirection(Qt::LeftToRight);
    DBEdit1->setAlignment(Qt::AlignCenter);
    DBEdit1->setMaximumWidth(fm.horizontalAdvance(u"000000"_s) + 20);
    DP1 = new PersianDateEdit(this);
    DP1->setObjectName(u"DP1"_s);
    DP2 = new PersianDateEdit(this);
    DP2->setObjectName(u"DP2"_s);
    DBCheckBox1 = new QCheckBox(u"قفل"_s, this);
    DBCheckBox1->setObjectName(u"DBCheckBox1"_s);

    BitBtn1 = button(this, "BitBtn1", u" ايجاد سال مالي جديد    "_s);
    BitBtn6 = button(this, "BitBtn6", u"تغيير مشخصات سال مالي ..."_s);
    BitBtn3 = button(this, "BitBtn3", u"      حذف سال مالي ..."_s);
    BitBtn4 = button(this, "BitBtn4", u"ثبت"_s);
    BitBtn5 = button(this, "BitBtn5", u"انصراف"_s);
    BitBtn2 = button(this, "BitBtn2", u"انتخاب  سال مالي      "_s);
    BitBtn2->setDefault(true);
    // Room for the captions with a year in them.
    for (QPushButton *b : {BitBtn6, BitBtn3})
        b->setMinimumWidth(fm.horizontalAdvance(u"تغيير مشخصات سال مالي 0000"_s) + 30);

    auto *form = new QFormLayout;
    form->addRow(u"سال مالي"_s, DBEdit1);
    form->addRow(u"تاريخ شروع دوره"_s, DP1);
    form->addRow(u"تاريخ پايان دوره"_s, DP2);
    form->addRow(QString(), DBCheckBox1);
    auto *saveRow = new QHBoxLayout;
    saveRow->addWidget(BitBtn4);
    saveRow->addWidget(BitBtn5);
    auto *edit = new QGroupBox(this);
    auto *ev = new QVBoxLayout(edit);
    ev->addLayout(form);
    ev->addLayout(saveRow);
    auto *side = new QVBoxLayout;
    side->addWidget(BitBtn1);
    side->addWidget(BitBtn6);
    side->addWidget(BitBtn3);
    side->addWidget(edit);
    side->addStretch(1);
    side->addWidget(BitBtn2);
    auto *outer = new QHBoxLayout(this);
    outer->addWidget(DBGrid1, 1);
    outer->addLayout(side);
    resize(sizeHint().width() + 40, qMax(sizeHint().height(), 360));

    // Enter in the year box and the lock box moves on ("فيلد بعدي").
    for (QWidget *w : {static_cast<QWidget *>(DBEdit1), static_cast<QWidget *>(DBCheckBox1)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint &p) {
            QMenu menu(this);
            QAction *next = menu.addAction(u"فيلد بعدي"_s);
            next->setShortcut(QKeySequence(Qt::Key_Return));
            if (menu.exec(w->mapToGlobal(p)) == next)
                focusNextChild();
        });
    }

    m_mapper = new FieldMapper(dm.sal, this);
    m_mapper->setAutoEdit(false);
    m_mapper->bind(DP1, u"SDAT"_s);
    m_mapper->bind(DP2, u"EDAT"_s);
    m_mapper->bind(DBCheckBox1, u"LOCKED"_s);
    m_observer = dm.sal.addObserver([this](const fb::DatasetChange &c) {
        if (c.kind != fb::DatasetChange::StateChanged)
            DataSourceChanged();
    });

    connect(DBEdit1, &QLineEdit::textEdited, this, [this] { m_yearTyped = true; });
    connect(DBEdit1, &QLineEdit::textChanged, this, &FiscalYearsWindow::yearTextChanged);
    connect(DBEdit1, &QLineEdit::editingFinished, this, [this] {
        if (m_yearTyped && m_dm.sal.state() == fb::DatasetState::Insert)
            applyTypedYear();
    });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_syncingGrid && current.isValid() && !m_table.editing() && m_dm.sal.recNo() != current.row())
                    m_dm.sal.moveTo(current.row());
            });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { RunWindowCommand([this] { selectYear(); }); });

    auto guard = [this](void (FiscalYearsWindow::*f)()) { return [this, f] { RunWindowCommand([&] { (this->*f)(); }); }; };
    connect(BitBtn1, &QPushButton::clicked, this, guard(&FiscalYearsWindow::newYear));
    connect(BitBtn6, &QPushButton::clicked, this, guard(&FiscalYearsWindow::changeYear));
    connect(BitBtn4, &QPushButton::clicked, this, guard(&FiscalYearsWindow::saveYear));
    connect(BitBtn5, &QPushButton::clicked, this, guard(&FiscalYearsWindow::cancelEdit));
    connect(BitBtn3, &QPushButton::clicked, this, guard(&FiscalYearsWindow::deleteYear));
    connect(BitBtn2, &QPushButton::clicked, this, guard(&FiscalYearsWindow::selectYear));

    editingControls(false, false);
    FormKeys::use(this);
}

FiscalYearsWindow::~FiscalYearsWindow() { m_dm.sal.removeObserver(m_observer); }

void FiscalYearsWindow::editingControls(bool on, bool lockEditable)
{
    DBEdit1->setEnabled(on && m_dm.sal.state() == fb::DatasetState::Insert);
    DP1->setEnabled(on);
    DP2->setEnabled(on);
    BitBtn4->setEnabled(on);
    BitBtn5->setEnabled(on);
    DBCheckBox1->setEnabled(on && lockEditable);
    BitBtn2->setDefault(!on);
}

void FiscalYearsWindow::refuse(const Refusal &r)
{
    MainWindow::showMessageOver(r.text, MsgErrorIn, QString(), this);
    switch (r.field) {
    case Field::Year: DBEdit1->setFocus(); break;
    case Field::Start: DP1->setFocus(); break;
    case Field::End: DP2->setFocus(); break;
    case Field::None: break;
    }
}

void FiscalYearsWindow::DataSourceChanged()
{
    const fb::Dataset &sal = m_dm.sal;
    if (!m_yearTyped || sal.state() != fb::DatasetState::Insert) {
        const QSignalBlocker b(DBEdit1);
        DBEdit1->setText(sal.isOpen() && !sal.isEmpty() && !sal.isNull(u"SAL"_s) ? sal.asString(u"SAL"_s) : QString());
        yearTextChanged();
    }
    selectCurrentRowInGrid();
}

void FiscalYearsWindow::selectCurrentRowInGrid()
{
    const int row = m_dm.sal.recNo();
    if (row >= 0 && (DBGrid1->currentIndex().row() != row || !DBGrid1->selectionModel()->isRowSelected(row, {}))) {
        m_syncingGrid = true;
        // (QTableView::selectRow misses the row in a right-to-left view.)
        DBGrid1->selectionModel()->setCurrentIndex(DBGrid1->model()->index(row, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_syncingGrid = false;
    }
}

void FiscalYearsWindow::yearTextChanged()
{
    const QString y = DBEdit1->text();
    BitBtn6->setText(u"تغيير مشخصات سال مالي "_s + y);
    BitBtn3->setText(u"حذف سال مالي "_s + y);
}

void FiscalYearsWindow::FormActivate()
{
    fb::Dataset &sal = m_dm.sal;
    if (!sal.isOpen())
        m_dm.DoActive(sal);
    AccessValues(1133);
    if (sal.isOpen() && Session().year() != 0)
        sal.locate(u"SAL"_s, Session().year());
    m_mapper->refresh();
    DataSourceChanged();
    BitBtn1->setEnabled(CanInsert);
    BitBtn6->setEnabled(CanEdit);
    BitBtn3->setEnabled(CanDelete);
    editingControls(m_table.editing(), false);
}

void FiscalYearsWindow::FormDeactivate()
{
    if (s_Main)
        if (QWidget *child = s_Main->activeChild())
            AccessValues(HelpContextOf(child));
}

void FiscalYearsWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void FiscalYearsWindow::hideEvent(QHideEvent *e)
{
    // A row left half-edited is not kept.
    m_table.cancel();
    editingControls(false, false);
    FormDeactivate();
    QDialog::hideEvent(e);
}

void FiscalYearsWindow::newYear()
{
    if (!CanInsert) {
        MainWindow::showMessageOver(NoInsertRightText(), MsgErrorIn, QString(), this);
        return;
    }
    m_yearTyped = false;
    m_table.insert();
    DBEdit1->clear();
    editingControls(true, false);
    DBEdit1->setFocus();
}

void FiscalYearsWindow::changeYear()
{
    if (!CanEdit) {
        MainWindow::showMessageOver(NoEditRightText(), MsgErrorIn, QString(), this);
        return;
    }
    if (!m_dm.sal.isOpen() || m_dm.sal.isEmpty())
        return;
    m_table.edit();
    editingControls(true, CanRight6);
    DP1->setFocus();
}

bool FiscalYearsWindow::applyTypedYear()
{
    m_yearTyped = false;
    bool ok = false;
    const int year = DBEdit1->text().trimmed().toInt(&ok);
    const Refusal r = m_table.setYear(ok ? year : 0);
    if (r) {
        refuse(r);
        return false;
    }
    m_mapper->refresh();
    return true;
}

void FiscalYearsWindow::saveYear()
{
    if (m_table.editing()) {
        // The year box is written into the row before the post.
        if (m_yearTyped && m_dm.sal.state() == fb::DatasetState::Insert && !applyTypedYear())
            return;
        const Refusal r = m_table.save();
        if (r) {
            refuse(r);
            return;
        }
    }
    editingControls(false, false);
    DataSourceChanged();
}

void FiscalYearsWindow::cancelEdit()
{
    m_yearTyped = false;
    m_table.cancel();
    editingControls(false, false);
    m_mapper->refresh();
    DataSourceChanged();
}

void FiscalYearsWindow::deleteYear()
{
    if (!CanDelete) {
        MainWindow::showMessageOver(NoDeleteRightText(), MsgErrorIn, QString(), this);
        return;
    }
    fb::Dataset &sal = m_dm.sal;
    if (!sal.isOpen() || sal.isEmpty() || sal.isNull(u"SAL"_s))
        return;
    const int year = int(sal.asInt(u"SAL"_s));
    LoginWindow *login = loginWindow();
    const QString selected = login ? login->ComboYear->currentText() : Session().Label_Year;
    if (const Refusal r = DeleteRefusal(m_dm.DB, year, selected)) {
        refuse(r);
        return;
    }
    if (MainWindow::showMessageOver(DeleteQuestion(year), MsgWarningAsk, QString(), this) != MsgYes)
        return;
    sal.remove();
}

void FiscalYearsWindow::selectYear()
{
    fb::Dataset &sal = m_dm.sal;
    if (m_table.editing() || !sal.isOpen() || sal.isEmpty() || sal.isNull(u"SAL"_s)) {
        accept();
        return;
    }
    const int year = int(sal.asInt(u"SAL"_s));
    const QString y = QString::number(year);
    if (SelectYear(m_dm, year)) {
        LoginWindow *login = loginWindow();
        if (login) {
            if (login->ComboYear->findText(y) < 0)
                login->ComboYear->addItem(y);
            login->ComboYear->setCurrentText(y);
            login->controller().yearText = y;
        }
        if (s_Main)
            s_Main->setPanelText(5, u" سال "_s + y);
        const QString company = login ? login->ComboComp->currentText() : QString();
        if (s_Main)
            s_Main->setTitleCompany(company + u" "_s + y);
        else
            QApplication::setApplicationDisplayName(company + u" "_s + y);
    }
    accept();
}
