#include "shell/FormKeys.h"
#include "shell/BoxHint.h"
#include "shell/ColumnText.h"
#include "shell/Digits.h"
#include "shell/HelpContext.h"
#include "shell/PopupPlacement.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeView>

namespace FormKeys {

static const char *kUses = "pelFormKeys";
static const char *kEnterPressesDefault = "enterPressesDefault";
static const char *kPathBrowse = "pathBrowseButton";
static const char *kMainButton = "formMainButton";
static std::function<void(int)> g_help;

void setHelpHandler(std::function<void(int)> handler) { g_help = std::move(handler); }

void installFilter()
{
    static QPointer<Filter> filter;
    if (!qApp)
        return;
    if (!filter)
        filter = new Filter(qApp);
    // The window area takes Ctrl+Tab for itself from a filter it puts on the
    // application when it is shown; the filter put last sees a key first, so
    // the forms' keys are put in front again whenever a form is made.
    qApp->removeEventFilter(filter);
    qApp->installEventFilter(filter);
}

void use(QWidget *form)
{
    installFilter();
    form->setProperty(kUses, true);
}

bool uses(const QWidget *form) { return form && form->property(kUses).toBool(); }

void enterPressesDefault(QWidget *field) { field->setProperty(kEnterPressesDefault, true); }

void mainButton(QWidget *form, QAbstractButton *button)
{
    form->setProperty(kMainButton, QVariant::fromValue(static_cast<QObject *>(button)));
}

static QAbstractButton *mainButtonOf(const QWidget *form)
{
    if (auto *b = qobject_cast<QAbstractButton *>(form->property(kMainButton).value<QObject *>()))
        return b;
    return form->findChild<QAbstractButton *>(QStringLiteral("BitBtn1"));
}

void pathBox(QWidget *box, QAbstractButton *browse)
{
    box->setProperty(kPathBrowse, QVariant::fromValue(static_cast<QObject *>(browse)));
}

static QAbstractButton *browseButtonOf(const QWidget *box)
{
    return qobject_cast<QAbstractButton *>(box->property(kPathBrowse).value<QObject *>());
}

static bool focusable(QWidget *w, QWidget *form)
{
    return w->isVisibleTo(form) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
           && form->isAncestorOf(w) && !w->focusProxy();
}

// The item view whose cell editor `w` is, if it is one (the editor lives on
// the view's viewport).
static QAbstractItemView *viewOfCellEditor(QWidget *w)
{
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *view = qobject_cast<QAbstractItemView *>(p))
            return view->viewport()->isAncestorOf(w) ? view : nullptr;
    return nullptr;
}

// The field of `form` that has the focus (a child window inside the main
// window's workspace is not a window of its own). A grid's open cell editor
// is part of the grid: the grid is the field.
static QWidget *focusedField(QWidget *form)
{
    QWidget *f = QApplication::focusWidget();
    if (!(f && (f == form || form->isAncestorOf(f))))
        f = form->focusWidget();
    if (QAbstractItemView *view = viewOfCellEditor(f))
        return view;
    return f;
}

void closeForm(QWidget *form)
{
    if (!form)
        return;
    // A child window closes with its frame (the frame asks the window first).
    if (auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        frame->close();
    else
        form->close();
}

void closeFormLater(QWidget *form)
{
    QMetaObject::invokeMethod(form, [f = QPointer<QWidget>(form)] { closeForm(f); }, Qt::QueuedConnection);
}

void focusNext(QWidget *form, bool forward)
{
    QWidget *start = focusedField(form);
    if (!start)
        start = form;
    QWidget *w = start;
    do {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (focusable(w, form)) {
            // Moved by the keyboard: the style shows where the focus is (on
            // buttons and check boxes too), as after Tab.
            form->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            if (auto *le = qobject_cast<QLineEdit *>(w))
                le->selectAll();
            return;
        }
    } while (w && w != start);
}

static bool isNumericField(QWidget *w)
{
    if (w->property("numericField").toBool())
        return true;
    if (qobject_cast<QSpinBox *>(w) || qobject_cast<QDoubleSpinBox *>(w))
        return true;
    if (auto *le = qobject_cast<QLineEdit *>(w)) {
        const QValidator *v = le->validator();
        return qobject_cast<const QIntValidator *>(v) || qobject_cast<const QDoubleValidator *>(v);
    }
    if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
        // A grid whose window types the zeros by its own column rules.
        if (view->property("keypadZerosByWindow").toBool())
            return false;
        const QVariant v = view->currentIndex().data(Qt::EditRole);
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
        case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Short:
            return true;
        default:
            return false;
        }
    }
    return false;
}

