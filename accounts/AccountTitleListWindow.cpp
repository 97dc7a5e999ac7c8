#include "accounts/AccountTitleListWindow.h"

#include "accounts/QueryRows.h"
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "accounts/WindowCommands.h"
#include "shell/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/PersianDateEdit.h"
#include "shell/SilentAbort.h"
#include "shell/StatisticsDialog.h"
#include "shell/WindowFactories.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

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

QString codeText(qint64 v) { return v > 0 ? QString::number(v) : QString(); }

} // namespace

AccountTitleListWindow::AccountTitleListWindow(QWidget *parent)
    : ChildForm(u"HListC"_s, u"فهرست عناوين حسابها"_s, 1363, parent)
{
    setLayoutDirection(Qt::RightToLeft);
    auto *levels = new QGroupBox(u"سطح حساب"_s, this);
    auto *levelsLay = new QVBoxLayout(levels);
    RG_Sath = new QButtonGroup(this);
    const QStringList captions{u"سرگروه حسابها"_s, u"گروه حسابها"_s, u"كــل"_s, u"معين"_s, u"جزء معين"_s, u"تفصيلي"_s};
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions[i], levels);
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

    SG1 = new QTableWidget(7, 4, this);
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
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitPrint);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(levels);
    top->addLayout(choices);
    top->addWidget(SG1);
    top->addLayout(buttons);
    top->addStretch();
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(DBGrid1, 1);
    levelChanged();
}

void AccountTitleListWindow::activated()
{
    ChildForm::activated();
    if (s_Main)
        s_Main->BitPrint = BitPrint;
}

void AccountTitleListWindow::levelChanged()
{
    const int level = RG_Sath->checkedId();
    // The main window's print drop-down lists the layouts saved under this name.
    BitPrint->setProperty("reportName", u"List_"_s + titlelist::levelCaption(TitleLevel(level)));
    CB_Tree->setEnabled(level >= 1 && level <= 4);
    CBGruh->setEnabled(level >= 2 && level <= 4);
    const bool turnover = level >= 3;
    CB_Attr->setVisible(turnover);
    const bool dates = turnover && CB_Attr->currentIndex() > 0;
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
    r.fromDate = int(DBStart->date());
    r.toDate = int(DBEnd->date());
    CodeRange *ranges[] = {&r.group, &r.general, &r.subsidiary, &r.subSubsidiary, &r.detail, &r.voucherGroup};
    for (int i = 0; i < 6; ++i)
        *ranges[i] = {cellNumber(SG1, i + 1, 1), cellNumber(SG1, i + 1, 2), cellNumber(SG1, i + 1, 3)};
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
    const QString report = u"List_"_s + titlelist::levelCaption(TitleLevel(RG_Sath->checkedId()));
    QObject *print = s_Main ? s_Main->longLived(u"HPrintC"_s) : nullptr;
    if (!print || !QMetaObject::invokeMethod(print, "printModel", Q_ARG(QString, report), Q_ARG(QString, windowTitle()),
                                             Q_ARG(QAbstractItemModel *, DBGrid1->proxy())))
        MainWindow::showMessage(windowTitle() + u" :\n"_s + NotAvailableText(), MsgNotice);
}

void AccountTitleListWindow::showVoucherRows()
{
    const QModelIndex current = DBGrid1->view()->currentIndex();
    if (!current.isValid() || !DM)
        return;
    const int row = DBGrid1->proxy()->mapToSource(current).row();
    if (row < 0 || row >= m_rows.size())
        return;
    const titlelist::RowsStatement s = titlelist::voucherRowsOf(m_rows[row], Session().year());
    auto *view = new QDialog(this);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowTitle(u"مشاهدة ريز حساب"_s + u" : "_s + m_rows[row].name.trimmed());
    view->setLayoutDirection(Qt::RightToLeft);
    auto *rows = new QueryRows(&DM->DB, view);
    const QStringList fields{u"SHOM"_s, u"DAT"_s, u"RADF"_s, u"KCOD"_s, u"MCOD"_s, u"TCOD"_s, u"BCOD"_s, u"SHRH"_s,
                             u"BEDH"_s, u"BEST"_s};
    const QStringList titles{u"شماره سند"_s, u"تاريخ"_s, u"رديف"_s, u"كل"_s, u"معين"_s, u"جزء معين"_s,
                             u"تفصيلي"_s, u"شرح"_s, u"بدهكار"_s, u"بستانكار"_s};
    for (int i = 0; i < fields.size(); ++i)
        rows->setTitle(fields[i], titles[i]);
    rows->open(s.sql, s.params);
    auto *grid = new PelGrid(view);
    grid->setModel(rows);
    auto *lay = new QVBoxLayout(view);
    lay->addWidget(grid);
    view->resize(900, 400);
    view->show();
}

void RegisterAccountTitleListWindow()
{
    WindowFactories::add(u"HListC"_s, [](QWidget *parent) -> QObject * {
        return DM ? new AccountTitleListWindow(parent) : nullptr;
    });
}
