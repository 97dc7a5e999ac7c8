// The chart of accounts window: code fields (proposals for new rows, jumps
// on stored rows), name and Latin-name fields, and the look-up lists.
#include "accounts/ChartCodes.h"
#include "accounts/ChartTreeText.h"
#include "accounts/ChartWindow.h"

#include "data/DataModule.h"
#include "data/FieldMapper.h"
#include "shell/KeyboardLayout.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace {

// The code fields of each page, and which of them is the parent of the others.
bool isCodeField(int page, const QString &f)
{
    // The names are the keys of PageData::edits, which eventFilter also finds as the boxes' object
    // names. The head-group page and the tree fall to the default, so none of their fields gets
    // proposals or jumps.
    switch (page) {
    case ChartWindow::GroupPage: return f == u"FTYPE"_s || f == u"CODE"_s;
    case ChartWindow::GeneralPage: return f == u"GCOD"_s || f == u"KCOD"_s;
    case ChartWindow::SubsidiaryPage: return f == u"KCOD"_s || f == u"MCOD"_s;
    case ChartWindow::SubSubsidiaryPage: return f == u"KCOD"_s || f == u"MCOD"_s || f == u"TCOD"_s;
    default: return false;
    }
}

QString parentField(int page)
{
    // The sub-subsidiary page has no entry here: its m_parentOnEntry is never written by
    // codeEntered, and propose tests its codes directly instead.
    switch (page) {
    case ChartWindow::GroupPage: return u"FTYPE"_s;
    case ChartWindow::GeneralPage: return u"GCOD"_s;
    case ChartWindow::SubsidiaryPage: return u"KCOD"_s;
    default: return {};
    }
}

qint64 codeValue(const fb::Dataset &ds, const QString &field)
{
    // A null or invalid field reads as 0, so 0 means "no code yet" to the callers. The way through
    // double is exact for whole numbers up to 2^53.
    const QVariant v = ds.value(field);
    return v.isValid() && !v.isNull() ? qint64(v.toDouble()) : 0;
}

// A jump: the fields located (those before the typed one keep the row's
// stored values) and the field that takes the focus afterwards.
struct JumpRule {
    int page;
    const char *field;
    // Outermost code first; jump builds its list of values in this same order.
    QStringList fields;
    const char *focusAfter;
};

const QList<JumpRule> &jumpRules()
{
    // A lower code is looked up together with the codes above it. On the subsidiary page with a
    // row at KCOD 5, typing MCOD 12 looks for (5, 12), while typing KCOD 7 looks for KCOD 7 alone
    // and moves on to MCOD, where the search can be narrowed.
    static const QList<JumpRule> rules = {
        {ChartWindow::GroupPage, "FTYPE", {u"FTYPE"_s}, "CODE"},
        {ChartWindow::GroupPage, "CODE", {u"CODE"_s}, "CODE"},
        {ChartWindow::GeneralPage, "GCOD", {u"GCOD"_s}, "GCOD"},
        {ChartWindow::GeneralPage, "KCOD", {u"KCOD"_s}, "KCOD"},
        {ChartWindow::SubsidiaryPage, "KCOD", {u"KCOD"_s}, "MCOD"},
        {ChartWindow::SubsidiaryPage, "MCOD", {u"KCOD"_s, u"MCOD"_s}, "MCOD"},
        {ChartWindow::SubSubsidiaryPage, "KCOD", {u"KCOD"_s}, "MCOD"},
        {ChartWindow::SubSubsidiaryPage, "MCOD", {u"KCOD"_s, u"MCOD"_s}, "TCOD"},
        {ChartWindow::SubSubsidiaryPage, "TCOD", {u"KCOD"_s, u"MCOD"_s, u"TCOD"_s}, "TNAME"},
    };
    return rules;
}

} // namespace

