/*
 * Builds the three year-end forms on one shared frame and hands their input to the voucher classes
 * that do the issuing. On activation a window runs the shared start first, then fills in its date
 * and default description; the issue button resets the progress bar and calls the window's own
 * issueVoucher. The chosen date lives in the data module's working dates as well as in the picker,
 * and each window says through a member pointer which of those dates is its own. The closing and
 * temporary-closing windows share the same one.
 */
#include "vouchers/YearEndWindows.h"

#include "data/DataModule.h"
#include "data/FieldMapper.h"
#include "data/SessionIdentity.h"
#include "data/years/FiscalYearRules.h"
#include "data/voucher/VoucherRules.h"
#include "mainwindow/MainWindow.h"
#include "shell/PersianDateEdit.h"
#include "shell/ProgramFont.h"
#include "shell/ProgramValues.h"
#include "shell/Rights.h"
#include "shell/WindowFactories.h"
#include "vouchers/ClosingVoucher.h"
#include "vouchers/OpeningVoucher.h"
#include "vouchers/TemporaryClosingVoucher.h"
#include "vouchers/VoucherWindow.h"
#include "vouchers/YearEndChecks.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// The end date of the login year in the fiscal-year table (0 when none).
int loginYearEnd()
{
    return DM ? yearend::yearDates(*DM, Session().year()).end : 0;
}

// Closes a child window as the user does: its frame goes with it.
void closeWindow(QWidget *w)
{
    // Inside the MDI area the form's parent is its subwindow frame; closing only the form would
    // leave an empty frame behind.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->close();
    else
        w->close();
}

} // namespace

// ---- shared frame -----------------------------------------------------------

