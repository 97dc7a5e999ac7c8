#pragma once
// The account picker AccountPickerWindow: the modal window through which every window
// lets the user choose an account (general, subsidiary, sub-subsidiary and
// up to three detail accounts). Callers go through the main window:
//
//     accountPicker()->Tag = voucherGroup;        // 0: every account
//     s_Main->pickAccount("111000", 2, kcod, mcod, tcod, bcod);
//     accountPicker()->Tag = 0;
//     const PickerResult &r = accountPicker()->result();
//     if (!r.LKoll.isEmpty()) ... r.LMoin, r.LTfsl, r.LPerson, r.LKollName ...
#include "accounts/AccountPicker.h"

#include <QDialog>
#include <array>

class PelGrid;
class QLabel;
class QMenu;
class TypedCodeBuffer;

class AccountPickerWindow : public QDialog {
    Q_OBJECT
public:
    explicit AccountPickerWindow(QWidget *parent = nullptr);

    // The voucher group the lists are restricted to while a call runs.
    int Tag = 0;
    // "True" after a choice (and at first), "False" after a cancel.
    QString Q_Select = QStringLiteral("True");
    // The focus level of the last call, as text.
    QString LType;

    // Prepares the lists for a call and shows the picker modally; the
    // result is in result(). Always false: callers read the result.
    bool pickAccount(const QString &mask, int focusLevel, int kcod, int mcod, const QVariant &tcod,
                 const std::array<QVariant, 3> &bcod);
    // The preparation alone (no showing).
    void prepare(const QString &mask, int focusLevel, int kcod, int mcod, const QVariant &tcod,
                 const std::array<QVariant, 3> &bcod);
    // What showing does: empties the codes and the title filters, focuses by LType.
    void activate();

    const PickerResult &result() const { return m_result; }
    AccountPicker &lists() { return m_lists; }
    // The grids: 0 general, 1 subsidiary, 2 sub-subsidiary, 3..5 detail 1..3.
    PelGrid *grid(int i) const { return m_grids[i]; }
    int focusedGrid() const;

    void choose();  // choose
    void cancelChoice();  // cancel
    void nextGrid();  // next grid
    void previousGrid(); // previous grid
    void searchByName();  // search by name
    // A digit typed into a grid: searches its list by code prefix.
    void typeDigit(int gridIndex, QChar digit);
    // Runs the filter row of a grid.
    void applyTitleFilter(int gridIndex);

    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QueryRows &rowsOf(int gridIndex);
    void showGrids();
    void focusGrid(int gridIndex);

    AccountPicker m_lists;
    std::array<PelGrid *, 6> m_grids{};
    std::array<QWidget *, 6> m_boxes{};
    TypedCodeBuffer *m_typed;
    QMenu *gridMenu;
    QLabel *m_hint;
    PickerResult m_result;
};

// The one picker of the program, made on first use when the start-up did not.
AccountPickerWindow *accountPicker();
