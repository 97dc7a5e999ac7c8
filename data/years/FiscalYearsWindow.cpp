/*
 * Drives a dialog that browses, adds, edits, deletes and selects the rows of one dataset, dm.sal.
 * The grid, the date boxes and the lock box follow it through a model and a mapper; the year box
 * is filled by hand, and its text reaches the row through m_table.setYear. Button handlers run
 * inside RunWindowCommand, let m_table do the inserting, editing and saving, and show the Refusal
 * it may return. An observer on the dataset brings the current year back into the year box, the
 * button captions and the grid. Showing the window moves to the session's year and reads the
 * rights again; hiding it cancels an unfinished edit.
 */
#include "data/years/FiscalYearsWindow.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Dataset.h"
#include "data/fb/DatasetModel.h"
#include "data/FieldMapper.h"
#include "data/forms/WindowCommand.h"
#include "data/session/LoginWindow.h"
#include "shell/FieldKeysMenu.h"
#include "shell/FormKeys.h"
#include "shell/HelpContext.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PersianDate.h"
#include "shell/PersianDateEdit.h"
#include "shell/ProgramFont.h"
#include "shell/Rights.h"
#include "shell/SilentAbort.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace FiscalYears;

namespace {

// The grid's columns: the year as "0000", the dates as "####/##/##".
class YearGridModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole) {
            // Takes the edit role, so the number itself is formatted here and not a ready text.
            const QVariant v = QIdentityProxyModel::data(index, Qt::EditRole);
            // Pads to four digits: 95 shows as "0095" and 1403 as "1403". A null year gives an
            // empty text, where toInt() would have made it "0000".
            if (index.column() == 0)
                return v.isNull() ? QString() : QStringLiteral("%1").arg(v.toInt(), 4, 10, QLatin1Char('0'));
            // A null date arrives in FormatDateInt as 0, since toLongLong() of a null variant is
            // 0.
            if (index.column() == 1 || index.column() == 2)
                return FormatDateInt(v.toLongLong());
        }
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        // The lock column, index 3, has no case above and shows the model's own text.
        return QIdentityProxyModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole) {
            static const QStringList captions = {u"سال"_s, u"تاريخ شروع دوره"_s, u"تاريخ پايان دوره"_s, u"وضعيت"_s};
            // value() returns an empty string for a section past the fourth caption.
            return captions.value(section);
        }
        return QIdentityProxyModel::headerData(section, o, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return QIdentityProxyModel::flags(index) & ~Qt::ItemIsEditable;
    }
};

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and the focused one would
    // then take Enter. With this off, Enter belongs to the button marked with setDefault.
    b->setAutoDefault(false);
    return b;
}

// Gives null when there is no main window, when the login was not registered yet, or when the
// object is of another type; callers test for it.
LoginWindow *loginWindow()
{
    return s_Main ? qobject_cast<LoginWindow *>(s_Main->longLived(u"SlogC"_s)) : nullptr;
}

} // namespace

