#pragma once
// The account title list window "HListC" ("فهرست عناوين حسابها"): the level,
// heading and turnover choices, the range grid, the list, its printing and
// the voucher rows behind a line.
#include "accounts/AccountTitleList.h"
#include "shell/ChildForm.h"

class PelGrid;
class PersianDateEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableWidget;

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
    // "مشاهدة ريز حساب": the voucher rows of the current line.
    void showVoucherRows();
    const QList<TitleRow> &rows() const { return m_rows; }

    QButtonGroup *RG_Sath = nullptr;
    QCheckBox *CB_Tree = nullptr, *CBGruh = nullptr;
    QComboBox *CB_Attr = nullptr;
    PersianDateEdit *DBStart = nullptr, *DBEnd = nullptr;
    QLabel *LStart = nullptr, *LEnd = nullptr;
    QTableWidget *SG1 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitPrint = nullptr;
    PelGrid *DBGrid1 = nullptr;

private:
    void levelChanged();
    void fillModel();

    QStandardItemModel *m_model = nullptr;
    QList<TitleRow> m_rows;
};

void RegisterAccountTitleListWindow();
