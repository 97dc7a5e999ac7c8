/*
 * Turns button clicks into commands on a dataset and keeps the buttons' enabled state in step with
 * it. A click goes through press(), which runs the dataset's method, calls updateButtons() and
 * then emits clicked(); changes made elsewhere reach updateButtons() through the dataset's changed
 * signal, connected in setDataset(). The Button enum indexes m_buttons, so the constructor fills
 * that array before it sets icons or states. Layout direction affects the icons and the Left and
 * Right keys, while the commands stay the same.
 */
#include "shell/BdDBNavigator.h"
#include "shell/NavigableDataset.h"
#include "shell/SilentAbort.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

RecordNavigator::RecordNavigator(QWidget *parent) : QWidget(parent)
{
    auto *lay = new QHBoxLayout(this); // a box layout mirrors itself right to left
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(1);
    // Same order as the Button enum: the loop index picks the name, the slot in m_buttons and the
    // command handed to press(). Index 0 gives "nbFirst".
    static const char *names[] = {"First", "Prior", "Next", "Last", "Insert", "Delete", "Edit", "Post", "Cancel", "Refresh"};
    for (int i = 0; i < ButtonCount; ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String("nb") + QLatin1String(names[i]));
        // The buttons refuse the focus, so a click does not put the keyboard on one; the navigator
        // itself is reached with Tab.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        lay->addWidget(b);
        m_buttons[i] = b;
        connect(b, &QToolButton::clicked, this, [this, i] { press(Button(i)); });
    }
    setFocusPolicy(Qt::TabFocus);
    applyGlyphs();
    updateButtons();
}

void RecordNavigator::setDataset(NavigableDataset *ds)
{
    // Dropped first, so a former dataset no longer drives the buttons. On the first call the
    // handle is empty and this does nothing.
    disconnect(m_conn);
    m_ds = ds;
    if (ds)
        m_conn = connect(ds, &NavigableDataset::changed, this, &RecordNavigator::updateButtons);
    // Runs for a null dataset too, which disables every button.
    updateButtons();
}

void RecordNavigator::setHint(Button b, const QString &hint) { m_buttons[b]->setToolTip(hint); }

void RecordNavigator::setVisibleButtons(const QList<Button> &buttons)
{
    // A button missing from the list is hidden, so an empty list hides the whole row.
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[i]->setVisible(buttons.contains(Button(i)));
}

bool RecordNavigator::arrowPointsLeft(Button b) const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Left to right, "first" and "prior" point left; right to left they point right.
    switch (b) {
    case First: case Prior: return !rtl;
    case Next: case Last: return rtl;
    default: return false;
    }
}

void RecordNavigator::applyGlyphs()
{
    QStyle *s = style();
    auto arrow = [&](Button b, bool skip) {
        const bool left = arrowPointsLeft(b);
        if (skip)
            return s->standardIcon(left ? QStyle::SP_MediaSkipBackward : QStyle::SP_MediaSkipForward);
        return s->standardIcon(left ? QStyle::SP_ArrowLeft : QStyle::SP_ArrowRight);
    };
    // The style mirrors icons of right-to-left widgets itself; give it the
    // left-to-right picture of the way the arrow must point on screen.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // First asks for SP_MediaSkipBackward in both directions: left to right because it points
    // left, right to left because the opposite of the wanted right-pointing picture is requested.
    auto onScreen = [&](Button b, bool skip) {
        if (!rtl)
            return arrow(b, skip);
        const bool left = arrowPointsLeft(b);
        return skip ? s->standardIcon(left ? QStyle::SP_MediaSkipForward : QStyle::SP_MediaSkipBackward)
                    : s->standardIcon(left ? QStyle::SP_ArrowRight : QStyle::SP_ArrowLeft);
    };
    m_buttons[First]->setIcon(onScreen(First, true));
    m_buttons[Prior]->setIcon(onScreen(Prior, false));
    m_buttons[Next]->setIcon(onScreen(Next, false));
    m_buttons[Last]->setIcon(onScreen(Last, true));
    m_buttons[Insert]->setText(QStringLiteral("+"));
    m_buttons[Delete]->setText(QStringLiteral("−"));
    m_buttons[Edit]->setText(QStringLiteral("▲"));
    m_buttons[Post]->setText(QStringLiteral("✓"));
    m_buttons[Cancel]->setText(QStringLiteral("✗"));
    m_buttons[Refresh]->setText(QStringLiteral("↻"));
}

void RecordNavigator::updateButtons()
{
    NavigableDataset *ds = m_ds;
    const bool open = ds && ds->isOpen();
    // True only with a non-null, open dataset, so the lines below may use ds behind the browse
    // test.
    const bool browse = open && ds->state() == NavigableDataset::State::Browse;
    // Any open state other than Browse counts as editing, so Post and Cancel are never enabled
    // together with the moving and changing buttons.
    const bool editing = open && !browse;
    m_buttons[First]->setEnabled(browse && !ds->atFirst());
    m_buttons[Prior]->setEnabled(browse && !ds->atFirst());
    m_buttons[Next]->setEnabled(browse && !ds->atLast());
    m_buttons[Last]->setEnabled(browse && !ds->atLast());
    m_buttons[Insert]->setEnabled(browse);
    m_buttons[Delete]->setEnabled(browse && !ds->isEmpty());
    m_buttons[Edit]->setEnabled(browse && !ds->isEmpty());
    m_buttons[Post]->setEnabled(editing);
    m_buttons[Cancel]->setEnabled(editing);
    m_buttons[Refresh]->setEnabled(browse);
}

void RecordNavigator::press(Button b)
{
    NavigableDataset *ds = m_ds;
    if (!ds)
        return;
    // After a SilentAbort the buttons are still refreshed and clicked is still emitted; any other
    // exception leaves before both.
    try {
        switch (b) {
        case First: ds->first(); break;
        case Prior: ds->prior(); break;
        case Next: ds->next(); break;
        case Last: ds->last(); break;
        case Insert: ds->append(); break;
        case Delete: ds->deleteRecord(); break;
        case Edit: ds->edit(); break;
        case Post: ds->post(); break;
        case Cancel: ds->cancel(); break;
        case Refresh: ds->refresh(); break;
        default: break;
        }
    } catch (const SilentAbort &) {
        // the rule has shown its message
    }
    // Reads m_ds afresh, which is null if the command destroyed the dataset; ds is not used after
    // the switch.
    updateButtons();
    emit clicked(b);
}

void RecordNavigator::keyPressEvent(QKeyEvent *e)
{
    if (layoutDirection() == Qt::RightToLeft && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
        QKeyEvent swapped(e->type(), e->key() == Qt::Key_Left ? Qt::Key_Right : Qt::Key_Left, e->modifiers());
        QWidget::keyPressEvent(&swapped);
        // Hands the outcome back to the real event, so a key the base class ignored can still go
        // on to the parent.
        e->setAccepted(swapped.isAccepted());
        return;
    }
    QWidget::keyPressEvent(e);
}

void RecordNavigator::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::LayoutDirectionChange)
        applyGlyphs();
    QWidget::changeEvent(e);
}
