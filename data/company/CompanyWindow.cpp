/*
 * Shows the company row, its account levels and the backup choice in one dialog and saves them
 * together. A field mapper ties the widgets to the columns of the company table, and a change by
 * the user passes through startEdit, which checks the right and puts the row into edit. The backup
 * choice is not part of the row, so showCompanySettings loads it and save writes it separately.
 * Posting the row sets off the handlers of CompanyRules, and an observer on the table keeps the
 * three navigator buttons in step with its state.
 */
#include "data/company/CompanyWindow.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/company/CompanyMaintenance.h"
#include "data/company/CompanyRules.h"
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
#include "shell/ProgramFont.h"
#include "shell/Rights.h"
#include "shell/SilentAbort.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The automatic-save minutes: the arrows stay within 0..30, typing takes any
// whole number.
class MinuteSpin : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    // Asked before an arrow step; false leaves the value as it is. The window sets it to
    // startEdit, so the arrows cannot change a row that may not be edited.
    std::function<bool()> beforeStep;
    void stepBy(int steps) override
    {
        if (beforeStep && !beforeStep())
            return;
        const int v = value();
        // From 29 one step up gives 30, and a further step stays at 30. A typed 45 stays at 45 on
        // the way up, but one step down starts from 30 and gives 29. From 0 a step down stays at
        // 0.
        setValue(steps > 0 ? std::min(std::max(v, 0) + steps, std::max(v, 30)) : std::max(std::min(v, 30) + steps, 0));
    }
};

// The level grid: the code is read-only, the activity a choice of two.
class LevelModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QIdentityProxyModel::flags(index);
        return index.column() == 0 ? f & ~Qt::ItemIsEditable : f;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Display and edit texts are trimmed, so padding in the stored value neither shows in the
        // grid nor gets into the editor. Other roles pass unchanged.
        const QVariant v = QIdentityProxyModel::data(index, role);
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(v.toString().trimmed()) : v;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole) {
            // The order follows the columns the constructor sets on the source model: CODE, LABEL,
            // ATTR. A section beyond these gets an empty caption.
            static const QStringList captions = {u"كد"_s, u"عنوان سطح"_s, u"وضعيت"_s};
            return captions.value(section);
        }
        return QIdentityProxyModel::headerData(section, o, role);
    }
};

// The editor for the status column. It offers the two texts that are stored in the table, so the
// user cannot type a third.
class ActivityDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *c = new QComboBox(parent);
        c->addItems({u"فعال"_s, u"غيرفعال"_s});
        return c;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The box is not editable, so the text selects the entry that equals it. A stored text
        // that equals neither entry leaves the first one selected.
        static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString().trimmed());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }
};

// A column and its caption. The column name serves both for the binding and for the object name of
// the widget.
struct FieldDef {
    const char *field;
    QString caption;
};

} // namespace

