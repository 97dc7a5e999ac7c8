#pragma once
#include <QDialog>
#include <QVariantList>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class PelGrid;

// The repeated-text warning (RepeatFrmC): the word, the records whose text
// already holds it, and the answers "بلي" (1), "تائيد همه موارد" (8) and
// "خير" (2). The check box asks to exclude the word from now on.
class RepeatWarningDialog : public QDialog {
    Q_OBJECT
public:
    explicit RepeatWarningDialog(QWidget *parent = nullptr);

    // Fills the window for one word (the check box unchecked).
    void fill(const QString &table, const QString &word, const QStringList &columns,
              const std::vector<QVariantList> &rows);
    // Called by "مشاهده کلمات مستثني شده" with the table name.
    static void setShowExclusions(std::function<void(const QString &table)> show);

    QLabel *LabelTbl;
    QLineEdit *Edit_RepeatedWord;
    QCheckBox *CB_NoAlarmInFuture;
    QPushButton *BtnExclusions;
    PelGrid *rowsGrid;
    QPushButton *BitYes;
    QPushButton *BitAll;
    QPushButton *BitNo;

private:
    QStandardItemModel *m_rows;
};

extern RepeatWarningDialog *RepeatFrmC;
RepeatWarningDialog *repeatWarningDialog();