// Keeps a reference to dm and uses it again in the destructor, so dm must outlive the window.
FiscalYearsWindow::FiscalYearsWindow(DataModule &dm, QWidget *parent) : QDialog(parent), m_dm(dm), m_table(dm.sal, dm.DB)
{
    setObjectName(u"FSalC"_s);
    setWindowTitle(u"مديريت سالهاي مالي"_s);
    setLayoutDirection(Qt::RightToLeft);
    SetHelpContext(this, 1133);
    setFont(ProgramFont::font());

    m_model = new fb::DatasetModel(dm.sal, this);
    // The order matters: YearGridModel formats by column number, with 0 as the year and 1 and 2 as
    // the dates.
    m_model->setColumns({u"SAL"_s, u"SDAT"_s, u"EDAT"_s, u"ISLOCKED"_s});
    auto *proxy = new YearGridModel(this);
    proxy->setSourceModel(m_model);
    yearsGrid = new QTableView(this);
    yearsGrid->setObjectName(u"DBGrid1"_s);
    yearsGrid->setModel(proxy);
    yearsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    yearsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    yearsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    yearsGrid->verticalHeader()->hide();
    yearsGrid->setAlternatingRowColors(true);
    const QFontMetrics fm(font());
    // Widths are measured in the window's font, so captions and values fit whatever font the
    // program uses.
    yearsGrid->horizontalHeader()->setMinimumSectionSize(fm.horizontalAdvance(u"0000"_s) + 24);
    yearsGrid->setColumnWidth(0, fm.horizontalAdvance(u"سال 0000"_s) + 16);
    yearsGrid->setColumnWidth(1, fm.horizontalAdvance(u"تاريخ شروع دوره"_s) + 24);
    yearsGrid->setColumnWidth(2, fm.horizontalAdvance(u"تاريخ پايان دوره"_s) + 24);
    yearsGrid->horizontalHeader()->setStretchLastSection(true);
    yearsGrid->setMinimumWidth(yearsGrid->columnWidth(0) + yearsGrid->columnWidth(1) + yearsGrid->columnWidth(2)
                             + fm.horizontalAdvance(u"وضعيت"_s) + 40);

    yearEdit = new QLineEdit(this);
    yearEdit->setObjectName(u"DBEdit1"_s);
    yearEdit->setValidator(new QIntValidator(0, 32767, yearEdit));
    yearEdit->setMaxLength(5);
    // The digits are typed left to right although the window runs right to left.
    yearEdit->setLayoutDirection(Qt::LeftToRight);
    yearEdit->setAlignment(Qt::AlignCenter);
    yearEdit->setMaximumWidth(fm.horizontalAdvance(u"000000"_s) + 20);
    startDateEdit = new PersianDateEdit(this);
    startDateEdit->setObjectName(u"DP1"_s);
    endDateEdit = new PersianDateEdit(this);
    endDateEdit->setObjectName(u"DP2"_s);
    lockedBox = new QCheckBox(u"قفل"_s, this);
    lockedBox->setObjectName(u"DBCheckBox1"_s);

    newButton = button(this, "BitBtn1", u" ايجاد سال مالي جديد    "_s);
    changeButton = button(this, "BitBtn6", u"تغيير مشخصات سال مالي ..."_s);
    deleteButton = button(this, "BitBtn3", u"      حذف سال مالي ..."_s);
    saveButton = button(this, "BitBtn4", u"ثبت"_s);
    cancelButton = button(this, "BitBtn5", u"انصراف"_s);
    selectButton = button(this, "BitBtn2", u"انتخاب  سال مالي      "_s);
    selectButton->setDefault(true);
    // Room for the captions with a year in them.
    for (QPushButton *b : {changeButton, deleteButton})
        b->setMinimumWidth(fm.horizontalAdvance(u"تغيير مشخصات سال مالي 0000"_s) + 30);

    auto *form = new QFormLayout;
    form->addRow(u"سال مالي"_s, yearEdit);
    form->addRow(u"تاريخ شروع دوره"_s, startDateEdit);
    form->addRow(u"تاريخ پايان دوره"_s, endDateEdit);
    form->addRow(QString(), lockedBox);
    auto *saveRow = new QHBoxLayout;
    saveRow->addWidget(saveButton);
    saveRow->addWidget(cancelButton);
    auto *edit = new QGroupBox(this);
    auto *ev = new QVBoxLayout(edit);
    ev->addLayout(form);
    ev->addLayout(saveRow);
    auto *side = new QVBoxLayout;
    side->addWidget(newButton);
    side->addWidget(changeButton);
    side->addWidget(deleteButton);
    side->addWidget(edit);
    side->addStretch(1);
    side->addWidget(selectButton);
    auto *outer = new QHBoxLayout(this);
    outer->addWidget(yearsGrid, 1);
    outer->addLayout(side);
    resize(sizeHint().width() + 40, qMax(sizeHint().height(), 360));

    // The popup of the year box and the lock box: Enter moves on ("فيلد بعدي").
    fieldMenu = FieldKeysMenu::make(this, u"fieldMenu"_s, {{u"nextField"_s, u"فيلد بعدي"_s, QKeySequence(Qt::Key_Return)}});
    FieldKeysMenu::showOver(fieldMenu, {yearEdit, lockedBox});

    m_mapper = new FieldMapper(dm.sal, this);
    m_mapper->setAutoEdit(false);
    // The year box is left out of the mapper on purpose of its path: its text goes through
    // applyTypedYear, where setYear can refuse it.
    m_mapper->bind(startDateEdit, u"SDAT"_s);
    m_mapper->bind(endDateEdit, u"EDAT"_s);
    m_mapper->bind(lockedBox, u"LOCKED"_s);
    // Plain state changes are skipped, so entering or leaving an edit does not by itself rewrite
    // the year box. The returned handle is needed to remove the observer later.
    m_observer = dm.sal.addObserver([this](const fb::DatasetChange &c) {
        if (c.kind != fb::DatasetChange::StateChanged)
            showCurrentYear();
    });

    // textEdited comes from the user's typing but not from setText, so the flag marks text that is
    // not in the row yet. textChanged comes from both and keeps the captions in step.
    connect(yearEdit, &QLineEdit::textEdited, this, [this] { m_yearTyped = true; });
    connect(yearEdit, &QLineEdit::textChanged, this, &FiscalYearsWindow::yearTextChanged);
    // Fires on Enter and on loss of focus. The flag keeps an untouched or already applied year
    // from being applied again.
    connect(yearEdit, &QLineEdit::editingFinished, this, [this] {
        if (m_yearTyped && m_dm.sal.state() == fb::DatasetState::Insert)
            applyTypedYear();
    });
    connect(yearsGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The grid moves the dataset only for a user's own move: not while
                // selectCurrentRowInGrid is setting the row, not during an edit, and not when the
                // dataset is already there.
                if (!m_syncingGrid && current.isValid() && !m_table.editing() && m_dm.sal.recNo() != current.row())
                    m_dm.sal.moveTo(current.row());
            });
    connect(yearsGrid, &QTableView::doubleClicked, this, [this] { RunWindowCommand([this] { selectYear(); }); });

    // Wraps a method for a button click. The inner lambda captures by reference, so it counts on
    // RunWindowCommand running it before it returns.
    auto guard = [this](void (FiscalYearsWindow::*f)()) { return [this, f] { RunWindowCommand([&] { (this->*f)(); }); }; };
    connect(newButton, &QPushButton::clicked, this, guard(&FiscalYearsWindow::newYear));
    connect(changeButton, &QPushButton::clicked, this, guard(&FiscalYearsWindow::changeYear));
    connect(saveButton, &QPushButton::clicked, this, guard(&FiscalYearsWindow::saveYear));
    connect(cancelButton, &QPushButton::clicked, this, guard(&FiscalYearsWindow::cancelEdit));
    connect(deleteButton, &QPushButton::clicked, this, guard(&FiscalYearsWindow::deleteYear));
    connect(selectButton, &QPushButton::clicked, this, guard(&FiscalYearsWindow::selectYear));

    editingControls(false, false);
    FormKeys::use(this);
}