// Builds the pages and binds the fields first, and connects the commands afterwards, because the
// popup collects the widgets that exist by then. The data module is kept by reference and must
// outlive the window, whose destructor still uses it.
CompanyWindow::CompanyWindow(DataModule &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(u"COMPANYC"_s);
    setWindowTitle(u" مشخصات شركت و پارامترهاي تنظيم سيستم"_s);
    setLayoutDirection(Qt::RightToLeft);
    SetHelpContext(this, 1132);
    setFont(ProgramFont::font());
    m_mapper = new FieldMapper(dm.comp, this);

    pages = new QTabWidget(this);
    pages->setObjectName(u"PageControl1"_s);

    // ---- the particulars
    auto *companyPage = new QWidget;
    SetHelpContext(companyPage, 2016);
    auto *grid = new QGridLayout(companyPage);
    const FieldDef particulars[] = {
        {"F_NAM1", u"نام شركت (خط 1)"_s},      {"F_NAM2", u"نام شركت (خط 2)"_s},
        {"FTYPE", u"زمينة كاري"_s},            {"F_ECOCODE", u"كد اقتصادي"_s},
        {"F_TEL", u"تلفن دفتر مركزي"_s},       {"F_SABT", u"شماره ثبت"_s},
        {"FAXNO", u"شماره نمابر"_s},           {"SSH1", u"کد پستي"_s},
        {"F_FAC_TEL", u"تلفن كارخانه"_s},      {"F_OSTAN", u"استان"_s},
        {"F_SHAHR", u"شهرستان"_s},             {"EMAIL", u"پست الکترونيک"_s},
        {"URL", u"سايت اينترنتي"_s},
    };
    // The fields fill two pairs of label and box per row. The 13 fields take rows 0 to 6, the last
    // one half filled, so the addresses below start in row 7, the backup group stands in row 10
    // and the stretch in row 11.
    int row = 0, col = 0;
    for (const FieldDef &f : particulars) {
        auto *edit = new QLineEdit(companyPage);
        edit->setObjectName(u"DBEdit_"_s + QLatin1String(f.field));
        // These two hold Latin text, which would be hard to read and edit in the right-to-left
        // order of the window.
        if (QLatin1String(f.field) == QLatin1String("EMAIL") || QLatin1String(f.field) == QLatin1String("URL"))
            edit->setLayoutDirection(Qt::LeftToRight);
        grid->addWidget(new QLabel(f.caption, companyPage), row, col * 2);
        grid->addWidget(edit, row, col * 2 + 1);
        if (QLatin1String(f.field) == QLatin1String("SSH1")) {
            // The column's default is a placeholder text, not a postal code:
            // a company that never had one shows an empty box.
            m_mapper->bind(edit, u"SSH1"_s, [](const QVariant &v) {
                // The placeholder may be written with the Arabic or with the Persian forms of the
                // letters kaf and yeh, so both spellings are compared.
                const QString text = v.toString().trimmed();
                return text == u"مركزهزينه"_s || text == u"مرکزهزینه"_s ? QString() : text;
            });
            edit->setLayoutDirection(Qt::LeftToRight);
        } else {
            m_mapper->bind(edit, QLatin1String(f.field));
        }
        if (++col == 2) {
            col = 0;
            ++row;
        }
    }
    if (col)
        ++row;
    for (const FieldDef &f : {FieldDef{"F_ADDRESS", u"نشاني دفترمركزي"_s}, FieldDef{"F_FACADDR", u"نشاني كارخانه"_s},
                              FieldDef{"F_SALADDR", u"نشاني دفتر فروش"_s}}) {
        auto *edit = new QLineEdit(companyPage);
        edit->setObjectName(u"DBEdit_"_s + QLatin1String(f.field));
        grid->addWidget(new QLabel(f.caption, companyPage), row, 0);
        grid->addWidget(edit, row++, 1, 1, 3);
        m_mapper->bind(edit, QLatin1String(f.field));
    }
    auto *backup = new QGroupBox(companyPage);
    auto *bl = new QHBoxLayout(backup);
    backupOnExitBox = new QCheckBox(u"هنگام  خروج از برنامه پشتيبان اطلاعاتي در مسير "_s, backup);
    backupOnExitBox->setObjectName(u"CB_BackUp"_s);
    DriveBox = new QLineEdit(backup);
    DriveBox->setObjectName(u"DriveBox"_s);
    DriveBox->setLayoutDirection(Qt::LeftToRight);
    DriveBox->setMaxLength(100); // APPVALS.VALS
    DriveBrowse = new QToolButton(backup);
    DriveBrowse->setText(u"..."_s);
    bl->addWidget(backupOnExitBox);
    bl->addWidget(DriveBox, 1);
    bl->addWidget(DriveBrowse);
    bl->addWidget(new QLabel(u"تهيه شود"_s, backup));
    grid->addWidget(backup, row++, 0, 1, 4);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    pages->addTab(companyPage, u"مشخصات شركت"_s);

    // ---- accounting
    auto *accountingPage = new QWidget;
    SetHelpContext(accountingPage, 2017);
    auto *accountingColumn = new QVBoxLayout(accountingPage);
    auto *levels = new fb::DatasetModel(dm.AccLevel, this);
    levels->setColumns({u"CODE"_s, u"LABEL"_s, u"ATTR"_s});
    auto *levelProxy = new LevelModel(this);
    levelProxy->setSourceModel(levels);
    levelsGrid = new QTableView(accountingPage);
    levelsGrid->setObjectName(u"DBGridEh1"_s);
    levelsGrid->setModel(levelProxy);
    // Column 2 is ATTR. The view does not take ownership of a delegate, so the grid is given as
    // its parent to have it deleted with the grid.
    levelsGrid->setItemDelegateForColumn(2, new ActivityDelegate(levelsGrid));
    levelsGrid->verticalHeader()->hide();
    // The level's title takes the free width; code and status are short. The
    // columns come when the table opens (none before a company is open).
    const auto stretchTitle = [this] {
        // Section 1 has to exist before its resize mode can be set, so an empty header is left
        // alone and the signals below bring the call again.
        if (levelsGrid->horizontalHeader()->count() > 1)
            levelsGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    };
    stretchTitle();
    // A reset or newly inserted columns give the header new sections, which do not have the
    // stretch mode yet.
    connect(levelProxy, &QAbstractItemModel::modelReset, this, stretchTitle);
    connect(levelProxy, &QAbstractItemModel::columnsInserted, this, stretchTitle);
    levelsGrid->setMaximumHeight(levelsGrid->fontMetrics().height() * 5 + 16);
    // Lets eventFilter notice when the grid loses the focus.
    levelsGrid->installEventFilter(this);
    accountingColumn->addWidget(levelsGrid);
    // Each switch is bound to its own column of the company row. ARZ takes effect right after the
    // save, when compAfterPost in CompanyRules compares it with "Y".
    const FieldDef switches[] = {
        {"ARZ", u"روال حسابداري ارزي در برنامه فعال باشد"_s},
        {"NOSANADDARJ", u"در زمان درج سند حسابداري در محدوده اسناد در مرحله تنظيم پيام هشدار داده نشود"_s},
        {"SATF", u"درج گروه سند در شماره عطف سند حسابداري"_s},
        {"NODARJTAEED", u"امکان درج سند حسابداري در محدوده اسناد تائيد شده وجود نداشته باشد"_s},
        {"UNBALANCEDDOCUMENTS", u"امکان ثبت اسناد حسابداري بصورت موقت (غير تراز) وجود داشته باشد"_s},
        {"TFSLHASNAME", u"درج نام تفصيلي در نام حساب در زمان چاپ سند حسابداری"_s},
        {"RPTSHRH", u"کنترل شرح تکراري حسابها"_s},
        {"JULIANDATE", u"امکان درج تاريخ ميلادي در اسناد حسابداري"_s},
        {"CNTRLPG", u"کنترل کد پيگيري تکراري در سرفصل اسناد حسابداری"_s},
    };
    for (const FieldDef &f : switches) {
        auto *box = new QCheckBox(f.caption, accountingPage);
        box->setObjectName(u"DBCheckBox_"_s + QLatin1String(f.field));
        accountingColumn->addWidget(box);
        m_mapper->bind(box, QLatin1String(f.field));
    }
    auto *minutes = new QHBoxLayout;
    auto *spin = new MinuteSpin(accountingPage);
    MinuteBox = spin;
    MinuteBox->setObjectName(u"DBEdit_SNDSAVEMINUTE"_s);
    // This range limits typed values; the arrows are held to the narrower one by MinuteSpin.
    MinuteBox->setRange(0, 32767);
    MinuteBox->setMinimumWidth(MinuteBox->fontMetrics().horizontalAdvance(u"000"_s) + 50);
    // The arrows change the value from within the widget, so the row has to be in edit before the
    // step and not after it.
    spin->beforeStep = [this] { return startEdit(); };
    minutes->addWidget(new QLabel(u"ذخيره خودکار رديفهاي سند حسابداري در حال ثبت / ويرايش  در هر "_s, accountingPage));
    minutes->addWidget(MinuteBox);
    minutes->addWidget(new QLabel(u"دقيقه"_s, accountingPage));
    minutes->addStretch(1);
    accountingColumn->addLayout(minutes);
    accountingColumn->addStretch(1);
    m_mapper->bind(MinuteBox, u"SNDSAVEMINUTE"_s);
    pages->addTab(accountingPage, u"حسابداري"_s);

    // ---- navigator: edit, post, cancel
    NavEdit = new QPushButton(u"ويرايش"_s, this);
    NavEdit->setObjectName(u"NavEdit"_s);
    NavEdit->setToolTip(u"ويرايش"_s);
    NavPost = new QPushButton(u"ثبت"_s, this);
    NavPost->setObjectName(u"NavPost"_s);
    NavPost->setToolTip(u"ثبت"_s);
    NavCancel = new QPushButton(u"انصراف"_s, this);
    NavCancel->setObjectName(u"NavCancel"_s);
    NavCancel->setToolTip(u"انصراف"_s);
    // In a dialog, Enter in a text box presses an auto-default button. Switched off, Enter in a
    // field does not start, save or cancel an edit.
    for (QPushButton *b : {NavEdit, NavPost, NavCancel})
        b->setAutoDefault(false);
    // Kept hidden and outside the layout. A click sent to it runs the same maintenance as
    // sortDatabase.
    maintenanceButton = new QPushButton(u"مرتب سازي"_s, this);
    maintenanceButton->setObjectName(u"Button1"_s);
    maintenanceButton->hide();
    auto *nav = new QHBoxLayout;
    nav->addWidget(NavEdit);
    nav->addWidget(NavPost);
    nav->addWidget(NavCancel);
    nav->addStretch(1);
    auto *v = new QVBoxLayout(this);
    v->addWidget(pages, 1);
    v->addLayout(nav);

    // The window's popup: save (as the navigator's post) and cancel, over
    // every field of the window.
    popupMenu = new QMenu(this);
    popupMenu->setObjectName(u"popupMenu"_s);
    auto *post = new QAction(u"ثبت اطلاعات"_s, this);
    post->setObjectName(u"postItem"_s);
    post->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    auto *cancel = new QAction(u"انصراف"_s, this);
    cancel->setObjectName(u"cancelItem"_s);
    cancel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    for (QAction *a : {post, cancel}) {
        a->setShortcutVisibleInContextMenu(true);
        // Adding the action to the window as well makes its shortcut work while the popup is
        // closed.
        addAction(a);
        popupMenu->addAction(a);
    }
    // Collected after both pages are built; a field created later would not get the popup.
    QList<QWidget *> fields{this, levelsGrid};
    for (QWidget *w : findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QCheckBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
            if (!qobject_cast<QAbstractSpinBox *>(w->parentWidget())) // a spin box's own text box
                fields.append(w);
    FieldKeysMenu::showOver(popupMenu, fields);

    // Wraps a method of the window so that buttons and shortcuts run it through RunWindowCommand
    // alike. The inner lambda copies the method pointer and so stays valid after the constructor
    // ends.
    auto guard = [this](void (CompanyWindow::*f)()) { return [this, f] { RunWindowCommand([&] { (this->*f)(); }); }; };
    connect(NavEdit, &QPushButton::clicked, this, guard(&CompanyWindow::edit));
    connect(NavPost, &QPushButton::clicked, this, guard(&CompanyWindow::save));
    connect(NavCancel, &QPushButton::clicked, this, guard(&CompanyWindow::cancelEdit));
    connect(post, &QAction::triggered, this, guard(&CompanyWindow::save));
    connect(cancel, &QAction::triggered, this, guard(&CompanyWindow::cancelEdit));
    connect(maintenanceButton, &QPushButton::clicked, this, [this] { runMaintenance(true); });
    // clicked comes from the user alone. The setChecked in showCompanySettings does not raise it,
    // so loading the values does not start an edit; textEdited of the path box below is chosen for
    // the same reason.
    connect(backupOnExitBox, &QCheckBox::clicked, this, &CompanyWindow::backupOnExitChanged);
    connect(DriveBox, &QLineEdit::textEdited, this, [this] { startEdit(); });
    FormKeys::pathBox(DriveBox, DriveBrowse);
    connect(DriveBrowse, &QToolButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(this, QString(), DriveBox->text());
        // setText does not raise textEdited, so the edit is started here explicitly. It comes
        // first, so that a refused edit leaves the old folder in the box.
        if (!dir.isEmpty() && startEdit())
            DriveBox->setText(dir);
    });

    // Entering edit without the edit right is refused.
    m_mapper->mayEdit = [this] { return startEdit(); };
    // The callback holds the window's pointer, so the handle is kept for the destructor to remove
    // it.
    m_observer = dm.comp.addObserver([this](const fb::DatasetChange &) { updateNavigator(); });
    resize(sizeHint().expandedTo(QSize(720, 480)));
    FormKeys::use(this);
}

