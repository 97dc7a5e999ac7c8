/*
 * Shows a modal list of codes and names that narrows as the user types, and hands the current row
 * back to the caller. The caller sets the source table, field names, condition and Tag before
 * showing the dialog; showing it calls activate, which connects the filter box and runs the first
 * query. Each text change then builds a new statement and reopens m_rows, whose reset refreshes
 * footer and columns. The event filter joins box and grid into one keyboard path, and the chosen
 * values are read from the current row of m_rows.
 */
#include "accounts/SearchPopupWindow.h"

#include "accounts/DetailRules.h"
#include "accounts/SearchPopupQuery.h"
#include "accounts/WindowCommands.h"
#include "data/DataModule.h"
#include "shell/HelpContext.h"
#include "mainwindow/MainWindow.h"
#include "shell/PelGrid.h"
#include "shell/TypedCodeBuffer.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The source field's title; a field without a title of its own (its label is
// just its name) gets the plain Persian one instead of "CODE" or "NAME".
QString columnTitle(const fb::Dataset &ds, const QString &field, const QString &plain)
{
    // A field the dataset does not have also gets the plain title. The comparison ignores case, so
    // a label "Name" on field "NAME" counts as no title.
    const int i = ds.fieldIndex(field);
    const QString label = i >= 0 ? ds.fieldDef(i).label.trimmed() : QString();
    return label.isEmpty() || label.compare(field, Qt::CaseInsensitive) == 0 ? plain : label;
}

} // namespace

SearchPopupWindow::SearchPopupWindow(QWidget *parent) : QDialog(parent), m_rows(nullptr), m_typed(new TypedCodeBuffer(0, this))
{
    setObjectName(u"SearchPopupC"_s);
    setWindowTitle(u"جستجو"_s);
    SetHelpContext(this, 9051);

    filterEdit = new QLineEdit;
    filterEdit->setObjectName(u"Edit1"_s);
    rowsGrid = new PelGrid;
    rowsGrid->setObjectName(u"DBGrid1"_s);
    new QueryRowsGridLink(rowsGrid, m_rows);
    rowsGrid->setFooterVisible(true);
    setupListGrid(rowsGrid);
    rowsGrid->view()->installEventFilter(this);
    filterEdit->installEventFilter(this);
    connect(rowsGrid->view(), &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    // The field names are read at each reset, not once here, because the caller may change them
    // between showings.
    connect(&m_rows, &QAbstractItemModel::modelReset, this, [this] {
        const QString name = L_Fld2.toUpper();
        rowsGrid->setFooterText(name, QString::number(m_rows.count()));
        // Just code, name and a requested third field stay visible. When L_Fld3 is empty, index 2
        // may hold the fourth field, which is selected for chosenValue and not for display, so it
        // is hidden too.
        for (int c = 0; c < m_rows.columnCount(); ++c)
            rowsGrid->view()->setColumnHidden(c, c > 2 || (c == 2 && L_Fld3.isEmpty()));
        if (rowsGrid->view()->columnWidth(0) > 80)
            rowsGrid->view()->setColumnWidth(0, 80);
    });

    chooseButton = new QPushButton(u"انتخاب"_s);
    chooseButton->setObjectName(u"BitBtn2"_s);
    cancelButton = new QPushButton(u"انصراف"_s);
    cancelButton->setObjectName(u"BitBtn1"_s);
    connect(chooseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(u"جستجو (F3)"_s), 0, 0);
    g->addWidget(filterEdit, 0, 1, 1, 2);
    g->addWidget(rowsGrid, 1, 0, 1, 3);
    g->addWidget(chooseButton, 2, 1);
    g->addWidget(cancelButton, 2, 2);
    g->setColumnStretch(0, 1);
    resize(480, 420);
}

void SearchPopupWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    activate();
}

// Apart from the connection nothing is reset: sourceTable, the field names, L_Cond, Tag and the
// text keep their values for the next showing.
void SearchPopupWindow::hideEvent(QHideEvent *e)
{
    // A caller's preset text starts no filter before the next showing.
    disconnect(m_textConn);
    QDialog::hideEvent(e);
}