// The observer captures this, and the dataset belongs to dm, so it has to go before the window
// does.
FiscalYearsWindow::~FiscalYearsWindow() { m_dm.sal.removeObserver(m_observer); }

// Reads the dataset's state for the year box, so call it after insert, edit, save or cancel. The
// year can be typed for a new row but not for an existing one. While editing, the select button
// gives up Enter.
void FiscalYearsWindow::editingControls(bool on, bool lockEditable)
{
    yearEdit->setEnabled(on && m_dm.sal.state() == fb::DatasetState::Insert);
    startDateEdit->setEnabled(on);
    endDateEdit->setEnabled(on);
    saveButton->setEnabled(on);
    cancelButton->setEnabled(on);
    lockedBox->setEnabled(on && lockEditable);
    selectButton->setDefault(!on);
}

void FiscalYearsWindow::refuse(const Refusal &r)
{
    MainWindow::showMessageOver(r.text, MsgErrorIn, QString(), this);
    switch (r.field) {
    case Field::Year: yearEdit->setFocus(); break;
    case Field::Start: startDateEdit->setFocus(); break;
    case Field::End: endDateEdit->setFocus(); break;
    case Field::None: break;
    }
}

// Leaves the year box alone while a new row has typed text not yet applied; otherwise a dataset
// notice would wipe what the user is typing.
void FiscalYearsWindow::showCurrentYear()
{
    const fb::Dataset &sal = m_dm.sal;
    if (!m_yearTyped || sal.state() != fb::DatasetState::Insert) {
        // With signals blocked textChanged does not arrive, so the captions are brought up to date
        // by the direct call below.
        const QSignalBlocker b(yearEdit);
        yearEdit->setText(sal.isOpen() && !sal.isEmpty() && !sal.isNull(u"SAL"_s) ? sal.asString(u"SAL"_s) : QString());
        yearTextChanged();
    }
    selectCurrentRowInGrid();
}

