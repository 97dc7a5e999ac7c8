#pragma once
// The report builder " گزارش ساز": a list over the table of the window that
// was active when it opened, with chosen columns, sort order, grouping with
// an aggregate per column and conditions typed in the conditions grid;
// printed under "List_Print" or sent to a spreadsheet.
#include "printing/ReportBuilder.h"
#include "shell/ChildForm.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTableWidget;
class QWidget;
class TablePrintSource;

class ReportBuilderWindow : public ChildForm {
    Q_OBJECT
public:
    // Columns of the conditions grid.
    enum ConditionColumn { Conjunction, Open, Field, Relation, Value, State, Close, ConditionColumns };
    // The aggregate choices of m_aggregateChoice, in the order of its items.
    static QStringList aggregateCaptions();

    explicit ReportBuilderWindow(QWidget *parent = nullptr);
    ~ReportBuilderWindow() override;

    // The source table; false (after the refusal) when the builder cannot
    // list it. The voucher headers ask whether the rows are wanted.
    bool setSource(const fb::Dataset *dataset);
    void activated() override;
    NavigableDataset *navigatorDataset() const override;

    QTableView *conditions() const { return m_conditionsGrid; }
    QStandardItemModel *conditionRows() const { return m_conditions; }
    QTableWidget *result() const { return m_resultGrid; }
    QListWidget *columnList() const { return m_columnsList; }
    QListWidget *sortList() const { return m_sortList; }
    QListWidget *groupList() const { return m_groupList; }
    QListWidget *aggregatedList() const { return m_aggregatesList; }
    QComboBox *aggregateChoice() const { return m_aggregateChoice; }
    QWidget *aggregatePanel() const { return m_aggregatePanel; }
    QLineEdit *listTitle() const { return List_Title; }
    // The move buttons (first, previous, next, last) of a column list.
    QList<QPushButton *> moveButtons(const QListWidget *list) const;
    static QString refusalText();
    static QString nothingToExportText();

public slots:
    // Builds and runs the list; false after a message.
    bool createReport();
    void printList();
    // Asks for the file and writes the result there.
    void sendToExcel();
    // Writes the result as a workbook at `path`; false after a message.
    bool exportResult(const QString &path);
    // Appends a condition row and puts the cursor on its first column.
    bool addCondition();
    void deleteCondition();
    void clearConditions();
    // The lists' popup: "انتخاب همه" (true) and "پاك كردن همه" (false).
    void checkAll(QListWidget *list, bool checked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *columnListBox(const QString &caption, QListWidget *list);
    void fillColumnLists();
    void moveEntry(QListWidget *list, int to);
    void refreshMoveButtons(QListWidget *list);
    void columnChecked(QListWidgetItem *item);
    void refreshGrouping();
    void aggregatedColumnChanged();
    void aggregateChanged(int index);
    void conditionChanged(int row, int column);
    void openPickList();
    void toggleFullPage();
    QList<ReportColumnChoice> chosenColumns(QList<int> *sort, QList<int> *groupOrder) const;
    QList<ReportCondition> typedConditions() const;
    std::unique_ptr<TablePrintSource> resultSource() const;

    std::unique_ptr<ReportBuilder> m_builder;
    QList<int> m_resultFields;
    QList<ReportFieldKind> m_resultKinds;
    QList<QStringList> m_exactRows; // the result as exact texts (amounts unformatted)
    bool m_filling = false;
    QTabWidget *m_tabs = nullptr;
    QListWidget *m_columnsList = nullptr, *m_sortList = nullptr, *m_groupList = nullptr, *m_aggregatesList = nullptr;
    QComboBox *m_aggregateChoice = nullptr;
    QWidget *m_aggregatePanel = nullptr;
    QHash<const QListWidget *, QList<QPushButton *>> m_moveButtons;
    QTableView *m_conditionsGrid = nullptr;
    QStandardItemModel *m_conditions = nullptr;
    QTableWidget *m_resultGrid = nullptr;
    QLineEdit *List_Title = nullptr;
    QPushButton *BitPrint = nullptr;
    class GridRowNavigator *m_navigator = nullptr;
};
