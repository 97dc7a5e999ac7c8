#pragma once
// The list of unconfirmed vouchers ViewConfirmC ("مشاهدة اسناد تائيد نشده"):
// the login year's drafts up to the check window's date, re-read whenever the
// window becomes active. One voucher is confirmed or returned to draft through
// the voucher save; "confirm all" lets the next finalisation pass over drafts.
#include <QWidget>

class QPushButton;
class QTableWidget;

class UnconfirmedVouchersWindow : public QWidget {
    Q_OBJECT
public:
    explicit UnconfirmedVouchersWindow(QWidget *parent = nullptr);

    // The long-lived instance (created at program start), nullptr when none.
    static UnconfirmedVouchersWindow *instance();

    void setRangeEnd(int date) { m_rangeEnd = date; }
    void reload();

    void confirmVoucher(); // confirm the voucher
    void returnToDraft(); // return it to draft
    // "تائيد همة اسناد": after the question, the open check-and-confirm window
    // finalises the drafts of its range too (nothing is written now).
    void letFinalisingIncludeDrafts();
    void viewVoucher();      // view the voucher

    QTableWidget *vouchersGrid;
    QPushButton *confirmButton, *returnToDraftButton, *confirmAllButton, *exitButton;
    // The popup: N1 "تائيد سند", N2 "بازگرداني", N3 "تائيد همة اسناد", N5 "مشاهدة سند".
    class QMenu *gridMenu;

protected:
    bool event(QEvent *e) override;

private:
    void rowChanged();
    void setState(const QString &state);
    int currentCode() const;
    int m_rangeEnd = 0;
    class QAction *confirmItem, *returnToDraftItem;
};
