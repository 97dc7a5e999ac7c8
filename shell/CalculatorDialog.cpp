/*
 * Shows a modal calculator whose tape is a two-column grid, number and operator, and gives its
 * result back to the field that opened it. EditThroughCalculator() prepares the one shared dialog,
 * runs it and reads the result box. Keys pressed on the grid pass through eventFilter() to
 * tapeKey(), which edits cells and calls recalculate(); that evaluates the whole tape again and
 * rewrites cells and result. The result box carries the outcome: cancelling empties it, and an
 * empty box means there is no value to return.
 */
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
// Length of the grid and of the list tape() builds; on the last row Enter and the operators leave
// the cursor where it is.
constexpr int TapeRows = 100;
}

CalculatorDialog::CalculatorDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"CalculatorC"_s);
    setWindowTitle(u"*"_s);
    setLayoutDirection(Qt::LeftToRight); // the tape reads as numbers do
    setModal(true);
    tapeGrid = new QTableWidget(TapeRows, 2, this);
    tapeGrid->setObjectName(u"StringGrid1"_s);
    tapeGrid->horizontalHeader()->hide();
    tapeGrid->verticalHeader()->hide();
    tapeGrid->horizontalHeader()->setMinimumSectionSize(20);
    tapeGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tapeGrid->setColumnWidth(0, 112);
    tapeGrid->setColumnWidth(1, 34);
    tapeGrid->verticalHeader()->setDefaultSectionSize(24);
    // Ordinary typing does not open a cell editor, since tapeKey() writes digits and operators
    // into the cells itself.
    tapeGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    tapeGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    tapeGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tapeGrid->setFixedWidth(112 + 34 + tapeGrid->verticalScrollBar()->sizeHint().width() + 2 * tapeGrid->frameWidth() + 2);
    tapeGrid->installEventFilter(this);
    resultBox = new QLineEdit(this);
    resultBox->setObjectName(u"Edit1"_s);
    resultBox->setReadOnly(true);
    resultBox->setAlignment(Qt::AlignRight);
    rowCountBox = new QLineEdit(this);
    rowCountBox->setObjectName(u"Edit2"_s);
    rowCountBox->setReadOnly(true);
    rowCountBox->setFixedWidth(40);
    rowCountBox->installEventFilter(this);
    LabelVal = new QLabel(this);
    LabelVal->setObjectName(u"LabelVal"_s);
    LabelVal->hide();
    acceptButton = new QPushButton(u"ثبت"_s, this);
    acceptButton->setObjectName(u"BitBtn1"_s);
    acceptButton->hide();
    connect(acceptButton, &QPushButton::clicked, this, &QDialog::accept);
    auto *lay = new QGridLayout(this);
    lay->addWidget(tapeGrid, 0, 0, 1, 3);
    lay->addWidget(resultBox, 1, 0);
    lay->addWidget(new QLabel(u"#"_s, this), 1, 1);
    lay->addWidget(rowCountBox, 1, 2);
    resize(tapeGrid->width() + 24, 420);
}

// A cell that was never written has no item and reads as empty.
QString CalculatorDialog::cell(int row, int column) const
{
    const QTableWidgetItem *i = tapeGrid->item(row, column);
    return i ? i->text() : QString();
}

void CalculatorDialog::setCell(int row, int column, const QString &text)
{
    if (QTableWidgetItem *i = tapeGrid->item(row, column))
        i->setText(text);
    else
        tapeGrid->setItem(row, column, new QTableWidgetItem(text));
    // Looked up again so that a newly created item gets the same alignment as an existing one.
    if (QTableWidgetItem *i = tapeGrid->item(row, column))
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void CalculatorDialog::prepare(const QString &current)
{
    LabelVal->setText(current);
    // The field still holds the last result: continue the same tape.
    Calculator::Value held = 0, shown = 0;
    // Compared as numbers, so "1,250" in the box matches "1250" in the field. Zero, an unreadable
    // field or an empty result box starts a new tape; the box is empty after Esc, so a cancelled
    // tape is not continued.
    if (Calculator::readNumber(current, &held) && Calculator::readNumber(resultBox->text(), &shown) && held == shown
        && held != 0)
        return;
    for (int r = 0; r < TapeRows; ++r)
        for (int c = 0; c < 2; ++c)
            setCell(r, c, QString());
    resultBox->clear();
    rowCountBox->clear();
    tapeGrid->setCurrentCell(0, 0);
}

// Empty rows are included, so list positions equal grid rows and recalculate() can use errorRow
// and cells directly as row numbers.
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
        // Emptied so that closing the dialog after an error returns no value instead of the
        // previous result.
        resultBox->clear();
        programEnvironment().message(r.message, MsgErrorIn, u"محاسبه"_s);
        if (r.errorRow >= 0)
            tapeGrid->setCurrentCell(r.errorRow, 0);
        return false;
    }
    // Numbers are rewritten in grouped form, "1250" becoming "1,250"; blank cells are left alone.
    for (int i = 0; i < r.cells.size(); ++i)
        if (!cell(i, 0).trimmed().isEmpty())
            setCell(i, 0, r.cells[i]);
    resultBox->setText(Calculator::resultText(r.value));
    rowCountBox->setText(QString::number(r.counted));
    return true;
}

