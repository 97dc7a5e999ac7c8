#include "accounts/AccountTitleListWindow.h"

#include "accounts/AccountPickerWindow.h"
#include "accounts/DetailRules.h"
#include "accounts/KindLists.h"
#include "accounts/LevelLabels.h"
#include "accounts/RangeGridPickers.h"
#include "accounts/WindowCommands.h"
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "shell/ProgramValues.h"
#include "shell/Rights.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/PersianDateEdit.h"
#include "shell/SilentAbort.h"
#include "shell/StatisticsDialog.h"
#include "shell/WindowFactories.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QAction>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct ListColumn {
    const char *field;
    QString title;
};
const QList<ListColumn> &listColumns()
{
    static const QList<ListColumn> cols{{"GRUPDEF", u"سرگروه"_s}, {"GRUP", u"گروه"_s},      {"GName", u"گروه حساب"_s},
                                        {"Attr", u"اعتبار حساب"_s}, {"KCOD", u"كل"_s},         {"MCOD", u"معين"_s},
                                        {"TCOD", u"جزء معين"_s},   {"BCOD", u"تفصيلي"_s},     {"name", u"نام حساب"_s}};
    return cols;
}

// A range cell counts when it holds a whole number above 0.
qint64 cellNumber(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *i = grid->item(row, column);
    bool ok = false;
    const qint64 v = i ? i->text().trimmed().toLongLong(&ok) : 0;
    return ok && v > 0 ? v : 0;
}

constexpr int TcodColumn = 6; // of listColumns()

QString codeText(qint64 v) { return v > 0 ? QString::number(v) : QString(); }

// A picker's code as a range cell: empty for none or 0.
QString pickedCode(const QString &code) { return code.trimmed() == u"0"_s ? QString() : code.trimmed(); }

} // namespace

void TitleRangeGrid::openPicker()
{
    // The open cell editor is the grid's focused child.
    if (QWidget *editor = focusWidget(); state() == EditingState && editor && editor != this && isAncestorOf(editor)) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        setFocus();
    }
    emit pickerAsked(currentRow(), currentColumn());
}