static void typeZeros(QWidget *w, int count)
{
    for (int i = 0; i < count; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, QStringLiteral("0"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_0, Qt::NoModifier, QStringLiteral("0"));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

static void openPicker(QWidget *w)
{
    const QMetaObject *mo = w->metaObject();
    if (mo->indexOfMethod("openPicker()") >= 0) {
        QMetaObject::invokeMethod(w, "openPicker");
        return;
    }
    const QPointF c(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, c, w->mapToGlobal(c), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
}

// The menu key and Shift+F10 open the field's popup menu as a right click
// would: a grid's at its current cell, any other field's at its middle.
static void openContextMenu(QWidget *w)
{
    QPoint at(w->width() / 2, w->height() / 2);
    if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
        // A scroll area reports its popup's place in its viewport.
        const QRect cell = view->visualRect(view->currentIndex());
        at = cell.isValid() ? cell.center() : QPoint(0, 0);
        QContextMenuEvent e(QContextMenuEvent::Keyboard, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(w, &e);
        // The popup lies next to the cell, never pushed far from it by its height.
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()); menu && cell.isValid())
            popupplacement::moveBesideCell(menu, QRect(view->viewport()->mapToGlobal(cell.topLeft()), cell.size()));
        return;
    }
    QContextMenuEvent e(QContextMenuEvent::Keyboard, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &e);
}

// Keys an open cell editor leaves to its grid: the rules' keys and the keys
// that move between cells (typing, Left, Right, Home, End, Backspace and
// Delete edit the cell).
static bool isGridKey(const QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape: case Qt::Key_F1: case Qt::Key_F9: case Qt::Key_Return: case Qt::Key_Enter:
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    case Qt::Key_Slash: case Qt::Key_Asterisk:
        return e->modifiers() & Qt::KeypadModifier;
    default:
        return false;
    }
}

static bool isCheckList(QWidget *w)
{
    if (auto *lw = qobject_cast<QListWidget *>(w))
        return lw->count() > 0 && (lw->item(0)->flags() & Qt::ItemIsUserCheckable);
    return w->property("checkList").toBool();
}

// The pages the keyboard is in: the nearest page control around the focused
// field with more than one page shown, else the form's outermost one.
static QTabWidget *pagesAround(QWidget *form, QWidget *field)
{
    auto shownPages = [](const QTabWidget *t) {
        int n = 0;
        for (int i = 0; i < t->count(); ++i)
            n += t->isTabVisible(i) && t->isTabEnabled(i);
        return n;
    };
    for (QWidget *w = field; w && w != form->parentWidget(); w = w->parentWidget())
        if (auto *t = qobject_cast<QTabWidget *>(w); t && shownPages(t) > 1)
            return t;
    for (QTabWidget *t : form->findChildren<QTabWidget *>())
        if (t->isVisibleTo(form) && shownPages(t) > 1)
            return t;
    return nullptr;
}

bool turnPage(QWidget *form, QWidget *field, bool forward)
{
    QTabWidget *pages = pagesAround(form, field ? field : form);
    if (!pages)
        return false;
    const int n = pages->count();
    int i = pages->currentIndex();
    for (int step = 0; step < n; ++step) {
        i = (i + (forward ? 1 : n - 1)) % n;
        if (pages->isTabVisible(i) && pages->isTabEnabled(i))
            break;
    }
    const bool onTabs = field == pages->tabBar();
    // A form that guards its page changes (pending edits asked about first)
    // turns the page itself.
    bool turned = false;
    if (form->metaObject()->indexOfMethod("turnPageTo(QWidget*,int)") >= 0)
        QMetaObject::invokeMethod(form, "turnPageTo", Q_RETURN_ARG(bool, turned),
                                  Q_ARG(QWidget *, pages), Q_ARG(int, i));
    if (!turned)
        pages->setCurrentIndex(i);
    if (onTabs || pages->currentIndex() != i)
        return true;
    // The keyboard goes to the page's first field (the focus must not stay
    // behind on a page no longer shown).
    QWidget *page = pages->currentWidget();
    // A widget of another parent can sit in the chain between the page's
    // fields (the focus mark moves from parent to parent): passed over.
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w))
            continue;
        if (focusable(w, form)) {
            form->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    pages->tabBar()->setFocus(Qt::TabFocusReason);
    return true;
}

