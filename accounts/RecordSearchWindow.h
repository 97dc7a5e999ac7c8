#pragma once
// The search window "S_CodeC" ("جستجو"): searches the table of the active
// working window with up to three conditions and a text over all columns,
// lists what it finds and moves the working window to the chosen row.
#include "accounts/RecordSearch.h"

#include <QPointer>
#include <QWidget>

class DatasetNavigable;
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

    // Binds the window to the navigator's dataset; false (after the message)
    // when that dataset cannot be searched.
    bool bindTo(QObject *navigatorSource);
    // Runs the search (the search button).
    void search();
    // Moves the working window to the result's current row; `close` after it.
    void jumpToCurrent(bool closeAfter);
    RecordSearchRequest request() const;
    QueryRows *result() const { return m_rows; }

    QComboBox *CB1 = nullptr, *CB2 = nullptr, *CB3 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr;
    QLineEdit *ES1 = nullptr, *ES2 = nullptr, *ES3 = nullptr;
    QPushButton *SpeedButton4 = nullptr, *SpeedButton5 = nullptr;
    QLineEdit *EditAll = nullptr;
    QPushButton *BitBtn4 = nullptr, *BitBtn1 = nullptr, *BitPrint = nullptr;
    PelGrid *DBGrid1 = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showResult(bool visible);

    QPointer<DatasetNavigable> m_source;
    QList<SearchField> m_fields;
    QueryRows *m_rows = nullptr;
    SearchOperator m_ops[3] = {SearchOperator::Equal, SearchOperator::Equal, SearchOperator::Equal};
};

void RegisterRecordSearchWindow();