void FiscalYearsWindow::selectCurrentRowInGrid()
{
    const int row = m_dm.sal.recNo();
    // The selection is checked as well as the current index, because a row can be current without
    // being highlighted. A negative record number leaves the grid as it is.
    if (row >= 0 && (yearsGrid->currentIndex().row() != row || !yearsGrid->selectionModel()->isRowSelected(row, {}))) {
        m_syncingGrid = true;
        // (QTableView::selectRow misses the row in a right-to-left view.)
        yearsGrid->selectionModel()->setCurrentIndex(yearsGrid->model()->index(row, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_syncingGrid = false;
    }
}

void FiscalYearsWindow::yearTextChanged()
{
    const QString y = yearEdit->text();
    changeButton->setText(u"تغيير مشخصات سال مالي "_s + y);
    deleteButton->setText(u"حذف سال مالي "_s + y);
}

// Sets the rights for this window before the Can... flags are read for the buttons. A session year
// of 0 means no year to look for, and the dataset stays on its row.
void FiscalYearsWindow::openOnSessionYear()
{
    fb::Dataset &sal = m_dm.sal;
    if (!sal.isOpen())
        m_dm.openOrRepairTable(sal);
    AccessValues(1133);
    if (sal.isOpen() && Session().year() != 0)
        sal.locate(u"SAL"_s, Session().year());
    m_mapper->refresh();
    showCurrentYear();
    newButton->setEnabled(CanInsert);
    changeButton->setEnabled(CanEdit);
    deleteButton->setEnabled(CanDelete);
    editingControls(m_table.editing(), false);
}

// The rights flags are shared by the whole program, so after this window they are read again for
// the child in front.
void FiscalYearsWindow::restoreActiveChildRights()
{
    if (s_Main)
        if (QWidget *child = s_Main->activeChild())
            AccessValues(HelpContextOf(child));
}

// The main window keeps this dialog and shows it again, so position and rights are refreshed here
// and not in the constructor.
void FiscalYearsWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    openOnSessionYear();
}

void FiscalYearsWindow::hideEvent(QHideEvent *e)
{
    // A row left half-edited is not kept.
    m_table.cancel();
    editingControls(false, false);
    restoreActiveChildRights();
    QDialog::hideEvent(e);
}

void FiscalYearsWindow::newYear()
{
    if (!CanInsert) {
        MainWindow::showMessageOver(NoInsertRightText(), MsgErrorIn, QString(), this);
        return;
    }
    // Cleared before the insert, so the notices it causes may rewrite the year box; the box is
    // emptied afterwards.
    m_yearTyped = false;
    m_table.insert();
    yearEdit->clear();
    editingControls(true, false);
    yearEdit->setFocus();
}

void FiscalYearsWindow::changeYear()
{
    if (!CanEdit) {
        MainWindow::showMessageOver(NoEditRightText(), MsgErrorIn, QString(), this);
        return;
    }
    if (!m_dm.sal.isOpen() || m_dm.sal.isEmpty())
        return;
    m_table.edit();
    // The lock box opens only with CanRight6, and newYear keeps it closed.
    editingControls(true, CanRight6);
    startDateEdit->setFocus();
}

// Returns false when the year was refused. The flag is cleared first, because the message takes
// the focus and editingFinished would otherwise apply the same text again.
bool FiscalYearsWindow::applyTypedYear()
{
    m_yearTyped = false;
    bool ok = false;
    const int year = yearEdit->text().trimmed().toInt(&ok);
    // Empty or unreadable text is passed on as year 0, leaving the decision to setYear.
    const Refusal r = m_table.setYear(ok ? year : 0);
    if (r) {
        refuse(r);
        return false;
    }
    m_mapper->refresh();
    return true;
}

void FiscalYearsWindow::saveYear()
{
    if (m_table.editing()) {
        // The year box is written into the row before the post.
        if (m_yearTyped && m_dm.sal.state() == fb::DatasetState::Insert && !applyTypedYear())
            return;
        // A refused save leaves the row in edit and the boxes open, so the user can correct it.
        const Refusal r = m_table.save();
        if (r) {
            refuse(r);
            return;
        }
    }
    editingControls(false, false);
    showCurrentYear();
}

void FiscalYearsWindow::cancelEdit()
{
    m_yearTyped = false;
    m_table.cancel();
    editingControls(false, false);
    m_mapper->refresh();
    showCurrentYear();
}

void FiscalYearsWindow::deleteYear()
{
    if (!CanDelete) {
        MainWindow::showMessageOver(NoDeleteRightText(), MsgErrorIn, QString(), this);
        return;
    }
    fb::Dataset &sal = m_dm.sal;
    if (!sal.isOpen() || sal.isEmpty() || sal.isNull(u"SAL"_s))
        return;
    const int year = int(sal.asInt(u"SAL"_s));
    LoginWindow *login = loginWindow();
    // The year in use comes from the login's box when that window exists, else from the session's
    // label; DeleteRefusal weighs it against the row's year.
    const QString selected = login ? login->ComboYear->currentText() : Session().Label_Year;
    if (const Refusal r = DeleteRefusal(m_dm.DB, year, selected)) {
        refuse(r);
        return;
    }
    // Any answer other than MsgYes keeps the row.
    if (MainWindow::showMessageOver(DeleteQuestion(year), MsgWarningAsk, QString(), this) != MsgYes)
        return;
    sal.remove();
}

void FiscalYearsWindow::selectYear()
{
    fb::Dataset &sal = m_dm.sal;
    // With an unfinished edit or no usable row nothing is selected; the window just closes, and
    // hideEvent cancels the edit.
    if (m_table.editing() || !sal.isOpen() || sal.isEmpty() || sal.isNull(u"SAL"_s)) {
        accept();
        return;
    }
    const int year = int(sal.asInt(u"SAL"_s));
    const QString y = QString::number(year);
    // When SelectYear returns false the login, panel and title keep the old year, yet the window
    // still closes.
    if (SelectYear(m_dm, year)) {
        LoginWindow *login = loginWindow();
        if (login) {
            // A year created here may be absent from the login's list, and setCurrentText on a
            // list without free typing can pick only an existing entry.
            if (login->ComboYear->findText(y) < 0)
                login->ComboYear->addItem(y);
            login->ComboYear->setCurrentText(y);
            login->controller().yearText = y;
        }
        if (s_Main)
            s_Main->setPanelText(5, u" سال "_s + y);
        const QString company = login ? login->ComboComp->currentText() : QString();
        if (s_Main)
            s_Main->setTitleCompany(company + u" "_s + y);
        else
            QApplication::setApplicationDisplayName(company + u" "_s + y);
    }
    accept();
}