AccountTitleListWindow::AccountTitleListWindow(QWidget *parent)
    : ChildForm(u"HListC"_s, u"فهرست عناوين حسابها"_s, 1363, parent)
{
    setLayoutDirection(Qt::RightToLeft);
    auto *levels = new QGroupBox(u"سطح حساب"_s, this);
    auto *levelsLay = new QVBoxLayout(levels);
    RG_Sath = new QButtonGroup(this);
    for (int i = 0; i <= int(TitleLevel::Detail); ++i) {
        auto *b = new QRadioButton(titlelist::levelCaption(TitleLevel(i)), levels);
        RG_Sath->addButton(b, i);
        levelsLay->addWidget(b);
    }
    RG_Sath->button(3)->setChecked(true);
    connect(RG_Sath, &QButtonGroup::idClicked, this, [this] { levelChanged(); });

    CB_Tree = new QCheckBox(u"نمايش سرگروه حساب"_s, this);
    CBGruh = new QCheckBox(u"نمايش گروه حساب"_s, this);
    CBGruh->setChecked(true);
    CB_Attr = new QComboBox(this);
    CB_Attr->addItems({u"کليه اقلام"_s, u"اقلام داراي گردش"_s, u"اقلام بدون گردش"_s});
    connect(CB_Attr, &QComboBox::currentIndexChanged, this, [this] { levelChanged(); });
    DBStart = new PersianDateEdit(this);
    DBEnd = new PersianDateEdit(this);
    LStart = new QLabel(u"از تاريخ"_s, this);
    LEnd = new QLabel(u"تا تاريخ"_s, this);

    LBCod = new QLabel(u"نوع تفصيلي"_s, this);
    DBBCod = new QComboBox(this);
    DBBCod->setObjectName(u"DBBCod"_s);
    DBBCod->installEventFilter(this);
    connect(DBBCod, &QComboBox::currentIndexChanged, this, [this] {
        if (!DM || DBBCod->signalsBlocked())
            return;
        DM->TD.PersonType = DBBCod->currentData().toInt();
        DM->TD.notify();
    });
    connect(DBStart, &PersianDateEdit::dateChanged, this, [this](qint64 d) {
        if (DM) {
            DM->TD.FDay = int(d);
            DM->TD.notify();
        }
    });
    connect(DBEnd, &PersianDateEdit::dateChanged, this, [this](qint64 d) {
        if (DM) {
            DM->TD.TDay = int(d);
            DM->TD.notify();
        }
    });

    SG1 = new TitleRangeGrid(7, 4, this);
    SG1->setObjectName(u"SG1"_s);
    SG1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    connect(SG1, &TitleRangeGrid::pickerAsked, this, [this](int row, int column) {
        runCommand([&] { pickRangeCell(row, column); });
    });
    connect(SG1, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        runCommand([&] { pickRangeCell(row, column); });
    });
    SG1->horizontalHeader()->hide();
    SG1->verticalHeader()->hide();
    const QStringList heads{u"محدوده"_s, u"  از"_s, u"  تا"_s, u"شروع با"_s};
    const QStringList rowsCaptions{u"گروه"_s, u"كل"_s, u"معين"_s, u"جزء معين"_s, u"تفصيلي"_s, u"گروه سند"_s};
    for (int c = 0; c < 4; ++c) {
        auto *i = new QTableWidgetItem(heads[c]);
        i->setFlags(Qt::ItemIsEnabled);
        SG1->setItem(0, c, i);
    }
    for (int r = 0; r < rowsCaptions.size(); ++r) {
        auto *i = new QTableWidgetItem(rowsCaptions[r]);
        i->setFlags(Qt::ItemIsEnabled);
        SG1->setItem(r + 1, 0, i);
    }
    SG1->horizontalHeader()->setMinimumSectionSize(20);
    SG1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SG1->setColumnWidth(0, 90);
    for (int c = 1; c < 4; ++c)
        SG1->setColumnWidth(c, 80);
    const int rowHeight = SG1->fontMetrics().height() + 8;
    SG1->verticalHeader()->setDefaultSectionSize(rowHeight);
    SG1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SG1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SG1->setFixedSize(90 + 3 * 80 + 2 * SG1->frameWidth(), 7 * rowHeight + 2 * SG1->frameWidth());

    BitBtn1 = new QPushButton(u"تهيه فهرست"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s); // F9 builds the list
    BitPrint = new QPushButton(u"چاپ فهرست"_s, this);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runCommand([this] { buildList(); }); });
    connect(BitPrint, &QPushButton::clicked, this, [this] { runCommand([this] { printList(); }); });

    m_model = new QStandardItemModel(0, listColumns().size(), this);
    for (int c = 0; c < listColumns().size(); ++c) {
        m_model->setHeaderData(c, Qt::Horizontal, listColumns()[c].title);
        m_model->setHeaderData(c, Qt::Horizontal, QLatin1String(listColumns()[c].field), Qt::UserRole);
    }
    DBGrid1 = new PelGrid(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setModel(m_model);
    DBGrid1->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QMenu *menu = gridPopup(DBGrid1);
    addPopupItem(menu, DBGrid1, u"مشاهدة ريز حساب"_s, {}, [this] { showVoucherRows(); });
    NFullGrid = addPopupItem(menu, DBGrid1, u"تمام صفحه"_s, {}, [this] { setFullGrid(NFullGrid->isChecked()); });
    NFullGrid->setCheckable(true);
    addPopupItem(menu, DBGrid1, u"محاسبه"_s, QKeySequence(Qt::CTRL | Qt::Key_M), [this] { ShowColumnStatistics(DBGrid1); });

    auto *choices = new QGridLayout;
    choices->addWidget(CB_Tree, 0, 0, 1, 2);
    choices->addWidget(CBGruh, 1, 0, 1, 2);
    choices->addWidget(new QLabel(u"نحوه نمايش"_s, this), 2, 0);
    choices->addWidget(CB_Attr, 2, 1);
    choices->addWidget(LStart, 3, 0);
    choices->addWidget(DBStart, 3, 1);
    choices->addWidget(LEnd, 4, 0);
    choices->addWidget(DBEnd, 4, 1);
    choices->addWidget(LBCod, 5, 0);
    choices->addWidget(DBBCod, 5, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitPrint);
    buttons->addStretch();
    Panel1 = new QWidget(this);
    auto *top = new QHBoxLayout(Panel1);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(levels);
    top->addLayout(choices);
    top->addWidget(SG1);
    top->addLayout(buttons);
    top->addStretch();
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Panel1);
    lay->addWidget(DBGrid1, 1);
    fillKinds();
    levelChanged();
}

void AccountTitleListWindow::activated()
{
    ChildForm::activated();
    BitPrint->setEnabled(CanPrint);
    // The sub-subsidiary level goes by the company's own title.
    const QString subSubsidiary = levelLabel(0, u"جزء معين"_s);
    RG_Sath->button(4)->setText(subSubsidiary);
    SG1->item(4, 0)->setText(subSubsidiary);
    m_model->setHeaderData(TcodColumn, Qt::Horizontal, subSubsidiary);
    levelChanged();
    if (s_Main)
        s_Main->BitPrint = CanPrint ? BitPrint : nullptr;
    showWorkingDates();
}

