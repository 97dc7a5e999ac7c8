#pragma once
// The voucher window H1C ("سند حسابداري"): browses and edits the vouchers of
// the fiscal year on the data module's header and row tables. It owns no
// table: saving, numbering, the row checks and the live totals are the data
// module's voucher rules; the window shows the header, the row grid with its
// footers (totals and balance state), the names of the current row's
// accounts, and runs the row commands, the row clipboard, the row files and
// the recovery of unsaved rows.
//
// Other windows open it through MainWindow::openVoucherWindow (another sender
// than the menu action leaves the tables where the caller put them) and then
// call showVoucher() or position DM->sanad_m / DM->sanad_d themselves.
#include "shell/ChildForm.h"
#include "vouchers/VoucherRowCommands.h"

#include <QPointer>
#include <memory>
#include <optional>

class DatasetNavigable;
class FieldMapper;
class PelGrid;
class PersianDateEdit;
class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QTimer;
class QToolButton;
class VoucherRowModel;
namespace fb {
class DatasetModel;
}

class VoucherWindow : public ChildForm {
    Q_OBJECT
public:
    explicit VoucherWindow(QWidget *parent = nullptr);
    ~VoucherWindow() override;

    void activated() override;
    void rereadTables() override;
    NavigableDataset *navigatorDataset() const override;

    // ---- opening on a voucher ----
    // Moves the header table to the voucher with this serial of the login
    // year (and to its row number when given); false when the header is being
    // edited or no such voucher exists.
    bool showVoucher(int serial, int row = 0);
    bool showVoucherByCode(qint64 code, int row = 0);

    // ---- the controls ----
    QTabWidget *pages = nullptr;
    QWidget *editPage = nullptr;
    QWidget *browsePage = nullptr;
    PersianDateEdit *dateEdit = nullptr; // date
    QLineEdit *descriptionEdit = nullptr;  // SHRH
    QLineEdit *numberEdit = nullptr;  // SHOM
    QLineEdit *typeEdit = nullptr;  // FTYPE
    QLineEdit *codeEdit = nullptr;  // CODE
    QLineEdit *groupEdit = nullptr; // GSND
    QComboBox *groupChoice = nullptr;
    QLineEdit *referenceEdit = nullptr;  // SATF
    QLineEdit *statusEdit = nullptr;  // ATTR
    QPushButton *printButton = nullptr;
    PelGrid *rowsGrid = nullptr;   // rows
    PelGrid *browseGrid = nullptr; // headers (browsing page)
    QWidget *NamesPanel = nullptr;
    QTableWidget *namesTable = nullptr;
    QLabel *creatorLabel = nullptr, *confirmerLabel = nullptr, *rowUserLabel = nullptr;
    QMenu *rowMenu = nullptr; // row popup
    QMenu *headerMenu = nullptr; // header popup
    // the row popup: pickers and row commands
    QAction *pickForColumnAction = nullptr, *searchByNameAction = nullptr, *pickFromChartTreeAction = nullptr,
            *swapDebitCreditAction = nullptr, *copyLastLeftAction = nullptr, *copyAboveAction = nullptr,
            *insertRowAction = nullptr, *balancingAmountAction = nullptr, *statisticsAction = nullptr;
    // the row popup: rows to and from a file and the clipboard
    QAction *saveRowsToFileAction = nullptr, *loadRowsFromFileAction = nullptr, *copyRowsAction = nullptr,
            *cutRowsAction = nullptr, *deleteRowsAction = nullptr, *pasteRowsAction = nullptr,
            *insertClipboardRowsAction = nullptr;
    // the row popup: the grid's columns
    QAction *saveRowLayoutAction = nullptr, *deleteRowLayoutAction = nullptr, *chooseColumnsAction = nullptr,
            *columnColourAction = nullptr, *columnFontAction = nullptr, *zoomInAction = nullptr,
            *zoomOutAction = nullptr;
    // the header popup
    QAction *recoveryAction = nullptr, *saveBrowseLayoutAction = nullptr, *deleteBrowseLayoutAction = nullptr;
    QMenu *gridEditMenu = nullptr; // the grid's clipboard items
    // the edit buttons of the description and of the voucher group
    QAction *descriptionListButton = nullptr, *groupListButton = nullptr;

