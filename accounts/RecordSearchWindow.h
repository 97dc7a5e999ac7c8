#pragma once
// The search window "S_CodeC" ("جستجو"): searches the table of the active
// working window with up to three conditions and a text over all columns,
// lists what it finds and moves the working window to the chosen row.
#include "accounts/RecordSearch.h"
#include "accounts/RecordSearchStart.h"

#include <QPointer>
#include <QWidget>

class QAbstractItemModel;

class DatasetNavigable;
class MatchingRowsModel;
class PelGrid;
class QComboBox;
class QLineEdit;
class QPushButton;
class QueryRows;

namespace fb {
class Dataset;
}

namespace recordsearch {
// Moves the dataset to the row of the result: by its key fields (or its
// first three fields when it has no key), read from the result's X_ columns.
bool locateResult(fb::Dataset &ds, const QueryRows &rows, int row);
} // namespace recordsearch

class RecordSearchWindow : public QWidget
{
    Q_OBJECT
public:
    explicit RecordSearchWindow(QWidget *parent = nullptr);

    // Binds the window to the navigator's dataset (for the voucher window:
    // its headers, or its rows through the voucher view); false (after the
    // message) when that dataset cannot be searched.
    bool bindTo(const SearchStart &start);
    bool bindTo(QObject *navigatorSource) { return bindTo(SearchStart{navigatorSource, nullptr, {}, false, false}); }
    // Runs the search (the search button); not while a condition's box is
    // empty because it refused what was typed or pasted (refusedConditionText).
    void search();
    static QString refusedConditionText(const QString &fieldLabel);
    // Moves the working window to the result's current row; `close` after it.
    void jumpToCurrent(bool closeAfter);
    RecordSearchRequest request() const;
    QueryRows *result() const { return m_rows; }
    // What the grid shows: the rows read, or the found rows of a grid in memory.
    QAbstractItemModel *resultModel() const;
    // The searched table (the voucher view when the voucher rows are searched).
    QString searchedTable() const { return m_table; }
    // The result to the print manager ("XSearch"), or to an .xlsx workbook.
    void printResult();
    bool exportResult(const QString &path);

    QComboBox *fieldChoice1 = nullptr, *fieldChoice2 = nullptr, *fieldChoice3 = nullptr;
    QPushButton *operatorButton1 = nullptr, *operatorButton2 = nullptr, *operatorButton3 = nullptr;
    QLineEdit *valueEdit1 = nullptr, *valueEdit2 = nullptr, *valueEdit3 = nullptr;
    QPushButton *joinButton2 = nullptr, *joinButton3 = nullptr;
    QLineEdit *EditAll = nullptr;
    QPushButton *searchButton = nullptr, *exitButton = nullptr, *printButton = nullptr;
    PelGrid *resultGrid = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void showResult(bool visible);
    // The frame's height for the result shown or not; placed once, at the top edge.
    void fitFrame();
    void fillFieldLists(const QString &focusedField);
    // The value box of condition k takes only what its field can hold.
    void fitValueBox(int k);
    // The columns of the condition fields first, in condition order.
    void conditionColumnsFirst();
    // Each column as wide as its texts, within bounds.
    void fitColumns();
    void chooseCurrentRow();
    bool bindToGrid(const SearchStart &start);
    void searchGrid();
    void jumpInGrid(bool closeAfter);
    // Up / Down between the lists, the operator buttons or the value boxes.
    bool moveBetweenConditions(QObject *o, int step);

    QPointer<DatasetNavigable> m_source;
    QPointer<PelGrid> m_grid; // rows in memory: the working window's grid
    MatchingRowsModel *m_matching = nullptr;
    QString m_table;
    bool m_voucherRows = false; // the voucher view is searched
    bool m_placed = false;
    QList<SearchField> m_fields;
    QueryRows *m_rows = nullptr;
    SearchOperator m_ops[3] = {SearchOperator::Equal, SearchOperator::Equal, SearchOperator::Equal};
};

void RegisterRecordSearchWindow();