YearEndWindow::YearEndWindow(const QString &name, const QString &caption, int helpContext,
                             int WorkingDates::*dateField, QWidget *parent)
    : ChildForm(name, caption, helpContext, parent), m_dateField(dateField)
{
    setLayoutDirection(Qt::RightToLeft);
    setFont(ProgramFont::font());

    dateEdit = new PersianDateEdit(this);
    dateEdit->setObjectName(u"dp1"_s);
    descriptionEdit = new QLineEdit(this);
    descriptionEdit->setObjectName(u"MaskShrh"_s);
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(u"PB1"_s);
    progressBar->setValue(0);
    issueButton = button(this, "BitBtn1", u"صدور سند"_s);
    exitButton = button(this, "BitBtn2", u"خروج"_s);

    // A panel of a dialog's width at the window's start, whatever the window's size.
    auto *panel = new QWidget(this);
    panel->setFixedWidth(560);
    // Kept as a member so that derived constructors can add their own rows through form().
    m_form = new QFormLayout;
    m_form->addRow(u"تاريخ سند"_s, dateEdit);
    m_form->addRow(u"شرح اقلام سند"_s, descriptionEdit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(issueButton);
    buttons->addWidget(exitButton);
    auto *column = new QVBoxLayout(panel);
    column->addLayout(m_form);
    column->addWidget(progressBar);
    column->addLayout(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(panel, 0, Qt::AlignLeading | Qt::AlignTop);
    outer->addStretch();

    // A date picked by the user is written straight to the bound working date, then announced
    // through notify(). Having the window as context object ends the connection with the window.
    connect(dateEdit, &PersianDateEdit::dateChanged, this, [this](qint64 date) {
        if (!DM)
            return;
        DM->TD.*m_dateField = int(date);
        DM->TD.notify();
    });
    // The data module is tested here because the issueVoucher overrides dereference DM without a
    // test; a direct caller must make sure of it too.
    connect(issueButton, &QPushButton::clicked, this, [this] {
        progressBar->setValue(0);
        if (DM)
            issueVoucher();
    });
    connect(exitButton, &QPushButton::clicked, this, [this] { closeWindow(this); });
}

// Overrides of activated() must call this first and stop on false, since what they do next uses
// DM.
bool YearEndWindow::startActivation()
{
    ChildForm::activated();
    // The window writes a voucher whatever the user's rights on the voucher
    // window: reaching it through its menu item is the right to issue.
    RightsFlags f = CurrentRights();
    // Works on a copy of the current flags, so rights other than these three keep their values
    // when the copy is set back.
    f.CanEdit = f.CanInsert = f.CanDelete = true;
    SetCurrentRights(f);
    progressBar->setValue(0);
    if (!DM)
        return false;
    // The description goes into every row of the voucher: it takes the row description's length.
    FieldMapper::limitToField(descriptionEdit, DM->sanad_d, u"SHRH"_s);
    return true;
}

// Needs a data module. The working date is written and announced here, so the picker's signal is
// blocked: otherwise its handler would write the same date and notify a second time.
void YearEndWindow::setDate(int date)
{
    DM->TD.*m_dateField = date;
    DM->TD.notify();
    const QSignalBlocker quiet(dateEdit);
    dateEdit->setDate(date);
}

// The returned function holds a plain pointer to the window and must not outlive it; the
// issueVoucher methods keep it only in a local voucher object.
std::function<void(int, int)> YearEndWindow::progress()
{
    return [this](int done, int total) {
        // A maximum of 0 with a minimum of 0 would turn a QProgressBar into a busy indicator, so a
        // run without rows gets a maximum of 1.
        progressBar->setMaximum(std::max(total, 1));
        progressBar->setValue(done);
    };
}

// ---- temporary-closing voucher ---------------------------------------------

TemporaryClosingWindow::TemporaryClosingWindow(QWidget *parent)
    : YearEndWindow(u"H1382C"_s, u"سند بستن حسابهاي موقت در پايان دوره"_s, yearend::TemporaryClosingNode,
                    &WorkingDates::TDay, parent)
{
}

// Each activation sets the date and description afresh, replacing what was typed before. Without a
// row for the login year the date becomes 0.
void TemporaryClosingWindow::activated()
{
    if (!startActivation())
        return;
    setDate(loginYearEnd());
    descriptionEdit->setText(u"بستن حسابهاي موقت در پايان دوره"_s);
}

void TemporaryClosingWindow::issueVoucher()
{
    // An outcome other than Issued leaves the window open with its input, so the user can try
    // again.
    yearend::TemporaryClosingVoucher voucher(*DM);
    voucher.progress = progress();
    if (voucher.issue(int(dateEdit->date()), descriptionEdit->text()) != yearend::TemporaryClosingVoucher::Outcome::Issued)
        return;
    // The voucher window shows the pending voucher for review.
    if (s_Main) {
        // Opening comes before the lookup, because childWindow can only find the voucher window
        // once it exists; the cast gives null for a window of another type.
        s_Main->openVoucherWindow(nullptr);
        // The bookkeeper goes on with the balancing row.
        if (auto *vouchers = qobject_cast<VoucherWindow *>(s_Main->childWindow(u"H1C"_s)))
            vouchers->takeKeyboardInFirstEmptyRow();
    }
    // Kept as the last step, after the voucher window has taken over, so nothing here uses this
    // window once it is closed.
    closeWindow(this);
}

// ---- closing voucher ---------------------------------------------------------

ClosingVoucherWindow::ClosingVoucherWindow(QWidget *parent)
    : YearEndWindow(u"H1383C"_s, u"سند اختتاميه"_s, yearend::ClosingVoucherNode, &WorkingDates::TDay, parent)
{
    // The tick is set in the constructor rather than in activated(), so the user's choice survives
    // later activations while date and description are reset.
    perDetailAccountBox = new QCheckBox(this);
    perDetailAccountBox->setObjectName(u"CBPerson"_s);
    perDetailAccountBox->setChecked(true);
    form()->addRow(QString(), perDetailAccountBox);
}

void ClosingVoucherWindow::activated()
{
    if (!startActivation())
        return;
    const int end = loginYearEnd();
    // Falls back to the general working date when the fiscal year has no end date, so the picker
    // does not start at 0.
    setDate(end != 0 ? end : WorkingDate);
    descriptionEdit->setText(u"نقل به اختتاميه"_s);
    // The label names the detail account with the voucher rules' own word for it, which needs the
    // data module and is therefore set here and not in the constructor.
    perDetailAccountBox->setText(u"در صدور سند اختتاميه بستن حساب "_s + voucher::InstallVoucherRules(*DM).rows.bcodLabel()
                      + u" نيز منظور گردد"_s);
}

// The connection is made on showing because the constructor runs before the form can count on
// having its subwindow frame.
void ClosingVoucherWindow::showEvent(QShowEvent *e)
{
    YearEndWindow::showEvent(e);
    // The window lives while it is the active one.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // Show events can come repeatedly; the property records that the connection exists, so one
    // change of window does not run several handlers. It is set only once a subwindow and its area
    // were found, so an earlier show without them does not block a later one.
    if (!sub || !sub->mdiArea() || property("closesOnLeave").toBool())
        return;
    setProperty("closesOnLeave", true);
    // A null pointer means that no subwindow is active now; only a move to a different subwindow
    // closes this one.
    connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [sub](QMdiSubWindow *active) {
        if (active && active != sub)
            sub->close();
    });
}

void ClosingVoucherWindow::issueVoucher()
{
    // The outcome is not used: this method neither closes the window nor opens the voucher window
    // afterwards.
    yearend::ClosingVoucher voucher(*DM);
    voucher.progress = progress();
    voucher.issue(int(dateEdit->date()), descriptionEdit->text(), perDetailAccountBox->isChecked());
}

// ---- opening voucher ---------------------------------------------------------

OpeningVoucherWindow::OpeningVoucherWindow(QWidget *parent)
    : YearEndWindow(u"H1381C"_s, u"سند افتتاحيه"_s, yearend::OpeningVoucherNode, &WorkingDates::SDay, parent)
{
    // The box must be editable before lineEdit() is called, which returns null otherwise. NoInsert
    // keeps a typed year from being added to the list.
    carriedYearChoice = new QComboBox(this);
    carriedYearChoice->setObjectName(u"ComboYear"_s);
    carriedYearChoice->setEditable(true);
    carriedYearChoice->setInsertPolicy(QComboBox::NoInsert);
    carriedYearChoice->lineEdit()->setPlaceholderText(u"< سال >"_s);
    // Row 1 places the choice between the date and the description, which the shared frame added
    // as rows 0 and 1.
    form()->insertRow(1, u"نقل تراز افتتاحيه از سال "_s, carriedYearChoice);
}

void OpeningVoucherWindow::activated()
{
    if (!startActivation())
        return;
    setDate(WorkingDate);
    descriptionEdit->setText(u"نقل از افتتاحيه"_s);
    // Cleared before filling, or each activation would add the years once more.
    carriedYearChoice->clear();
    for (const int year : FiscalYears::AllYears(DM->DB))
        carriedYearChoice->addItem(QString::number(year));
    // With a login year of 1403 the text looked for is 1402. When it is not listed, the edit text
    // is emptied, because filling an empty combo box selects its first entry; the placeholder
    // shows instead of a year nobody chose.
    const int previous = carriedYearChoice->findText(QString::number(Session().year() - 1));
    if (previous >= 0)
        carriedYearChoice->setCurrentIndex(previous);
    else
        carriedYearChoice->setEditText(QString());
}

void OpeningVoucherWindow::issueVoucher()
{
    // The year goes over as text, exactly as picked or typed, so it can be empty or absent from
    // the list. The voucher window opens only after a save; this window stays open in either case.
    yearend::OpeningVoucher voucher(*DM);
    voucher.progress = progress();
    if (voucher.issue(int(dateEdit->date()), carriedYearChoice->currentText(), descriptionEdit->text())
            == yearend::OpeningVoucher::Outcome::Saved
        && s_Main)
        s_Main->openVoucherWindow(nullptr);
}

// ---- registration -------------------------------------------------------------

void RegisterYearEndWindows()
{
    // The names must match those the constructors pass to ChildForm. DM is tested when a window is
    // asked for, not at registration, so registering without a data module is possible and the
    // factory then gives null.
    WindowFactories::add(u"H1381C"_s, [](QWidget *parent) -> QObject * {
        return DM ? new OpeningVoucherWindow(parent) : nullptr;
    });
    WindowFactories::add(u"H1382C"_s, [](QWidget *parent) -> QObject * {
        return DM ? new TemporaryClosingWindow(parent) : nullptr;
    });
    WindowFactories::add(u"H1383C"_s, [](QWidget *parent) -> QObject * {
        return DM ? new ClosingVoucherWindow(parent) : nullptr;
    });
}