// Answers whether the row may be changed now and puts it into edit if needed. It can be called on
// every keystroke, since a row already being edited returns at once.
bool CompanyWindow::startEdit()
{
    fb::Dataset &comp = m_dm.comp;
    if (comp.state() == fb::DatasetState::Edit || comp.state() == fb::DatasetState::Insert)
        return true;
    if (!comp.isOpen() || comp.isEmpty())
        return false;
    if (!CanEdit) {
        MainWindow::showMessageOver(u"مجوز ويرايش توسط مدير سيستم داده نشده است"_s, MsgErrorIn, QString(), this);
        // The widget may already show what the user typed, so the mapped fields are read from the
        // row again.
        m_mapper->refresh();
        return false;
    }
    comp.edit();
    updateNavigator();
    return true;
}

void CompanyWindow::updateNavigator()
{
    const fb::Dataset &comp = m_dm.comp;
    const bool editing = comp.state() == fb::DatasetState::Edit || comp.state() == fb::DatasetState::Insert;
    NavEdit->setEnabled(comp.isOpen() && !comp.isEmpty() && !editing);
    NavPost->setEnabled(editing);
    NavCancel->setEnabled(editing);
}

void CompanyWindow::openOnFirstPage()
{
    // The same number as the window's help context.
    AccessValues(1132);
    pages->setCurrentIndex(0);
}