bool handleFormKey(QWidget *form, QKeyEvent *e)
{
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool alt = mods & Qt::AltModifier;
    const bool keypad = mods & Qt::KeypadModifier;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool up = key == Qt::Key_Up, down = key == Qt::Key_Down;
    QWidget *c = focusedField(form);
    auto next = [&] { focusNext(form, true); return true; };
    auto prev = [&] { focusNext(form, false); return true; };

    if (key == Qt::Key_F1) { // 1
        if (g_help)
            g_help(HelpContextOf(form));
        return false;
    }
    if (key == Qt::Key_Escape) { // 2
        // After this key's delivery: the form may ask before it goes, and the
        // question's event loop must not free the widget the key is still
        // being delivered to.
        closeFormLater(form);
        return true;
    }
    if (!c)
        c = form;
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && shift && !ctrl && !alt)) {
        openContextMenu(c);
        return true;
    }
    if ((enter || up || down) && (qobject_cast<QPlainTextEdit *>(c) || qobject_cast<QTextEdit *>(c)))
        return false; // 3: a memo keeps them
    if (enter && c->property("pelColumn").isValid())
        return false; // a grid's filter cell applies its filter on Enter
    if (key == Qt::Key_F9) { // 4
        if (QAbstractButton *b = mainButtonOf(form))
            b->click(); // a disabled button takes no click
        return false;
    }
    // Without pages the key is left to the window area (the next window).
    if (ctrl && !alt && (key == Qt::Key_Tab || key == Qt::Key_Backtab))
        return turnPage(form, c, key == Qt::Key_Tab && !shift);
    auto *combo = qobject_cast<QComboBox *>(c);
    const bool comboOpen = combo && combo->view() && combo->view()->isVisible();
    if ((up || down) && (qobject_cast<QListView *>(c) && !isCheckList(c)))
        return false; // 5
    if ((up || down) && (comboOpen || c->property("popupOpen").toBool()))
        return false; // 6, 7, 24
    if (alt && down)
        return false; // 8
    if (keypad && (key == Qt::Key_Slash || key == Qt::Key_Asterisk) && isNumericField(c)) { // 9, 10
        typeZeros(c, key == Qt::Key_Slash ? 2 : 3);
        return true;
    }
    if (ctrl && enter) { // 11..14
        if (QAbstractButton *browse = browseButtonOf(c)) {
            if (browse->isEnabled())
                browse->click();
            return true;
        }
        if (combo) {
            combo->showPopup();
            return true;
        }
        if (qobject_cast<QLineEdit *>(c) || c->metaObject()->indexOfMethod("openPicker()") >= 0
            || qobject_cast<QAbstractSpinBox *>(c)) {
            openPicker(c);
            return true;
        }
        return false;
    }
    if (auto *sg = qobject_cast<QTableWidget *>(c)) { // 15, 18..20: a string grid
        if (enter) {
            const int col = sg->currentColumn() + 1;
            if (col < sg->columnCount())
                sg->setCurrentCell(sg->currentRow(), col);
            else if (sg->currentRow() + 1 < sg->rowCount())
                sg->setCurrentCell(sg->currentRow() + 1, 0);
            return true;
        }
        if (up && sg->currentRow() <= 0) // the header row is not a cell row here
            return prev();
        if (down && sg->currentRow() >= sg->rowCount() - 1)
            return next();
        return false;
    }
    if (auto *tv = qobject_cast<QTreeView *>(c)) { // 16, 17
        if (up && tv->model() && tv->currentIndex() == tv->model()->index(0, 0))
            return prev();
        if (up || down)
            return false;
    }
    if (auto *grid = qobject_cast<QTableView *>(c)) { // 21..23
        QAbstractItemModel *m = grid->model();
        const int row = grid->currentIndex().row();
        const bool packGrid = grid->property("appendOnDown").toBool();
        if (up && (!m || row <= 0))
            return prev();
        if (down && !packGrid && (!m || row >= m->rowCount() - 1) && !grid->property("inserting").toBool())
            return next();
        return false;
    }
    if ((up || down) && qobject_cast<QRadioButton *>(c))
        return false; // 25
    if (isCheckList(c)) { // 26..28
        auto *lv = qobject_cast<QAbstractItemView *>(c);
        const int row = lv ? lv->currentIndex().row() : 0;
        const int rows = lv && lv->model() ? lv->model()->rowCount() : 0;
        if (up && row <= 0)
            return prev();
        if (down && row >= rows - 1)
            return next();
        if (up || down)
            return false;
    }
    // A focused push or tool button takes Enter as a press (outside a dialog
    // Qt's buttons would ignore it); a check box or radio button moves on.
    if (enter && !shift && (qobject_cast<QPushButton *>(c) || qobject_cast<QToolButton *>(c))) {
        auto *b = static_cast<QAbstractButton *>(c);
        if (b->isEnabled())
            b->click(); // as a dialog's button does on Enter
        return true;
    }
    // The field that ends a dialog's input (a login's password): Enter runs
    // the dialog's default button.
    if (enter && !shift && c->property(kEnterPressesDefault).toBool()) {
        for (QPushButton *b : form->findChildren<QPushButton *>())
            if (b->isDefault() && b->isVisible() && b->isEnabled()) {
                b->click();
                return true;
            }
    }
    // A typed path is taken as the box is left; its browse button is for
    // Tab and the mouse.
    if (enter && !shift) {
        if (QAbstractButton *browse = browseButtonOf(c)) {
            focusNext(form, true);
            if (QApplication::focusWidget() == browse)
                focusNext(form, true);
            return true;
        }
    }
    if (down)
        return next(); // 29
    if (enter && shift)
        return prev(); // 30
    if (enter)
        return next(); // 31
    if (up)
        return prev(); // 32
    return false;
}

