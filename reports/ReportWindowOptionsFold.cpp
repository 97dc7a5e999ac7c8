/*
 * Swaps a report window's options panel for a slim bar and back, and moves the keyboard along with
 * it. The shortcut, the bar's button and a finished build all end in setFolded(), which keeps
 * m_folded, the checkable menu item and the visibility of both widgets in step. The object is a
 * child of the window and is stored in a property on it, so of() can find it from a widget inside.
 */
#include "reports/ReportWindowOptionsFold.h"

#include "shell/PelGrid.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const char *const FoldProperty = "reportOptionsFold";

// The first field of `panel` that takes the keyboard.
QWidget *firstField(QWidget *panel)
{
    for (QWidget *w = panel->nextInFocusChain(); w && w != panel; w = w->nextInFocusChain())
        if (panel->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return w;
    return nullptr;
}

} // namespace

ReportOptionsFold::ReportOptionsFold(QWidget *window, QWidget *options, QBoxLayout *column, PelGrid *grid,
                                     QAction *fullGridItem)
    : QObject(window), m_window(window), m_options(options), m_grid(grid), m_fullGridItem(fullGridItem)
{
    window->setProperty(FoldProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    m_bar = new QWidget(window);
    m_bar->setObjectName(u"OptionsBar"_s);
    auto *row = new QHBoxLayout(m_bar);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = new QToolButton(m_bar);
    m_button->setObjectName(u"OptionsButton"_s);
    m_button->setText(u"نمايش شرايط گزارش (F11)"_s);
    m_button->setToolTip(u"نمايش و پنهان كردن شرايط گزارش: F11"_s);
    m_button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    row->addWidget(m_button);
    row->addStretch(1);
    // When the options are not a direct item of the column, indexOf() gives -1 and the bar goes
    // first.
    const int at = column->indexOf(options);
    column->insertWidget(at < 0 ? 0 : at + 1, m_bar);
    m_bar->hide();
    connect(m_button, &QToolButton::clicked, this, [this] { setFolded(false); });

    auto *key = new QAction(window);
    key->setObjectName(u"OptionsFoldKey"_s);
    key->setShortcut(QKeySequence(Key));
    key->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    window->addAction(key);
    connect(key, &QAction::triggered, this, [this] { toggle(); });
}

ReportOptionsFold *ReportOptionsFold::of(const QWidget *window)
{
    for (const QWidget *w = window; w; w = w->parentWidget())
        if (auto *fold = qobject_cast<ReportOptionsFold *>(w->property(FoldProperty).value<QObject *>()))
            return fold;
    return nullptr;
}

void ReportOptionsFold::setFolded(bool on)
{
    // Done before the unchanged-state test, so the item's check mark is put right even when the
    // fold itself does not move.
    if (m_fullGridItem)
        m_fullGridItem->setChecked(on);
    if (on == m_folded)
        return;
    m_folded = on;
    QWidget *keyboard = QApplication::focusWidget();
    const bool keyboardInOptions = keyboard && m_options->isAncestorOf(keyboard);
    if (on) {
        if (keyboardInOptions)
            m_optionsKeyboard = keyboard;
        // The grid takes the keyboard before the options go, so it does not
        // wander to a field of the window's own choosing.
        if (keyboardInOptions || !keyboard || !m_window->isAncestorOf(keyboard)) {
            QTableView *view = m_grid->view();
            view->setFocus(Qt::OtherFocusReason);
            if (!view->currentIndex().isValid() && view->model() && view->model()->rowCount() > 0)
                view->setCurrentIndex(view->model()->index(0, m_grid->visibleColumns().value(0, 0)));
        }
        m_options->hide();
        m_bar->show();
        return;
    }
    m_bar->hide();
    // Shown before a field is sought, because isVisible() is false for the children of a hidden
    // panel.
    m_options->show();
    // The remembered field may since have been deleted (the QPointer is then null), hidden or
    // disabled; the first usable field stands in.
    QWidget *back = m_optionsKeyboard && m_optionsKeyboard->isVisible() && m_optionsKeyboard->isEnabled()
                        ? m_optionsKeyboard.data()
                        : firstField(m_options);
    if (back)
        back->setFocus(Qt::OtherFocusReason);
}

void ReportOptionsFold::reportBuilt(QWidget *keyboard)
{
    if (keyboard && m_options->isAncestorOf(keyboard))
        m_optionsKeyboard = keyboard;
    // The rows are shown once the build's run has ended.
    QTimer::singleShot(0, this, [this] {
        if (m_grid->isVisibleTo(m_window) && m_grid->view()->model() && m_grid->view()->model()->rowCount() > 0)
            setFolded(true);
    });
}