void CompanyWindow::showCompanySettings()
{
    fb::Dataset &comp = m_dm.comp;
    // The table may still be closed after this attempt, which is why the next step tests it again.
    if (!comp.isOpen())
        m_dm.openOrRepairTable(comp);
    if (comp.isOpen() && !comp.isEmpty())
        comp.first();
    m_mapper->refresh();
    // The choice lives in the settings file and in a value of the user, so the mapper's refresh
    // does not bring it.
    const CompanyRules::BackupChoice choice = CompanyRules::ReadBackupChoice(Session().userCode());
    backupOnExitBox->setChecked(choice.onExit);
    DriveBox->setText(choice.place);
    DriveBox->setEnabled(backupOnExitBox->isChecked());
    DriveBrowse->setEnabled(backupOnExitBox->isChecked());
    updateNavigator();
    // Moving to the first row would post a level row being edited, as eventFilter does on purpose,
    // so it is done in browse state only.
    if (m_dm.AccLevel.isOpen() && m_dm.AccLevel.state() == fb::DatasetState::Browse)
        m_dm.AccLevel.first();
}

// Runs on each showing, so the window starts on the first page with freshly read values even when
// the object is used again.
void CompanyWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    openOnFirstPage();
    showCompanySettings();
}

void CompanyWindow::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // Each tab is half the page wide.
    const int w = qMax(60, (pages->width() - 4) / 2);
    // The width is fixed text in the style sheet and has to be written again after each resize.
    // With pages 724 wide, w is 360 and a tab gets 348; in a very narrow window w stays at 60 and
    // a tab gets 48.
    pages->tabBar()->setStyleSheet(u"QTabBar::tab { width: %1px; }"_s.arg(w - 12));
}