void AccountTitleListWindow::showEvent(QShowEvent *e)
{
    ChildForm::showEvent(e);
    CB_Attr->setCurrentIndex(0);
}

// The period and the detail kind are the working dates' fields, shared with
// the report windows.
void AccountTitleListWindow::showWorkingDates()
{
    if (!DM)
        return;
    const QSignalBlocker startBlocker(DBStart), endBlocker(DBEnd), kindBlocker(DBBCod);
    const int today = WorkingDate > 0 ? WorkingDate : DM->TD.CDay;
    DBStart->setDate(DM->TD.FDay > 0 ? DM->TD.FDay : today);
    DBEnd->setDate(DM->TD.TDay > 0 ? DM->TD.TDay : today);
    DBBCod->setCurrentIndex(qMax(0, DBBCod->findData(DM->TD.PersonType)));
}

void AccountTitleListWindow::fillKinds()
{
    const QSignalBlocker blocker(DBBCod);
    DBBCod->clear();
    DBBCod->addItem(QString(), 0);
    if (!DM)
        return;
    for (const KindRow &k : kindlists::load(DM->DB))
        DBBCod->addItem(QString::number(k.code) + u" - "_s + k.name.trimmed(), k.code);
}

bool AccountTitleListWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Delete empties the detail kind.
    if (watched == DBBCod && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        DBBCod->setCurrentIndex(0);
        return true;
    }
    return ChildForm::eventFilter(watched, event);
}

QString AccountTitleListWindow::reportName() const { return u"List_"_s + RG_Sath->checkedButton()->text(); }

void AccountTitleListWindow::levelChanged()
{
    const int level = RG_Sath->checkedId();
    // The main window's print drop-down lists the layouts saved under this name.
    BitPrint->setProperty("reportName", reportName());
    CB_Tree->setEnabled(level >= 1 && level <= 4);
    CBGruh->setEnabled(level >= 2 && level <= 4);
    const bool turnover = level >= 3;
    CB_Attr->setVisible(turnover);
    const bool dates = turnover && CB_Attr->currentIndex() > 0;
    LBCod->setVisible(level == 5);
    DBBCod->setVisible(level == 5);
    for (QWidget *w : {static_cast<QWidget *>(DBStart), static_cast<QWidget *>(DBEnd),
                       static_cast<QWidget *>(LStart), static_cast<QWidget *>(LEnd)})
        w->setVisible(dates);
}

TitleListRequest AccountTitleListWindow::request() const
{
    TitleListRequest r;
    r.level = TitleLevel(RG_Sath->checkedId());
    r.typeHeadings = CB_Tree->isChecked();
    r.groupHeadings = CBGruh->isChecked();
    r.turnover = int(r.level) >= 3 ? TurnoverChoice(CB_Attr->currentIndex()) : TurnoverChoice::All;
    // The period is the working dates' (the date boxes write it; empty: all dates).
    r.fromDate = DM ? DM->TD.FDay : int(DBStart->date());
    r.toDate = DM ? DM->TD.TDay : int(DBEnd->date());
    CodeRange *ranges[] = {&r.group, &r.general, &r.subsidiary, &r.subSubsidiary, &r.detail, &r.voucherGroup};
    for (int i = 0; i < 6; ++i)
        *ranges[i] = {cellNumber(SG1, i + 1, 1), cellNumber(SG1, i + 1, 2), cellNumber(SG1, i + 1, 3)};
    if (r.level == TitleLevel::Detail) {
        r.detailKind = DBBCod->currentData().toInt();
        if (DM)
            r.detailAccess = detailrules::securityFilter(*DM, 121).condition();
    }
    return r;
}

void AccountTitleListWindow::buildList()
{
    if (!DM)
        return;
    m_rows = titlelist::build(DM->DB, request());
    fillModel();
}