void SearchPopupWindow::activate()
{
    m_typed->clear();
    // Dropping the old connection first keeps a repeated call from running the query twice per
    // keystroke. The explicit runFilter below is needed because text set before the connection
    // triggered nothing.
    disconnect(m_textConn);
    m_textConn = connect(filterEdit, &QLineEdit::textChanged, this, &SearchPopupWindow::filterTextChanged);
    runFilter();
    filterEdit->selectAll();
    filterEdit->setFocus();
}

void SearchPopupWindow::filterTextChanged() { runFilter(); }

void SearchPopupWindow::runFilter()
{
    if (!sourceTable)
        return;
    try {
        SearchPopupSource source = searchpopup::sourceFor(*sourceTable, L_Fld1, L_Fld2, L_Fld3, L_Fld4);
        source.condition = L_Cond;
        source.voucherGroup = Tag;
        // Built for whatever table is shown; build applies it to PERSON alone.
        source.securityCondition = detailrules::securityFilter(*DM, 121).condition();
        // Titles are set before open, since they are keyed by field name and the checked names in
        // source are the ones the statement selects.
        const searchpopup::Statement st = searchpopup::build(source, filterEdit->text());
        m_rows.setTitle(source.codeField, columnTitle(*sourceTable, source.codeField, u"كد"_s));
        m_rows.setTitle(source.nameField, columnTitle(*sourceTable, source.nameField, u"نام"_s));
        m_rows.open(st.sql, st.params);
    } catch (const std::exception &) {
        // A statement the database refuses leaves the list as it was.
    }
}

void SearchPopupWindow::typeInGrid(const QString &text)
{
    if (text.size() != 1)
        return;
    const QChar c = text[0];
    if (c.isDigit()) {
        // Digits of any script become ASCII before they are buffered: a Persian five has
        // digitValue 5 and is pushed as "5", so the prefix is compared in one digit form.
        const QString buffer = m_typed->push(QChar(u'0' + c.digitValue()));
        const int at = m_rows.current();
        // When no code starts with the buffer, the row that was current before the search is made
        // current again.
        if (!m_rows.locatePrefix(L_Fld1, buffer) && at >= 0)
            m_rows.setCurrent(at);
        return;
    }
    // Any other character starts a new filter in the box.
    if (!filterEdit->hasFocus())
        filterEdit->setText(text);
    filterEdit->setFocus();
    filterEdit->setCursorPosition(int(filterEdit->text().size()));
}

QVariant SearchPopupWindow::chosenValue(const QString &field) const { return m_rows.value(field); }

QVariant SearchPopupWindow::chosenCode() const { return m_rows.value(L_Fld1); }

QString SearchPopupWindow::chosenName() const { return m_rows.value(L_Fld2).toString().trimmed(); }

bool SearchPopupWindow::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    // Tested before the widget checks, so F3 reaches the box from the grid as well as from the box
    // itself.
    if (k->key() == Qt::Key_F3) {
        filterEdit->setFocus();
        return true;
    }
    if (o == filterEdit && k->key() == Qt::Key_Down) {
        rowsGrid->view()->setFocus();
        // Steps on from the current row but not past the last: with 10 rows, current 0 becomes 1
        // and 9 stays 9; with no current row (-1) the first is taken.
        if (m_rows.count() > 0)
            m_rows.setCurrent(qMin(m_rows.current() + 1, m_rows.count() - 1));
        return true;
    }
    if (o == rowsGrid->view()) {
        // Up on the first row, or with no row, leaves the grid for the box, mirroring Down above.
        if (k->key() == Qt::Key_Up && m_rows.current() <= 0) {
            filterEdit->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
        const QString t = k->text();
        // Printable keys are consumed here, so the view's own keyboard search does not see them;
        // combinations with Ctrl go on to the default handling.
        if (t.size() == 1 && t[0].isPrint() && !(k->modifiers() & Qt::ControlModifier)) {
            typeInGrid(t);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

SearchPopupWindow *searchPopup()
{
    return longLivedWindow<SearchPopupWindow>(u"SearchPopupC"_s);
}
