#include "shell/CalculatorDialog.h"

#include "shell/ProgramEnvironment.h"
#include "shell/MessageDialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {
constexpr int TapeRows = 100;
}

CalculatorDialog::CalculatorDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"CalculatorC"_s);
    setWindowTitle(u"*"_s);
    setLayoutDirection(Qt::LeftToRight); // the tape reads as numbers do
    setModal(true);
    StringGrid1 = new QTableWidget(TapeRows, 2, this);
    StringGrid1->setObjectName(u"StringGrid1"_s);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setMinimumSectionSize(20);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->setColumnWidth(0, 112);
    StringGrid1->setColumnWidth(1, 34);
    StringGrid1->verticalHeader()->setDefaultSectionSize(24);
    StringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setFixedWidth(112 + 34 + StringGrid1->verticalScrollBar()->sizeHint().width() + 2 * StringGrid1->frameWidth() + 2);
    StringGrid1->installEventFilter(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setReadOnly(true);
    Edit1->setAlignment(Qt::AlignRight);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(u"Edit2"_s);
    Edit2->setReadOnly(true);
    Edit2->setFixedWidth(40);
    Edit2->installEventFilter(this);
    LabelVal = new QLabel(this);
    LabelVal->setObjectName(u"LabelVal"_s);
    LabelVal->hide();
    BitBtn1 = new QPushButton(u"ثبت"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->hide();
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    auto *lay = new QGridLayout(this);
    lay->addWidget(StringGrid1, 0, 0, 1, 3);
    lay->addWidget(Edit1, 1, 0);
    lay->addWidget(new QLabel(u"#"_s, this), 1, 1);
    lay->addWidget(Edit2, 1, 2);
    resize(StringGrid1->width() + 24, 420);
}

QString CalculatorDialog::cell(int row, int column) const
{
    const QTableWidgetItem *i = StringGrid1->item(row, column);
    return i ? i->text() : QString();
}

void CalculatorDialog::setCell(int row, int column, const QString &text)
{
    if (QTableWidgetItem *i = StringGrid1->item(row, column))
        i->setText(text);
    else
        StringGrid1->setItem(row, column, new QTableWidgetItem(text));
    if (QTableWidgetItem *i = StringGrid1->item(row, column))
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void CalculatorDialog::prepare(const QString &current)
{
    LabelVal->setText(current);
    // The field still holds the last result: continue the same tape.
    Calculator::Value held = 0, shown = 0;
    if (Calculator::readNumber(current, &held) && Calculator::readNumber(Edit1->text(), &shown) && held == shown
        && held != 0)
        return;
    for (int r = 0; r < TapeRows; ++r)
        for (int c = 0; c < 2; ++c)
            setCell(r, c, QString());
    Edit1->clear();
    Edit2->clear();
    StringGrid1->setCurrentCell(0, 0);
}

QList<CalculatorRow> CalculatorDialog::tape() const
{
    QList<CalculatorRow> rows;
    for (int r = 0; r < TapeRows; ++r)
        rows.append({cell(r, 0), cell(r, 1)});
    return rows;
}

bool CalculatorDialog::recalculate()
{
    const Calculator::Result r = Calculator::evaluate(tape());
    if (!r.ok) {
        Edit1->clear();
        programEnvironment().message(r.message, MsgErrorIn, u"محاسبه"_s);
        if (r.errorRow >= 0)
            StringGrid1->setCurrentCell(r.errorRow, 0);
        return false;
    }
    for (int i = 0; i < r.cells.size(); ++i)
        if (!cell(i, 0).trimmed().isEmpty())
            setCell(i, 0, r.cells[i]);
    Edit1->setText(Calculator::resultText(r.value));
    Edit2->setText(QString::number(r.counted));
    return true;
}

QString CalculatorDialog::resultPlain() const { return QString(Edit1->text()).remove(u','); }

bool CalculatorDialog::tapeKey(int key, const QString &text)
{
    const int row = StringGrid1->currentRow() < 0 ? 0 : StringGrid1->currentRow();
    const bool hasNumber = !cell(row, 0).trimmed().isEmpty();
    if (key == Qt::Key_Escape) {
        Edit1->clear();
        QDialog::reject();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!hasNumber) {
            if (recalculate())
                accept();
            return true;
        }
        if (cell(row, 1).trimmed().isEmpty())
            setCell(row, 1, u"+"_s);
        if (row + 1 < TapeRows)
            StringGrid1->setCurrentCell(row + 1, 0);
        recalculate();
        return true;
    }
    if (key == Qt::Key_Backspace) {
        QString t = cell(row, StringGrid1->currentColumn() < 0 ? 0 : StringGrid1->currentColumn());
        t.chop(1);
        setCell(row, StringGrid1->currentColumn() < 0 ? 0 : StringGrid1->currentColumn(), t);
        return true;
    }
    if (text.isEmpty())
        return false; // arrows and the like keep their grid meaning
    const QChar c = text.at(0);
    if (c == u'=') {
        recalculate();
        return true;
    }
    if (c == u' ') {
        setCell(row, 0, cell(row, 0) + u"000"_s);
        return true;
    }
    static const QHash<QChar, QString> operators{
        {u'+', u"+"_s}, {u'-', u"-"_s}, {u'*', u"×"_s}, {u'/', u"÷"_s}};
    if (operators.contains(c)) {
        if (hasNumber) {
            setCell(row, 1, operators.value(c));
            if (row + 1 < TapeRows)
                StringGrid1->setCurrentCell(row + 1, 0);
            recalculate();
        }
        return true;
    }
    if (c.isDigit() || c == u'.' || c == u'٫') {
        StringGrid1->setCurrentCell(row, 0);
        setCell(row, 0, cell(row, 0) + c);
        return true;
    }
    return true; // any other character is ignored
}

bool CalculatorDialog::eventFilter(QObject *o, QEvent *e)
{
    if (o == StringGrid1 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        return tapeKey(k->key(), k->text());
    }
    if (o == Edit2 && e->type() == QEvent::MouseButtonDblClick) {
        recalculate();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void CalculatorDialog::reject()
{
    // Esc reaches the dialog only when the tape did not take it.
    Edit1->clear();
    QDialog::reject();
}

void CalculatorDialog::closeEvent(QCloseEvent *e)
{
    // The close box writes the shown result back.
    Edit1->setText(resultPlain());
    e->accept();
    QDialog::done(QDialog::Accepted);
}

CalculatorDialog *calculatorDialog()
{
    static QPointer<CalculatorDialog> dialog;
    if (!dialog)
        dialog = new CalculatorDialog(programEnvironment().mainWindow());
    return dialog;
}

std::optional<QString> EditThroughCalculator(const QString &current)
{
    CalculatorDialog *d = calculatorDialog();
    d->prepare(current);
    if (const QWidget *main = programEnvironment().mainWindow())
        d->move(main->geometry().center() - d->rect().center());
    d->exec();
    const QString result = d->resultPlain();
    // Closing by any means leaves the result without separators.
    d->Edit1->setText(result);
    if (result.isEmpty())
        return std::nullopt;
    return result;
}
