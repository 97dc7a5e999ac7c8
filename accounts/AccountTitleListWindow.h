#pragma once
// The account title list window "HListC" ("فهرست عناوين حسابها"): the level,
// heading and turnover choices, the range grid, the list, its printing and
// the voucher rows behind a line.
#include "accounts/AccountTitleList.h"
#include "shell/ChildForm.h"

#include <QTableWidget>

class PelGrid;
class QAction;
class PersianDateEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;

// The range grid: Ctrl+Enter (the shared keys) and a double-click open the
// picker of the current cell's row.
class TitleRangeGrid : public QTableWidget
{
    Q_OBJECT
public:
    using QTableWidget::QTableWidget;
    // A cell being typed keeps what was typed, as the picker's start.
    Q_INVOKABLE void openPicker();
signals:
    void pickerAsked(int row, int column);
};

class AccountTitleListWindow : public ChildForm
{
    Q_OBJECT
public:
    explicit AccountTitleListWindow(QWidget *parent = nullptr);

    void activated() override;
    TitleListRequest request() const;
    // "تهيه فهرست": reads the list.
    void buildList();
    // "چاپ فهرست".
    void printList();
    // The print manager's report name: "List_" and the level's caption.
    QString reportName() const;
    // "مشاهدة ريز حساب": the voucher rows of the current line.
    void showVoucherRows();
    const QList<TitleRow> &rows() const { return m_rows; }
    // The picker of a range cell, by its row: groups, general, subsidiary,
    // sub-subsidiary accounts, detail accounts (the voucher-group row has none).
    void pickRangeCell(int row, int column);
    // "تمام صفحه": the list over the whole window, or back below the choices.
    void setFullGrid(bool on);

    QButtonGroup *levelChoice = nullptr;
    QCheckBox *showHeadingsBox = nullptr, *showGroupsBox = nullptr;
    QComboBox *turnoverChoice = nullptr;
    QComboBox *detailKindChoice = nullptr; // detail kind (level 5)
    QLabel *detailKindLabel = nullptr;
    PersianDateEdit *startDateEdit = nullptr, *endDateEdit = nullptr;
    QLabel *startDateLabel = nullptr, *endDateLabel = nullptr;
    TitleRangeGrid *rangeGrid = nullptr;
    QPushButton *buildButton = nullptr, *printButton = nullptr;
    PelGrid *listGrid = nullptr;
    QWidget *choicesPanel = nullptr; // the choices above the list
    QAction *fullGridAction = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void levelChanged();
    void fillModel();
    void fillKinds();
    void showWorkingDates();
    void setCell(int row, int column, const QString &text);

    QStandardItemModel *m_model = nullptr;
    QList<TitleRow> m_rows;
};

void RegisterAccountTitleListWindow();
