#pragma once
// The report builder " گزارش ساز": a list over the table of the window that
// was active when it opened, with chosen columns, sort order and conditions
// typed in the conditions grid; printed under "List_Print".
#include "printing/ReportBuilder.h"

#include <QWidget>
#include <memory>

class QLineEdit;
class QListWidget;
class QTableWidget;

class ReportBuilderWindow : public QWidget {
    Q_OBJECT
public:
    explicit ReportBuilderWindow(QWidget *parent = nullptr);

    // The source table; false (after the refusal) when the builder cannot
    // list it. The voucher headers ask whether the rows are wanted.
    bool setSource(const fb::Dataset *dataset);
    QTableWidget *conditions() const { return DBGrid2; }
    QTableWidget *result() const { return DBGrid1; }
    QListWidget *columnList() const { return CLBox1; }
    static QString refusalText();

public slots:
    // Builds and runs the list; false after a message.
    bool createReport();
    void printList();
    void addCondition();

private:
    QList<ReportCondition> typedConditions() const;

    std::unique_ptr<ReportBuilder> m_builder;
    QList<int> m_resultFields;
    QListWidget *CLBox1 = nullptr, *CLBox2 = nullptr;
    QTableWidget *DBGrid2 = nullptr, *DBGrid1 = nullptr;
    QLineEdit *List_Title = nullptr;
};