// Taken from the shown text, so the returned value has at most three decimals: 10 ÷ 3 gives
// "3.333".
QString CalculatorDialog::resultPlain() const { return QString(resultBox->text()).remove(u','); }

// Returns true when the key is used up and must not reach the grid. With no current cell, row 0 is
// used.
bool CalculatorDialog::tapeKey(int key, const QString &text)
{
    const int row = tapeGrid->currentRow() < 0 ? 0 : tapeGrid->currentRow();
    const bool hasNumber = !cell(row, 0).trimmed().isEmpty();
    if (key == Qt::Key_Escape) {
        resultBox->clear();
        QDialog::reject();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter on a row without a number ends the entry; a tape that fails to evaluate keeps the
        // dialog open.
        if (!hasNumber) {
            if (recalculate())
                accept();
            return true;
        }
        if (cell(row, 1).trimmed().isEmpty())
            setCell(row, 1, u"+"_s);
        // The cursor moves down before the recalculation, because an error there moves it back to
        // the faulty row.
        if (row + 1 < TapeRows)
            tapeGrid->setCurrentCell(row + 1, 0);
        recalculate();
        return true;
    }
    if (key == Qt::Key_Backspace) {
        QString t = cell(row, tapeGrid->currentColumn() < 0 ? 0 : tapeGrid->currentColumn());
        t.chop(1);
        setCell(row, tapeGrid->currentColumn() < 0 ? 0 : tapeGrid->currentColumn(), t);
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
        // Space multiplies by a thousand: "25" becomes "25000".
        setCell(row, 0, cell(row, 0) + u"000"_s);
        return true;
    }
    static const QHash<QChar, QString> operators{
        {u'+', u"+"_s}, {u'-', u"-"_s}, {u'*', u"×"_s}, {u'/', u"÷"_s}};
    if (operators.contains(c)) {
        // Without a number on the row the operator is swallowed. After "5" and "*", the row holds
        // 5 ×, the cursor is on the next row and the result shows 5.
        if (hasNumber) {
            setCell(row, 1, operators.value(c));
            if (row + 1 < TapeRows)
                tapeGrid->setCurrentCell(row + 1, 0);
            recalculate();
        }
        return true;
    }
    if (c.isDigit() || c == u'.' || c == u'٫') {
        // Digits go to the number column even when the operator cell is current. Appending to
        // "1,250" may give "1,2507", which reads as 12507 because readNumber() drops the commas.
        tapeGrid->setCurrentCell(row, 0);
        setCell(row, 0, cell(row, 0) + c);
        return true;
    }
    return true; // any other character is ignored
}

bool CalculatorDialog::eventFilter(QObject *o, QEvent *e)
{
    if (o == tapeGrid && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // A false return lets the grid handle the key, as with the arrows.
        return tapeKey(k->key(), k->text());
    }
    if (o == rowCountBox && e->type() == QEvent::MouseButtonDblClick) {
        recalculate();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void CalculatorDialog::reject()
{
    // Esc reaches the dialog only when the tape did not take it.
    resultBox->clear();
    QDialog::reject();
}

void CalculatorDialog::closeEvent(QCloseEvent *e)
{
    // The close box writes the shown result back.
    resultBox->setText(resultPlain());
    // The base class closeEvent() is not called: it would go through reject(), which empties the
    // result box.
    e->accept();
    QDialog::done(QDialog::Accepted);
}

CalculatorDialog *calculatorDialog()
{
    // One instance lives on between uses, which lets prepare() continue an earlier tape. It
    // belongs to the main window; once deleted with it, the pointer is null and the next call
    // builds another.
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
    // The return code is not needed, since the result box alone tells whether there is a value.
    d->exec();
    const QString result = d->resultPlain();
    // Closing by any means leaves the result without separators.
    d->resultBox->setText(result);
    // Besides cancelling and errors, a result of 0 arrives here as well, because it is shown as an
    // empty box.
    if (result.isEmpty())
        return std::nullopt;
    return result;
}
