#include "printing/ReportBuilderWindow.h"
#include "data/DataModule.h"
#include "data/fb/Queries.h"
#include "data/session/DatasetNavigable.h"
#include "printing/GuardedCommand.h"
#include "printing/PrintManager.h"
#include "printing/PrintValues.h"
#include "shell/PersianDate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

enum ConditionColumn { Conjunction, Open, Field, Relation, Value, State, Close, ColumnCount };

QComboBox *pickList(const QStringList &items, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->addItems(items);
    return c;
}

QString comboText(const QTableWidget *grid, int row, int column)
{
    if (const auto *c = qobject_cast<const QComboBox *>(grid->cellWidget(row, column)))
        return c->currentText();
    const QTableWidgetItem *i = grid->item(row, column);
    return i ? i->text() : QString();
}

} // namespace

QString ReportBuilderWindow::refusalText() { return u"در حال حاضر استفاده از گزارش ساز برای این قسمت مقدور نیست"_s; }

ReportBuilderWindow::ReportBuilderWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"S_SearchDlg"_s);
    setWindowTitle(u" گزارش ساز"_s);
    setLayoutDirection(Qt::RightToLeft);
    auto *box = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    auto *columnsPage = new QWidget(tabs);
    auto *cols = new QHBoxLayout(columnsPage);
    auto *l1 = new QVBoxLayout;
    l1->addWidget(new QLabel(u"انتخاب ستونهاي گزارش"_s, columnsPage));
    CLBox1 = new QListWidget(columnsPage);
    CLBox1->setDragDropMode(QAbstractItemView::InternalMove);
    l1->addWidget(CLBox1);
    auto *l2 = new QVBoxLayout;
    l2->addWidget(new QLabel(u"ترتيب گزارش (سورت)"_s, columnsPage));
    CLBox2 = new QListWidget(columnsPage);
    CLBox2->setDragDropMode(QAbstractItemView::InternalMove);
    l2->addWidget(CLBox2);
    cols->addLayout(l1);
    cols->addLayout(l2);
    tabs->addTab(columnsPage, u"سـتـون بـنـدي"_s);
    auto *conditionsPage = new QWidget(tabs);
    auto *cl = new QVBoxLayout(conditionsPage);
    DBGrid2 = new QTableWidget(0, ColumnCount, conditionsPage);
    DBGrid2->setHorizontalHeaderLabels({u"عطف"_s, u"پرانتز باز"_s, u"نام فيلد"_s, u"شرط"_s, u"مقدار "_s,
                                        u"وضعيت"_s, u"پرانتز بسته"_s});
    DBGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    cl->addWidget(DBGrid2);
    auto *add = new QPushButton(u"شرط جديد"_s, conditionsPage);
    connect(add, &QPushButton::clicked, this, &ReportBuilderWindow::addCondition);
    cl->addWidget(add, 0, Qt::AlignLeading);
    tabs->addTab(conditionsPage, u"شـرايـط"_s);
    box->addWidget(tabs, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(u"عنوان "_s, this));
    List_Title = new QLineEdit(u"گزارش"_s, this);
    buttons->addWidget(List_Title);
    auto *BitBtn3 = new QPushButton(u"ايجاد گزارش"_s, this);
    auto *BitPrint = new QPushButton(u"  چاپ"_s, this);
    auto *BitBtn4 = new QPushButton(u" خروج"_s, this);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitPrint);
    buttons->addWidget(BitBtn4);
    box->addLayout(buttons);
    DBGrid1 = new QTableWidget(this);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    box->addWidget(DBGrid1, 1);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { guardedDb([this] { createReport(); }); });
    connect(BitPrint, &QPushButton::clicked, this, [this] { guardedDb([this] { printList(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] {
        if (parentWidget())
            parentWidget()->close();
        else
            close();
    });
}

bool ReportBuilderWindow::setSource(const fb::Dataset *dataset)
{
    if (!dataset || dataset->table().isEmpty()) {
        MainWindow::showMessage(refusalText(), MsgPlainError);
        return false;
    }
    if (DM && dataset == &DM->sanad_m
        && MainWindow::showMessage(u"ليست شامل اقلام سند باشد ؟"_s, MsgConfirmAsk) != MsgNo) {
        if (!DM->v_sanad.isOpen())
            DM->v_sanad.open();
        dataset = &DM->v_sanad;
    }
    m_builder = std::make_unique<ReportBuilder>(ReportBuilder::forDataset(*dataset));
    CLBox1->clear();
    CLBox2->clear();
    for (int i = 0; i < m_builder->fields().size(); ++i) {
        for (QListWidget *list : {CLBox1, CLBox2}) {
            auto *item = new QListWidgetItem(m_builder->fields()[i].label, list);
            item->setData(Qt::UserRole, i);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(list == CLBox1 ? Qt::Checked : Qt::Unchecked);
        }
    }
    return true;
}

void ReportBuilderWindow::addCondition()
{
    if (!m_builder)
        return;
    const int row = DBGrid2->rowCount();
    DBGrid2->insertRow(row);
    QStringList labels;
    for (const ReportField &f : m_builder->fields())
        labels << f.label;
    DBGrid2->setCellWidget(row, Conjunction, pickList({u""_s, u"و"_s, u"يا"_s}, DBGrid2));
    if (row > 0)
        qobject_cast<QComboBox *>(DBGrid2->cellWidget(row, Conjunction))->setCurrentIndex(1);
    DBGrid2->setCellWidget(row, Open, pickList({u""_s, u"("_s, u"(("_s, u"((("_s, u"(((("_s, u"((((("_s}, DBGrid2));
    DBGrid2->setCellWidget(row, Field, pickList(labels, DBGrid2));
    DBGrid2->setCellWidget(row, Relation, pickList(ReportBuilder::relations(), DBGrid2));
    DBGrid2->setItem(row, Value, new QTableWidgetItem);
    DBGrid2->setCellWidget(row, State, pickList({u"باشد"_s, u"نباشد"_s}, DBGrid2));
    DBGrid2->setCellWidget(row, Close, pickList({u""_s, u")"_s, u"))"_s, u")))"_s, u"))))"_s, u")))))"_s}, DBGrid2));
}

QList<ReportCondition> ReportBuilderWindow::typedConditions() const
{
    QList<ReportCondition> out;
    for (int r = 0; r < DBGrid2->rowCount(); ++r) {
        ReportCondition c;
        c.conjunction = comboText(DBGrid2, r, Conjunction);
        c.openBrackets = comboText(DBGrid2, r, Open);
        c.fieldLabel = comboText(DBGrid2, r, Field);
        c.relation = comboText(DBGrid2, r, Relation);
        c.value = comboText(DBGrid2, r, Value);
        c.negated = comboText(DBGrid2, r, State) == u"نباشد"_s;
        c.closeBrackets = comboText(DBGrid2, r, Close);
        out << c;
    }
    return out;
}

bool ReportBuilderWindow::createReport()
{
    DBGrid1->clear();
    DBGrid1->setRowCount(0);
    if (!m_builder || !DM)
        return false;
    QList<ReportColumnChoice> columns;
    for (int i = 0; i < CLBox1->count(); ++i)
        if (CLBox1->item(i)->checkState() == Qt::Checked)
            columns << ReportColumnChoice{CLBox1->item(i)->data(Qt::UserRole).toInt()};
    QList<int> sort;
    for (int i = 0; i < CLBox2->count(); ++i)
        if (CLBox2->item(i)->checkState() == Qt::Checked)
            sort << CLBox2->item(i)->data(Qt::UserRole).toInt();
    const ReportBuilderQuery q = m_builder->build(columns, typedConditions(), sort);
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
    m_resultFields = q.resultFields;
    QStringList captions;
    for (int f : q.resultFields)
        captions << m_builder->fields()[f].label;
    DBGrid1->setColumnCount(int(captions.size()));
    DBGrid1->setHorizontalHeaderLabels(captions);
    DBGrid1->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(captions.size()); ++c) {
            const QVariant v = rows[size_t(r)].value(c);
            const ReportFieldKind kind = m_builder->fields()[q.resultFields[c]].kind;
            QString text = v.toString().trimmed();
            if (kind == ReportFieldKind::Amount)
                text = printvalues::exactValue(v).toString();
            else if (kind == ReportFieldKind::Date && !v.isNull())
                text = FormatDateInt(v.toLongLong());
            DBGrid1->setItem(r, c, new QTableWidgetItem(text));
        }
    if (rows.empty()) {
        MainWindow::showMessage(ReportBuilder::notFoundText(), MsgPlainError);
        return false;
    }
    return true;
}

void ReportBuilderWindow::printList()
{
    if (!m_builder || DBGrid1->rowCount() == 0) {
        MainWindow::showMessage(PrintManager::emptyReportText(), MsgNotice);
        return;
    }
    QList<PrintColumn> columns;
    for (int c = 0; c < m_resultFields.size(); ++c) {
        const ReportField &f = m_builder->fields()[m_resultFields[c]];
        PrintColumn col;
        col.name = u"fld"_s + QString::number(m_resultFields[c]);
        col.caption = f.label;
        col.displayWidth = f.kind == ReportFieldKind::Text ? 20 : 12;
        if (f.kind == ReportFieldKind::Amount) {
            col.kind = PrintColumnKind::Amount;
            col.printTag = 1501;
            col.scale = 2;
        } else if (f.kind != ReportFieldKind::Text)
            col.kind = f.kind == ReportFieldKind::Date ? PrintColumnKind::Date : PrintColumnKind::Integer;
        if (f.kind != ReportFieldKind::Text)
            col.alignment = Qt::AlignTrailing;
        columns << col;
    }
    TablePrintSource source(columns);
    for (int r = 0; r < DBGrid1->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < DBGrid1->columnCount(); ++c)
            cells << (DBGrid1->item(r, c) ? DBGrid1->item(r, c)->text() : QString());
        source.addRow(cells);
    }
    PrintRequest request;
    request.reportId = u"List_Print"_s;
    request.title = List_Title->text();
    PrintManager::instance().print(source, request, this);
}
