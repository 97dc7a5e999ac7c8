#pragma once
// The search by name NameSearchWindow ("   جستجو بر حسب نام حساب"): general,
// subsidiary and sub-subsidiary accounts whose name contains a text. The
// account picker opens it with F3 and the voucher window directly; both read
// result() afterwards.
#include "accounts/QueryRows.h"

#include <QDialog>
#include <array>

class PelGrid;
class QLineEdit;
class QListWidget;
class QPushButton;

struct NameSearchResult {
    QString LKoll, LMoin, LTfsl;     // codes as text, empty when none
    QString LPerson, LBCod2, LBCod3; // only ever empty
    void clear() { *this = NameSearchResult(); }
};

class NameSearchWindow : public QDialog {
    Q_OBJECT
public:
    explicit NameSearchWindow(QWidget *parent = nullptr);

    QString Q_Select = QStringLiteral("True");
    QLineEdit *nameEdit;
    QListWidget *levelsList; // general, subsidiary, sub-subsidiary
    QPushButton *searchButton;
    PelGrid *resultGrid;
    // The controls' menu PM1: "انصراف" (Esc), "بعدي" (Left), "قبلي" (Right).
    class QMenu *controlsMenu;

    // Runs the search; the focus goes to the results when there are some.
    void search();
    // Chooses the current result row (or searches when the text box has the focus).
    void choose();
    void cancel();
    const NameSearchResult &result() const { return m_result; }
    QueryRows &rows() { return m_rows; }
    std::array<bool, 3> ticks() const;

    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void moveAmongControls(int step);
    QueryRows m_rows;
    NameSearchResult m_result;
};

NameSearchWindow *nameSearchWindow();