bool ChartWindow::eventFilter(QObject *o, QEvent *e)
{
    // A tab click changes the page only when pending edits may be left.
    if (o == pages->tabBar() && e->type() == QEvent::MouseButtonPress) {
        const int index = pages->tabBar()->tabAt(static_cast<QMouseEvent *>(e)->position().toPoint());
        if (index >= 0 && index != currentPage()) {
            userChangePage(index);
            // Swallowing the press keeps the tab bar from switching by itself, also when the user
            // chose to keep the pending edits. A press on the current tab or beside the tabs goes
            // through.
            return true;
        }
        return false;
    }
    auto *edit = qobject_cast<QLineEdit *>(o);
    if (!edit)
        return ChildForm::eventFilter(o, e);
    int page = -1;
    QString field;
    // The same field name, such as KCOD, occurs on several pages, so the name only finds a
    // candidate and the pointer comparison settles the page. The upper bound relies on the enum
    // placing HeadGroupPage after the pages with code fields.
    for (int p = SubSubsidiaryPage; p < HeadGroupPage && page < 0; ++p)
        if (m_pages[p].edits.value(edit->objectName()) == edit) {
            page = p;
            field = edit->objectName();
        }
    if (page < 0)
        return ChildForm::eventFilter(o, e);
    // The focus cases do their side work and break, so the event still reaches the box; a FocusIn
    // that was swallowed would leave the box without its normal focus handling.
    switch (e->type()) {
    case QEvent::FocusIn:
        if (isCodeField(page, field))
            codeEntered(page, field, edit);
        else if (field == u"NAME"_s || field == u"TNAME"_s)
            updateNameReadOnly(page);
        else if (field == u"NAM1"_s)
            KeyboardLayout::activate(u"00000409"_s);
        break;
    case QEvent::FocusOut:
        if (isCodeField(page, field))
            codeLeft(page, field, edit);
        else if (field == u"NAM1"_s)
            KeyboardLayout::activate(u"00000429"_s);
        break;
    case QEvent::MouseButtonDblClick: // also Ctrl+Enter
        // The double click is consumed even when openList finds nothing to open, so the box does
        // not select a word.
        openList(edit);
        return true;
    default:
        break;
    }
    return ChildForm::eventFilter(o, e);
}

void ChartWindow::codeEntered(int page, const QString &field, QLineEdit *edit)
{
    fb::Dataset &ds = *m_pages[page].ds;
    if (!ds.isOpen())
        return;
    // A row being inserted counts as a row even when the table holds no others.
    const bool hasRow = !ds.isEmpty() || ds.state() == fb::DatasetState::Insert;
    const qint64 value = hasRow ? codeValue(ds, field) : 0;
    // The key looks like "1.MCOD". codeLeft compares against this value to tell a typed code from
    // an untouched one, so it is stored before a proposal can change the field.
    m_codeOnEntry.insert(u"%1.%2"_s.arg(page).arg(field), value);
    // Only entering the parent box writes this, so it survives the move to the child box. If KCOD
    // was 5 on entry and is then changed to 6, entering MCOD gives propose the parent 6 against
    // the remembered 5.
    if (field == parentField(page))
        m_parentOnEntry[page] = value;
    const bool isNew = ds.state() == fb::DatasetState::Insert;
    // The subsidiary's codes are selected for jumping; the others for replacing.
    const bool select = page == SubsidiaryPage ? (isNew || !codeNameEditingAllowed()) : (isNew || codeNameEditingAllowed());
    if (select)
        edit->selectAll();
    if (isNew)
        propose(page, field, edit);
}

