/*
 * Lets the user find an account by part of its name and hands the codes of the chosen row back to
 * the caller. search() passes the ticked levels and the typed text to namesearch::run, which works
 * on m_rows; a QueryRowsGridLink keeps the grid and the current row of m_rows together. choose()
 * and cancel() record the answer in Q_Select before calling done(), which turns the current row
 * into m_result. Callers read result() after the window has closed and before it is shown again,
 * since showing clears it.
 */
#include "accounts/NameSearchWindow.h"

#include "accounts/AccountNameSearch.h"
#include "accounts/WindowCommands.h"
#include "data/DataModule.h"
#include "shell/GridHelpers.h"
#include "shell/HelpContext.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/EventGuard.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

NameSearchWindow::NameSearchWindow(QWidget *parent) : QDialog(parent), m_rows(nullptr)
{
    setObjectName(u"h_SrchNamC"_s);
    setWindowTitle(u"   جستجو بر حسب نام حساب"_s);
    SetHelpContext(this, 9053);

    nameEdit = new QLineEdit;
    nameEdit->setObjectName(u"Edit1"_s);
    levelsList = new QListWidget;
    levelsList->setObjectName(u"CLB1"_s);
    for (const QString &t : {u"كل"_s, u"معين"_s, u"جزء معين"_s}) {
        auto *item = new QListWidgetItem(t, levelsList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Sized only after the three items are in, because the height is taken from row 0: three rows
    // plus 8 pixels for the frame.
    levelsList->setMaximumHeight(levelsList->sizeHintForRow(0) * 3 + 8);
    searchButton = new QPushButton(u"جستجو"_s);
    searchButton->setObjectName(u"BitBtn1"_s);

    m_rows.setTitle(u"KCOD"_s, u"كل"_s);
    m_rows.setTitle(u"MCOD"_s, u"معين"_s);
    m_rows.setTitle(u"TCOD"_s, u"جزء"_s);
    m_rows.setTitle(u"NAME"_s, u"نام حساب"_s);
    resultGrid = new PelGrid;
    resultGrid->setObjectName(u"DBGrid6"_s);
    new QueryRowsGridLink(resultGrid, m_rows);
    resultGrid->setFilterRowVisible(true);
    setupListGrid(resultGrid);
    // Both objects need the filter: key presses reach the view, while wheel turns arrive at its
    // viewport.
    resultGrid->view()->installEventFilter(this);
    resultGrid->view()->viewport()->installEventFilter(this);
    // Title filter and sorting act on the rows found.
    connect(resultGrid, &PelGrid::filterApplied, this, [this] { gridhelpers::applyFilter(resultGrid); });
    connect(resultGrid, &PelGrid::sortMarkingChanged, this, [this] { gridhelpers::sortVirtualTable(resultGrid); });
    connect(resultGrid->view(), &QAbstractItemView::doubleClicked, this, [this] { choose(); });
    nameEdit->installEventFilter(this);
    connect(searchButton, &QPushButton::clicked, this, &NameSearchWindow::search);

    // The controls' menu: cancel, and the next and previous control.
    controlsMenu = new QMenu(this);
    controlsMenu->setObjectName(u"PM1"_s);
    const auto menuItem = [this](const char *name, const QString &text, Qt::Key key, auto command) {
        QAction *a = controlsMenu->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(QKeySequence(key));
        // The shortcut acts only while a control holding the action has the focus. The result grid
        // is not given these actions, so Left and Right keep their usual meaning there.
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, command);
    };
    menuItem("N2", u"انصراف"_s, Qt::Key_Escape, [this] { cancel(); });
    menuItem("N3", u"بعدي"_s, Qt::Key_Left, [this] { moveAmongControls(1); });
    menuItem("N30", u"قبلي"_s, Qt::Key_Right, [this] { moveAmongControls(-1); });
    for (QWidget *control : {static_cast<QWidget *>(nameEdit), static_cast<QWidget *>(levelsList),
                             static_cast<QWidget *>(searchButton)}) {
        control->addActions(controlsMenu->actions());
        control->setContextMenuPolicy(Qt::ActionsContextMenu);
    }

    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(u"نام حساب شامل "_s), 0, 0);
    g->addWidget(nameEdit, 0, 1);
    g->addWidget(new QLabel(u"باشد"_s), 0, 2);
    g->addWidget(searchButton, 0, 3);
    g->addWidget(new QLabel(u"انتخاب حساب"_s), 1, 0);
    g->addWidget(levelsList, 1, 1, 1, 3);
    g->addWidget(resultGrid, 2, 0, 1, 4);
    g->setColumnStretch(1, 1);
    g->setRowStretch(2, 1);
    // The controls in the order they are used: the text, the kinds, the
    // search, then the rows found.
    setTabOrder(nameEdit, levelsList);
    setTabOrder(levelsList, searchButton);
    setTabOrder(searchButton, resultGrid);
    resize(620, 460);
}