void CompanyWindow::backupOnExitChanged()
{
    DriveBox->setEnabled(backupOnExitBox->isChecked());
    DriveBrowse->setEnabled(backupOnExitBox->isChecked());
    // The check box has no column behind it, yet save does nothing unless the row is in edit.
    // Without this call a changed backup choice alone could not be saved.
    startEdit();
}

void CompanyWindow::edit() { startEdit(); }

void CompanyWindow::cancelEdit()
{
    fb::Dataset &comp = m_dm.comp;
    if (comp.state() == fb::DatasetState::Edit || comp.state() == fb::DatasetState::Insert)
        comp.cancel();
    // Cancelling the row does not bring back the backup switch and folder, so the whole window is
    // loaded again.
    showCompanySettings();
}

void CompanyWindow::save()
{
    fb::Dataset &comp = m_dm.comp;
    // The shortcut reaches this method even while the post button is disabled, so the state is
    // tested here too.
    if (comp.state() != fb::DatasetState::Edit && comp.state() != fb::DatasetState::Insert)
        return;
    // An open cell editor of the level grid hands its value over when it
    // loses the focus; the level row is saved with the company (compBeforePost).
    if (levelsGrid->hasFocus() || levelsGrid->isAncestorOf(QApplication::focusWidget()))
        NavPost->setFocus();
    // 1., 2. The backup on exit.
    CompanyRules::BackupChoice choice;
    choice.onExit = backupOnExitBox->isChecked();
    choice.place = DriveBox->text().trimmed();
    CompanyRules::WriteBackupChoice(Session().userCode(), choice);
    // 3. The caption of the company in the list of databases and the status bar.
    const QString name = comp.asString(u"F_NAM1"_s).trimmed();
    // Needs the main window and the living login window. The status bar panel follows only when an
    // entry for the current database was found.
    if (s_Main)
        if (auto *login = qobject_cast<LoginWindow *>(s_Main->longLived(u"SlogC"_s)))
            if (!CompanyRules::ShowNameInList(login->controller().registry(), Session().Label_Alias, name).isEmpty())
                s_Main->setPanelText(6, u" "_s + name);
    // 4. The company row (its save events run).
    comp.post();
    // 5.
    MainWindow::showMessageOver(CompanyRules::SavedCautionText(), MsgCaution, QString(), this);
    updateNavigator();
}

void CompanyWindow::sortDatabase() { runMaintenance(true); }

void CompanyWindow::runMaintenance(bool fromButton)
{
    // The script path and the lock function stay empty, so Run takes the company schema script and
    // the data module's own voucher locks.
    CompanyMaintenance::Options o;
    o.fromButton = fromButton;
    CompanyMaintenance::Run(m_dm, o);
}

// The table belongs to the data module and lives on. Without the removal its next change would
// call updateNavigator on a destroyed window.
CompanyWindow::~CompanyWindow() { m_dm.comp.removeObserver(m_observer); }

bool CompanyWindow::eventFilter(QObject *o, QEvent *e)
{
    // Leaving the level grid saves an edited level row (DBGridEh1Exit).
    if (o == levelsGrid && e->type() == QEvent::FocusOut && m_dm.AccLevel.isOpen()) {
        // Moving to the first row posts the edited one. Both exceptions are caught here, because
        // an exception must not pass through Qt's event handling.
        try {
            m_dm.AccLevel.first();
        } catch (const SilentAbort &) {
        } catch (const fb::DbError &) {
        }
    }
    // The event is not consumed, so the grid still handles its own loss of focus.
    return QDialog::eventFilter(o, e);
}