void ChartWindow::propose(int page, const QString &field, QLineEdit *edit)
{
    fb::Dataset &ds = *m_pages[page].ds;
    // Stays empty when no branch applies or no code comes back, and then the field is not touched.
    std::optional<qint64> code;
    try {
        if (page == GroupPage && field == u"CODE"_s) {
            const qint64 parent = codeValue(ds, u"FTYPE"_s);
            if (charttree::proposalApplies(parent, codeValue(ds, field), m_parentOnEntry[page]))
                code = chartcodes::proposeGroupCode(DM->DB, int(parent));
        } else if (page == GeneralPage && field == u"KCOD"_s) {
            const qint64 parent = codeValue(ds, u"GCOD"_s);
            if (charttree::proposalApplies(parent, codeValue(ds, field), m_parentOnEntry[page]))
                code = chartcodes::proposeGeneralCode(DM->DB, int(parent));
        } else if (page == SubsidiaryPage && field == u"MCOD"_s) {
            const qint64 parent = codeValue(ds, u"KCOD"_s);
            if (charttree::proposalApplies(parent, codeValue(ds, field), m_parentOnEntry[page]))
                code = chartcodes::proposeSubsidiaryCode(DM->DB, int(parent));
        } else if (page == SubSubsidiaryPage && field == u"TCOD"_s) {
            // No remembered parent is used here: a proposal needs an empty TCOD and a filled MCOD.
            // With KCOD 5, MCOD 12, TCOD 0 it asks for a code under 5/12; with MCOD 0 it does
            // nothing.
            if (codeValue(ds, u"TCOD"_s) == 0 && codeValue(ds, u"MCOD"_s) > 0)
                code = chartcodes::proposeSubSubsidiaryCode(DM->DB, int(codeValue(ds, u"KCOD"_s)),
                                                            int(codeValue(ds, u"MCOD"_s)));
        }
        if (code) {
            // Writing inside the try block means a refusal by the field is swallowed like a failed
            // proposal. The selection lets the user type straight over the proposed code.
            ds.setValue(field, *code);
            edit->selectAll();
        }
    } catch (const std::exception &) {
        // A code that does not fit its field is left for the user to type.
    }
}

void ChartWindow::codeLeft(int page, const QString &field, QLineEdit *)
{
    fb::Dataset &ds = *m_pages[page].ds;
    if (ds.state() != fb::DatasetState::Edit || codeNameEditingAllowed())
        return;
    // On a stored row with the toggle off, a typed code is where to go, not a change.
    const qint64 typed = codeValue(ds, field);
    // Without a remembered value the typed one stands in for it, so the comparison finds no change
    // and no jump is made.
    const qint64 onEntry = m_codeOnEntry.value(u"%1.%2"_s.arg(page).arg(field), typed);
    if (typed == onEntry) {
        // Nothing to go to; an edit with no other change ends here.
        if (!ds.isModified())
            ds.cancel();
        return;
    }
    jump(page, field, typed);
}

bool ChartWindow::jump(int page, const QString &field, const QVariant &typed)
{
    fb::Dataset &ds = *m_pages[page].ds;
    const JumpRule *rule = nullptr;
    for (const JumpRule &r : jumpRules())
        if (r.page == page && field == QLatin1String(r.field))
            rule = &r;
    if (!rule)
        return false;
    // Cancelling comes before the values are read, so the codes above the typed one are the stored
    // ones. The typed code itself survives because it was passed in as an argument.
    ds.cancel(); // the row keeps its stored values
    const int bookmark = ds.recNo();
    QVariantList values;
    // On row (5, 12) with 20 typed into MCOD this gives (5, 20).
    for (const QString &f : rule->fields)
        values << (f == field ? typed : ds.value(f));
    if (!ds.locate(rule->fields, values)) {
        // A failed search goes back to the row it started from; a negative record number means
        // there was none. The focus then returns to the typed box for another try.
        if (bookmark >= 0)
            ds.moveTo(bookmark);
        QApplication::beep();
        if (QLineEdit *e = fieldEdit(page, field)) {
            e->setFocus();
            e->selectAll();
        }
        return false;
    }
    if (QLineEdit *e = fieldEdit(page, QString::fromLatin1(rule->focusAfter)))
        e->setFocus();
    return true;
}

void ChartWindow::openList(QWidget *focused)
{
    // Only while the table is being edited; the list of the focused box.
    const int page = currentPage();
    if (page < 0 || page >= HeadGroupPage || !focused)
        return;
    fb::Dataset &ds = *m_pages[page].ds;
    if (ds.state() != fb::DatasetState::Edit && ds.state() != fb::DatasetState::Insert)
        return;
    if (auto *combo = qobject_cast<QComboBox *>(focused)) {
        combo->showPopup();
        return;
    }
    // The look-up is filed under the same field name as the box that has the focus.
    QComboBox *list = lookupOf(page, focused->objectName());
    if (!list)
        return;
    fillLookups(page);
    list->setFocus();
    list->showPopup();
}
