#include "shell/LayoutTabOrder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QColorDialog>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QScrollArea>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

namespace LayoutTabOrder {

static const char *kOwnOrder = "pelOwnTabOrder";
static const char *kOrdered = "pelTabOrdered";

namespace {

class Collector
{
public:
    QList<QWidget *> fields;

    // The contents of `container`: its layout first, then children placed by hand.
    void contents(QWidget *container)
    {
        if (QLayout *l = container->layout())
            layout(l);
        QList<QWidget *> loose;
        for (QObject *o : container->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && !w->isWindow() && !m_seen.contains(w) && !inLayout(container, w))
                loose.append(w);
        }
        const bool rtl = container->layoutDirection() == Qt::RightToLeft;
        std::stable_sort(loose.begin(), loose.end(), [rtl](QWidget *a, QWidget *b) {
            if (a->y() != b->y())
                return a->y() < b->y();
            return rtl ? a->x() + a->width() > b->x() + b->width() : a->x() < b->x();
        });
        for (QWidget *w : loose)
            unit(w);
    }

private:
    QSet<QWidget *> m_seen;

    static bool inLayout(QWidget *container, QWidget *w)
    {
        QLayout *l = container->layout();
        return l && l->indexOf(w) >= 0;
    }

    static bool takesTab(QWidget *w) { return w->focusProxy() || (w->focusPolicy() & Qt::TabFocus); }

    // A compound field (a date box) is chained by the inner field that takes
    // its keyboard: chaining the outer one would move the part of the chain
    // between it and its inner field along with it.
    void field(QWidget *w)
    {
        QWidget *inner = w;
        for (int depth = 0; depth < 8 && inner->focusProxy() && w->isAncestorOf(inner->focusProxy()); ++depth)
            inner = inner->focusProxy();
        if (!fields.contains(inner))
            fields.append(inner);
    }

    void unit(QWidget *w)
    {
        if (!w || w->isWindow() || m_seen.contains(w))
            return;
        m_seen.insert(w);
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            field(tabs->tabBar());
            for (int i = 0; i < tabs->count(); ++i)
                unit(tabs->widget(i));
        } else if (auto *stack = qobject_cast<QStackedWidget *>(w)) {
            for (int i = 0; i < stack->count(); ++i)
                unit(stack->widget(i));
        } else if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            unit(scroll->widget());
        } else if (auto *split = qobject_cast<QSplitter *>(w)) {
            for (int i = 0; i < split->count(); ++i)
                unit(split->widget(i));
        } else if (qobject_cast<QGroupBox *>(w)) {
            if (takesTab(w))
                field(w); // a checkable group: its box, then its contents
            contents(w);
        } else if (takesTab(w)) {
            field(w); // a field, a grid, or a compound field with its focus proxy
        } else {
            contents(w);
        }
    }

    void item(QLayoutItem *it)
    {
        if (!it)
            return;
        if (QWidget *w = it->widget())
            unit(w);
        else if (QLayout *l = it->layout())
            layout(l);
    }

    void layout(QLayout *l)
    {
        if (auto *grid = qobject_cast<QGridLayout *>(l)) {
            struct Cell { int row, column, index; };
            QList<Cell> cells;
            for (int i = 0; i < grid->count(); ++i) {
                int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
                grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
                cells.append({row, column, i});
            }
            std::stable_sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) {
                return a.row != b.row ? a.row < b.row : a.column < b.column;
            });
            for (const Cell &c : cells)
                item(grid->itemAt(c.index));
        } else if (auto *form = qobject_cast<QFormLayout *>(l)) {
            for (int row = 0; row < form->rowCount(); ++row)
                for (auto role : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
                    item(form->itemAt(row, role));
        } else if (auto *box = qobject_cast<QBoxLayout *>(l)) {
            // Reading order: the first item of a left-to-right box stands on
            // the right in a right-to-left window.
            const bool reversed = box->direction() == QBoxLayout::RightToLeft
                                  || box->direction() == QBoxLayout::BottomToTop;
            const int n = box->count();
            for (int i = 0; i < n; ++i)
                item(box->itemAt(reversed ? n - 1 - i : i));
        } else {
            for (int i = 0; i < l->count(); ++i)
                item(l->itemAt(i));
        }
    }
};

// Qt's own dialogs order themselves.
bool isStandardDialog(QWidget *w)
{
    return qobject_cast<QMessageBox *>(w) || qobject_cast<QFileDialog *>(w) || qobject_cast<QInputDialog *>(w)
           || qobject_cast<QColorDialog *>(w) || qobject_cast<QFontDialog *>(w)
           || qobject_cast<QProgressDialog *>(w);
}

class Filter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        const bool dialog = qobject_cast<QDialog *>(w) && !isStandardDialog(w);
        const bool child = !w->isWindow() && qobject_cast<QMdiSubWindow *>(w->parentWidget());
        if (!dialog && !child)
            return false;
        // The keyboard's place shows from the start (Qt waits for the first
        // Tab): a question opens with the focus on one of its buttons.
        w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        if (!w->property(kOrdered).toBool() && !w->property(kOwnOrder).toBool())
            apply(w);
        return false;
    }
};

} // namespace

QList<QWidget *> fieldsInLayoutOrder(QWidget *window)
{
    Collector c;
    c.contents(window);
    return c.fields;
}

void apply(QWidget *window)
{
    window->setProperty(kOrdered, true);
    const QList<QWidget *> fields = fieldsInLayoutOrder(window);
    if (fields.isEmpty())
        return;
    // The first field of the layout right after the window: the one that has
    // the keyboard when the window opens without choosing a field itself.
    // Qt chains only widgets that take the keyboard, so the window does for
    // that moment.
    const Qt::FocusPolicy policy = window->focusPolicy();
    if (!window->focusProxy() && !(policy & Qt::TabFocus)) {
        window->setFocusPolicy(Qt::TabFocus);
        QWidget::setTabOrder(window, fields.first());
        window->setFocusPolicy(policy);
    }
    for (int i = 1; i < fields.size(); ++i)
        QWidget::setTabOrder(fields[i - 1], fields[i]);
}

void refresh(QWidget *part)
{
    for (QWidget *w = part; w; w = w->parentWidget())
        if (w->property(kOrdered).toBool()) {
            apply(w);
            return;
        }
}

void keepOwnOrder(QWidget *window) { window->setProperty(kOwnOrder, true); }

void installFilter()
{
    static QPointer<Filter> filter;
    if (!filter && qApp) {
        filter = new Filter(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace LayoutTabOrder