// The next (step 1) or previous (step -1) control in the order of use,
// round the window: the text, the kinds, the search, the rows found.
void NameSearchWindow::moveAmongControls(int step)
{
    // The order repeats the tab order set in the constructor and has to be changed together with
    // it. With the focus elsewhere, the start is chosen so that the first step forward tries the
    // text box and the first step back tries the results.
    const QList<QWidget *> controls{nameEdit, levelsList, searchButton, resultGrid->view()};
    qsizetype at = controls.indexOf(QApplication::focusWidget());
    if (at < 0)
        at = step > 0 ? controls.size() - 1 : 0;
    // Adding twice the size keeps the index from going negative: from the text box (0) with step
    // -1, (0 - 1 + 8) % 4 = 3, the results. Hidden and disabled controls are passed over, and
    // after one full round the focus stays where it was.
    for (qsizetype i = 1; i <= controls.size(); ++i) {
        QWidget *c = controls[(at + step * i + controls.size() * 2) % controls.size()];
        if (c->isVisible() && c->isEnabled()) {
            c->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

std::array<bool, 3> NameSearchWindow::ticks() const
{
    std::array<bool, 3> t{};
    for (int i = 0; i < 3; ++i)
        t[i] = levelsList->item(i)->checkState() == Qt::Checked;
    return t;
}

// The codes of an earlier choice are dropped here, so a caller cannot take them for the answer of
// this showing. The typed text and the ticks are left as they were.
void NameSearchWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    m_result.clear();
    nameEdit->setFocus();
}

void NameSearchWindow::search()
{
    // The ticks go in as a local array that is written back to the boxes after the run, so the
    // list shows the levels as the run left them. When the run throws, the message is shown and
    // the boxes and the focus stay untouched.
    std::array<bool, 3> t = ticks();
    try {
        namesearch::run(m_rows, t, nameEdit->text());
    } catch (const std::exception &e) {
        MainWindow::showMessage(ErrorSentence(e), MsgPlainError);
        return;
    }
    for (int i = 0; i < 3; ++i)
        levelsList->item(i)->setCheckState(t[i] ? Qt::Checked : Qt::Unchecked);
    if (m_rows.count() > 0)
        resultGrid->view()->setFocus();
}

// Enter in either place and a double click on a row all end here, so the focus decides the
// meaning: in the text box it starts a search and keeps the window open, elsewhere it accepts the
// current row.
void NameSearchWindow::choose()
{
    if (nameEdit->hasFocus()) {
        search();
        return;
    }
    Q_Select = u"True"_s;
    done(Accepted);
}

void NameSearchWindow::cancel()
{
    Q_Select = u"False"_s;
    done(Rejected);
}

// The codes must be read before m_rows.close(), which sets the current row to -1. Accepting with
// no row found closes the window with an empty result.
void NameSearchWindow::done(int r)
{
    m_result.clear();
    if (Q_Select != u"False"_s && m_rows.current() >= 0) {
        // Null, zero and negative codes become empty text: a row with KCOD 12 and MCOD 0 gives
        // LKoll "12" and an empty LMoin.
        const auto code = [this](const char *f) {
            const QVariant v = m_rows.value(QString::fromLatin1(f));
            return v.toLongLong() > 0 ? QString::number(v.toLongLong()) : QString();
        };
        m_result.LKoll = code("KCOD");
        m_result.LMoin = code("MCOD");
        m_result.LTfsl = code("TCOD");
    }
    // Every showing starts with an empty list.
    m_rows.close();
    QDialog::done(r);
}

bool NameSearchWindow::eventFilter(QObject *o, QEvent *e)
{
    // A wheel turn moves the current row by one instead of scrolling the view, by sending it an
    // arrow key. The sent key passes through this filter too and falls to the default case, so it
    // reaches the view.
    if (e->type() == QEvent::Wheel && o == resultGrid->view()->viewport()) {
        const int dy = static_cast<QWheelEvent *>(e)->angleDelta().y();
        QKeyEvent key(QEvent::KeyPress, dy < 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(resultGrid->view(), &key);
        return true;
    }
    if (e->type() != QEvent::KeyPress || (o != nameEdit && o != resultGrid->view()))
        return QDialog::eventFilter(o, e);
    // Returning true keeps Enter and Esc from QDialog, whose own handling would press a default
    // button or reject without setting Q_Select.
    switch (static_cast<QKeyEvent *>(e)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: choose(); return true;
    case Qt::Key_Escape: cancel(); return true;
    default: return QDialog::eventFilter(o, e);
    }
}

NameSearchWindow *nameSearchWindow()
{
    return longLivedWindow<NameSearchWindow>(u"h_SrchNamC"_s);
}