void AccountTitleListWindow::fillModel()
{
    const int level = RG_Sath->checkedId();
    m_model->setHeaderData(TcodColumn, Qt::Horizontal, level == 5 ? u"كد ارتباط"_s : u"جزء معين"_s);
    m_model->removeRows(0, m_model->rowCount());
    for (const TitleRow &r : m_rows) {
        QList<QStandardItem *> items;
        const QString values[] = {codeText(r.type), codeText(r.group), r.groupName, r.kind, codeText(r.general),
                                  codeText(r.subsidiary), codeText(r.subSubsidiary), codeText(r.detail), r.name};
        for (const QString &v : values)
            items << new QStandardItem(v);
        // Rows are coloured by their deepest code.
        QColor colour;
        if (r.subSubsidiary > 0)
            colour = Qt::white;
        else if (r.subsidiary > 0)
            colour = QColor(221, 238, 255);
        else if (r.general > 0)
            colour = QColor(193, 224, 255);
        else if (r.group > 0)
            colour = QColor(151, 203, 255);
        else if (r.type > 0)
            colour = QColor(119, 187, 255);
        if (colour.isValid())
            for (QStandardItem *i : items)
                i->setBackground(colour);
        m_model->appendRow(items);
    }
    const bool typeOn = CB_Tree->isChecked() && level >= 1 && level <= 4;
    const bool groupOn = CBGruh->isChecked() && level >= 2 && level <= 4;
    const bool visible[] = {level == 0 || typeOn, level == 1 || groupOn, level >= 2 && level <= 4 && !groupOn,
                            level == 2 || level == 3, level >= 2 && level <= 4, level == 3 || level == 4,
                            level == 4, level == 5, true};
    for (int c = 0; c < listColumns().size(); ++c)
        DBGrid1->view()->setColumnHidden(c, !visible[c]);
    DBGrid1->view()->resizeColumnsToContents();
    if (m_model->rowCount())
        DBGrid1->view()->setCurrentIndex(DBGrid1->proxy()->index(0, listColumns().size() - 1));
}

void AccountTitleListWindow::printList()
{
    if (m_rows.isEmpty()) {
        MainWindow::showMessage(u"گزارش ایجاد نشده است، با استفاده از کلید صدور ابتدا گزارش را ایجاد نمائید."_s, MsgErrorIn);
        return;
    }
    const QString report = reportName();
    QObject *print = s_Main ? s_Main->longLived(u"HPrintC"_s) : nullptr;
    if (!print || !QMetaObject::invokeMethod(print, "printModel", Q_ARG(QString, report), Q_ARG(QString, windowTitle()),
                                             Q_ARG(QAbstractItemModel *, DBGrid1->proxy())))
        MainWindow::showMessage(windowTitle() + u" :\n"_s + NotAvailableText(), MsgNotice);
}

void AccountTitleListWindow::showVoucherRows()
{
    const QModelIndex current = DBGrid1->view()->currentIndex();
    if (!current.isValid() || !s_Main)
        return;
    const int row = DBGrid1->proxy()->mapToSource(current).row();
    if (row < 0 || row >= m_rows.size())
        return;
    const BoundCondition c = titlelist::voucherRowsCondition(m_rows[row], Session().year());
    QWidget *view = s_Main->openChild(u"ViewDetailC"_s, this);
    if (view) // else the main window said it is not available
        QMetaObject::invokeMethod(view, "showSelection", Q_ARG(QString, c.text), Q_ARG(QVariantList, c.params));
}

void AccountTitleListWindow::setFullGrid(bool on)
{
    Panel1->setVisible(!on);
    NFullGrid->setChecked(on);
}

void AccountTitleListWindow::setCell(int row, int column, const QString &text)
{
    QTableWidgetItem *i = SG1->item(row, column);
    if (!i)
        SG1->setItem(row, column, i = new QTableWidgetItem);
    i->setText(text);
}

void AccountTitleListWindow::pickRangeCell(int row, int column)
{
    if (!DM || !s_Main || row < 1 || column < 1 || column > 3)
        return;
    const auto text = [&](int r) {
        const QTableWidgetItem *i = SG1->item(r, column);
        return i ? i->text().trimmed() : QString();
    };
    const auto code = [&](int r) { return int(cellNumber(SG1, r, column)); };
    switch (row) {
    case 1:
    case 5:
        if (const auto picked = rangegrid::pickCode(row == 1 ? DM->grup : DM->person, text(row)))
            setCell(row, column, *picked);
        return;
    case 2:
    case 3:
    case 4: {
        const QString masks[] = {u"10000"_s, u"11000"_s, u"11100"_s};
        const int tcod = row == 4 ? code(4) : 0;
        s_Main->Ret_Cod(masks[row - 2], row - 1, code(2), row >= 3 ? code(3) : 0,
                        tcod > 0 ? QVariant(tcod) : QVariant());
        const PickerResult &picked = accountPicker()->result();
        setCell(2, column, pickedCode(picked.LKoll));
        if (row >= 3)
            setCell(3, column, pickedCode(picked.LMoin));
        if (row == 4)
            setCell(4, column, pickedCode(picked.LTfsl));
        return;
    }
    default:
        return; // the voucher-group row has no picker
    }
}

void RegisterAccountTitleListWindow()
{
    WindowFactories::add(u"HListC"_s, [](QWidget *parent) -> QObject * {
        return DM ? new AccountTitleListWindow(parent) : nullptr;
    });
}
