#pragma once
// The generic code-and-name picker SearchPopupWindow ("جستجو"): one row of any
// code-and-name table of the data module, narrowed by a filter text.
//
//     SearchPopupWindow *p = searchPopup();
//     p->sourceTable = &DM->person;                 // the source table
//     p->L_Fld1 = "Code"; p->L_Fld2 = "Name"; p->L_Fld3.clear();
//     p->L_Cond = linkcond::detailAccountsOfKinds(link);  // optional, with its values
//     p->filterEdit->setText(start); p->Tag = voucherGroup;
//     if (p->exec() == 1) { code = p->chosenCode(); name = p->chosenName(); }
//     p->Tag = 0;
#include "accounts/LinkList.h"
#include "accounts/QueryRows.h"

#include <QDialog>

class PelGrid;
class QLineEdit;
class QPushButton;
class TypedCodeBuffer;
namespace fb {
class Dataset;
}

class SearchPopupWindow : public QDialog {
    Q_OBJECT
public:
    explicit SearchPopupWindow(QWidget *parent = nullptr);

    // ---- set by the caller
    fb::Dataset *sourceTable = nullptr;
    QString L_Fld1 = QStringLiteral("Code");
    QString L_Fld2 = QStringLiteral("Name");
    QString L_Fld3;
    QString L_Fld4;
    BoundCondition L_Cond;
    int Tag = 0; // voucher group, for detail accounts
    QLineEdit *filterEdit;

    PelGrid *rowsGrid;
    QPushButton *chooseButton; // choose
    QPushButton *cancelButton; // cancel

    // What activation does: binds the columns and runs the filter when a
    // condition is set.
    void activate();
    // Runs the filter with the box's text (every row without text and condition).
    void runFilter();
    void typeInGrid(const QString &text);
    QueryRows &rows() { return m_rows; }
    // The chosen row: empty values when the list is empty.
    QVariant chosenCode() const;
    QString chosenName() const;
    QVariant chosenValue(const QString &field) const;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void filterTextChanged();
    QueryRows m_rows;
    TypedCodeBuffer *m_typed;
    QMetaObject::Connection m_textConn;
};

SearchPopupWindow *searchPopup();