static bool usableColumn(QTableView *g, int col, const QModelIndex &at)
{
    if (g->isColumnHidden(col))
        return false;
    const QModelIndex i = g->model()->index(at.row(), col);
    return i.isValid() && (g->model()->flags(i) & Qt::ItemIsEditable);
}

bool advanceGridOnEnter(QTableView *grid, QKeyEvent *e, const std::function<bool()> &append)
{
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    QAbstractItemModel *m = grid ? grid->model() : nullptr;
    if (!m)
        return true;
    QModelIndex cur = grid->currentIndex();
    if (!cur.isValid())
        cur = m->index(0, 0);
    const int cols = m->columnCount();
    if (e->modifiers() & Qt::ShiftModifier) {
        if (cur.column() <= 0) {
            if (cur.row() > 0)
                grid->setCurrentIndex(m->index(cur.row() - 1, cols - 1));
        } else {
            grid->setCurrentIndex(m->index(cur.row(), cur.column() - 1));
        }
        return true;
    }
    bool appended = false;
    int row = cur.row(), col = cur.column();
    for (int guard = 0; guard < 2 * cols + 2; ++guard) {
        if (col + 1 < cols) {
            ++col;
        } else if (row + 1 < m->rowCount()) {
            ++row;
            col = 0;
        } else {
            if (appended || !append || !append())
                break; // one appended record at most
            appended = true;
            row = m->rowCount() - 1;
            col = 0;
        }
        if (usableColumn(grid, col, m->index(row, 0))) {
            grid->setCurrentIndex(m->index(row, col));
            return true;
        }
    }
    return true;
}

// A box that reads what is typed as a number or a date: Persian and
// Arabic-Indic digits typed into it are its digits.
static bool takesLatinDigits(QWidget *w)
{
    if (w->property("numericField").toBool() || qobject_cast<QAbstractSpinBox *>(w))
        return true;
    if (auto *le = qobject_cast<QLineEdit *>(w))
        return !le->inputMask().isEmpty() || qobject_cast<const QIntValidator *>(le->validator())
               || qobject_cast<const QDoubleValidator *>(le->validator());
    return false;
}

static bool typeAsLatinDigit(QWidget *w, const QKeyEvent *k)
{
    const QString text = k->text();
    if (text.size() != 1 || !IsEasternDigit(text.at(0)) || w != QApplication::focusWidget()
        || !takesLatinDigits(w))
        return false;
    const QString latin = ToLatinDigits(text);
    QKeyEvent digit(QEvent::KeyPress, Qt::Key_0 + (latin.at(0).unicode() - u'0'), k->modifiers(), latin,
                    k->isAutoRepeat(), ushort(k->count()));
    QApplication::sendEvent(w, &digit);
    return true;
}