    // ---- commands ----
    void pickForColumn();  // picker of the selected column
    // The description list of the header (double click on the description).
    void pickHeaderDescription();
    // The voucher group's list (the group box's edit button).
    void pickHeaderGroup();
    void searchAccountByName(); // account search by name
    void swapDebitAndCredit();  // swap debit and credit
    void copyFromRowLastLeft();  // copy from the row last left
    void copyFromRowAbove(); // copy from the row above
    void pickAccountFromChartTree(); // the account from the chart tree
    void insertRowHere();  // insert a row here
    void fillBalancingAmount(); // F7: the amount that balances the voucher
    void showColumnStatistics(); // statistics of the selected column (Ctrl+M)
    void copySelectedRows();  // copy selected rows
    void cutSelectedRows(); // cut selected rows
    void deleteSelectedRows(); // delete selected rows
    void pasteRows();  // paste the clipboard rows
    void insertClipboardRowsHere(); // insert the clipboard rows here
    void saveRowsToFile(); // save rows to a file (asks for the file)
    void loadRowsFromFile(); // load rows from a file (asks for the file)
    void saveRowGridLayout();  // save the row grid's layout
    void deleteRowGridLayout(); // delete it
    void saveBrowseGridLayout(); // save the browsing grid's layout
    void deleteBrowseGridLayout(); // delete it
    void chooseColumns(); // column chooser
    void chooseColumnColour(); // colour of the selected column
    void chooseColumnFont(); // font of the selected column
    void zoomIn();
    void zoomOut();
    // Restore through the recovery dialog; `code` is the voucher whose
    // recovery file is offered (0: none, the user chooses a file).
    void offerRecovery(qint64 code);

    // The commands behind saveRowsToFileAction / loadRowsFromFileAction once the file is chosen.
    bool saveRowsTo(const QString &path);
    bool loadRowsFrom(const QString &path, qint64 expectedCode = 0);
    // The recovery check that runs once after the header enters edit state.
    void recoveryCheck();
    // Rows kept from a new voucher never saved (a logout while it was typed)
    // are offered once when the window opens.
    void offerKeptNewVoucher();
    // The data module has asked about this voucher's recovery file already.
    void markRecoveryOffered(qint64 code) { m_recoveryOffered = code; }

    // Recomputes the enabled items of the row popup.
    void updateRowMenu();
    // The footers: totals and the balance state.
    void showTotals();
    // Column-exit check of a row-grid column; false when it refuses.
    bool columnExit(const QString &field);
    void fitNamesTable();
    // The names panel from the current row.
    void refreshNames();
    // Selection moves on past the code columns (after the pickers and the
    // chart window's send command).
    Q_INVOKABLE void selectColumnAfterAccount();
    Q_INVOKABLE void markCurrentRowSelected();
    QString selectedField() const;
    void selectField(const QString &field);
    // Rows selected in the row grid, as positions of the row table.
    QList<int> selectedRows() const;

    VoucherRowCommands &rowCommands() { return *m_rows; }
    // The cell of the rows grid being typed into, with its text (nothing when
    // no cell is open): what a logout keeps with the rows.
    std::optional<TypedCell> typedCell() const;
    // The keyboard in the rows, on the general account of the first row that
    // has none (of the last row when every row has one): where a voucher
    // brought forward for completing is typed into.
    void takeKeyboardInFirstEmptyRow();
    VoucherRowModel *rowModel() const { return m_rowModel; }
    // The rights guard is armed (the window was activated).
    bool rightsGuardArmed() const { return m_guard; }
    // The file the recovery dialog restores (the last one chosen).
    QString recoveryChoice;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void buildHeader(QWidget *page);
    void buildRowGrid(QWidget *page);
    void fillGroupChoice();
    void buildBrowsePage();
    void buildMenus();
    void headerChanged(int kind);
    void headerStateChanged();
    void applyReadOnly();
    void applyColumnVisibility();
    void writeDateFromPicker();
    bool headerEditing() const;
    bool rowEditAllowed() const;
    void advanceColumn();
    // ---- keyboard of the row grid (VoucherWindowKeys.cpp) ----
    // A key the row grid's view is about to handle; true when it is used up.
    bool rowGridKey(QKeyEvent *k);
    // A new row at the end, its general account cell current; false when
    // the grid takes no rows now or the rules refused the row left.
    bool appendRowByKeys();
    // The dataset's current row and the grid's current row go together.
    void followCurrentRow();
    // The grid's current cell on the row table's current row (in `column`,
    // a source column, when the grid has no current cell).
    void showCurrentRowInGrid(int column = -1);
    // The keyboard back in the row grid once a picker or window has closed.
    void focusRowGridLater();
    void enterRowsAtFirstAccount();
    // A cell being typed gives its text to the row (before a command uses the row).
    void commitOpenCell();
    void cancelHeaderQuietly();
    bool runRestore(qint64 code, int choice, const QString &file);
    QString userName() const;

    std::unique_ptr<VoucherRowCommands> m_rows;
    DatasetNavigable *m_nav = nullptr;
    FieldMapper *m_header = nullptr;
    VoucherRowModel *m_rowModel = nullptr;
    fb::DatasetModel *m_headModel = nullptr;
    QTimer *m_recoveryTimer = nullptr;
    QList<QToolButton *> m_navigatorButtons;
    int m_headObserver = -1;
    int m_rowObserver = -1;
    int m_lastState = 0;
    int m_tfslRow = 0, m_bcodRow = 0;
    bool m_guard = false;
    bool m_cancelling = false;
    bool m_followingRow = false;
    qint64 m_recoveryOffered = -1; // voucher whose recovery file was offered in this edit
    bool m_keptNewOffered = false; // the kept rows of a new voucher were looked for
    QString m_lastColumn;
};