// A box the user types text into: its own editing keys would take the record
// commands' keys (Ctrl+Insert copies, Ctrl+U erases the line, Ctrl+E goes to
// the line's end).
static bool isTextBox(const QWidget *w)
{
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w))
        return true;
    auto *combo = qobject_cast<const QComboBox *>(w);
    return combo && combo->isEditable();
}

// The record commands' keys that work from inside a text box too: new
// record, edit, post and cancel.
static bool isRecordCommandKey(const QKeyEvent *k)
{
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    switch (k->key()) {
    case Qt::Key_Insert: case Qt::Key_U: case Qt::Key_E: case Qt::Key_W:
        return true;
    default:
        return false;
    }
}

// A one-line box: Ctrl+Home and Ctrl+End mean no more than Home and End in
// it, so they and Ctrl+PgUp / Ctrl+PgDn go to the first, last, previous and
// next record (a memo keeps them for its lines).
static bool isOneLineBox(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

static bool isRecordMoveKey(const QKeyEvent *k)
{
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    switch (k->key()) {
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// A box with a length of its own (a password, a short code) that is full
// says so under itself (the box takes no more letters without a word
// otherwise), and how much of a typed or pasted text it did not take. Boxes
// of text columns say it themselves (LimitToColumn).
static void hintWhenBoxIsFull(QWidget *w, const QKeyEvent *k)
{
    auto *box = qobject_cast<QLineEdit *>(w);
    if (!box || box->isReadOnly() || box->maxLength() >= 32767 || !box->inputMask().isEmpty())
        return;
    const int room = box->maxLength() - int(box->text().size() - box->selectedText().size());
    int typed = 0;
    const bool paste = k->matches(QKeySequence::Paste);
    if (paste) {
        typed = int(QGuiApplication::clipboard()->text().size());
    } else {
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return;
        const QString t = k->text();
        if (t.isEmpty() || !t.at(0).isPrint())
            return;
        typed = int(t.size());
    }
    if (typed <= room)
        return;
    BoxHint::show(box, ColumnText::lengthHint(box->maxLength(), typed - std::max(room, 0)));
}

bool Filter::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Not taken by the text box: the window's shortcut runs.
        auto *k = static_cast<QKeyEvent *>(event);
        auto *w = static_cast<QWidget *>(watched);
        return (isTextBox(w) && isRecordCommandKey(k)) || (isOneLineBox(w) && isRecordMoveKey(k));
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (w == QApplication::focusWidget())
        hintWhenBoxIsFull(w, static_cast<QKeyEvent *>(event));
    // Cancel never erases what was typed, even where no command takes it.
    if (isTextBox(w) && isRecordCommandKey(static_cast<QKeyEvent *>(event))
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_U)
        return true;
    if (typeAsLatinDigit(w, static_cast<QKeyEvent *>(event)))
        return true;
    // The nearest enclosing form that uses the shared keys.
    QWidget *form = w;
    while (form && !uses(form) && !form->isWindow())
        form = form->parentWidget();
    if (!uses(form))
        return false;
    // Only the widget that has the focus decides (a key it ignores travels on
    // to its parents and must not be handled twice).
    QWidget *focus = QApplication::focusWidget();
    if (!(focus && (focus == form || form->isAncestorOf(focus))))
        focus = form->focusWidget();
    if (focus ? w != focus : w != form)
        return false;
    if (QApplication::activePopupWidget())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (QAbstractItemView *view = viewOfCellEditor(w)) {
        if (!isGridKey(key))
            return false; // typing and moving inside the cell
        // The grid's keys are handled by the grid once the editor's own key
        // delivery has ended: they close the editor, and what they start
        // (a question, a picker, a column check) may run an event loop that
        // frees it.
        const int code = key->key();
        const Qt::KeyboardModifiers mods = key->modifiers();
        const QString text = key->text();
        QMetaObject::invokeMethod(
            view,
            [f = QPointer<QWidget>(form), v = QPointer<QAbstractItemView>(view), code, mods, text] {
                if (!f || !v)
                    return;
                QKeyEvent again(QEvent::KeyPress, code, mods, text);
                if (!handleFormKey(f, &again))
                    QApplication::sendEvent(v, &again);
            },
            Qt::QueuedConnection);
        return true;
    }
    return handleFormKey(form, key);
}

} // namespace FormKeys
