/*
 * Joins a masked text box with a drop-down month calendar, and the text in the box is the only
 * store of the date. Typing announces dateChanged directly; a pick travels from the grid through
 * the shared m_model to pickFromPopup, which writes the box and announces it. The event filter on
 * the box opens the calendar, moves on at Enter and, when focus leaves an impossible date, queues
 * a message that brings the user back. The popup is built at its first opening and then reused.
 */
#include "shell/PersianDateEdit.h"
#include "shell/ProgramEnvironment.h"
#include "shell/MessageDialog.h"
#include "shell/PersianDate.h"
#include "shell/PersianMonthGrid.h"
#include "shell/ProgramValues.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>

using namespace Qt::StringLiterals;

PersianDateEdit::PersianDateEdit(QWidget *parent) : QWidget(parent)
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(u"DateText"_s);
    // A 0 in the mask is an optional digit, so the box may stay blank or half filled; its text
    // then still holds the slashes, which date() and hasImpossibleDate strip.
    m_edit->setInputMask(u"0000/00/00;_"_s);
    m_edit->setLayoutDirection(Qt::LeftToRight);
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(u"0000/00/00"_s) + 20);
    m_edit->installEventFilter(this);
    m_button = new QToolButton(this);
    m_button->setObjectName(u"DropButton"_s);
    m_button->setArrowType(Qt::DownArrow);
    // Clicking the arrow must not take the focus from the box, or leaving it would start the check
    // for an impossible date.
    m_button->setFocusPolicy(Qt::NoFocus);
    l->addWidget(m_edit, 1);
    l->addWidget(m_button);
    setFocusProxy(m_edit);
    connect(m_button, &QToolButton::clicked, this, &PersianDateEdit::openPicker);
    // textEdited comes only from the user's typing, not from setText, so setDate causes no
    // dateChanged.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { emit dateChanged(date()); });
}

qint64 PersianDateEdit::date() const { return DateTextToInt(m_edit->text().remove(u'_')); }

void PersianDateEdit::setDate(qint64 date)
{
    // Also silences textChanged for anyone listening to the box through lineEdit().
    const QSignalBlocker block(m_edit);
    m_edit->setText(date > 0 ? QString::number(date) : QString());
}

void PersianDateEdit::setReadOnly(bool on)
{
    m_edit->setReadOnly(on);
    m_button->setEnabled(!on);
}

bool PersianDateEdit::popupOpen() const { return m_popup && m_popup->isVisible(); }

void PersianDateEdit::buildPopup()
{
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setObjectName(u"DatePopup"_s);
    m_popup->setFrameShape(QFrame::Box);
    m_popup->setLayoutDirection(Qt::RightToLeft);
    auto *v = new QVBoxLayout(m_popup);
    v->setContentsMargins(3, 3, 3, 3);
    v->setSpacing(2);
    auto *nav = new QHBoxLayout;
    auto button = [this, nav](const QString &text, const QString &tip, auto &&move) {
        auto *b = new QToolButton(m_popup);
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        // The move changes only the model, so the title and grid must be redrawn after it. Each
        // button keeps its own copy of its move.
        connect(b, &QToolButton::clicked, this, [this, move] {
            move(m_model);
            showPopupMonth();
        });
        nav->addWidget(b);
    };
    // Right to left: the earlier months are on the right.
    button(u"»"_s, u"سال قبل"_s, [](DatePickerModel &m) { m.previousYear(); });
    button(u"›"_s, u"ماه قبل"_s, [](DatePickerModel &m) { m.previousMonth(); });
    m_title = new QLabel(m_popup);
    m_title->setAlignment(Qt::AlignCenter);
    nav->addWidget(m_title, 1);
    button(u"‹"_s, u"ماه بعد"_s, [](DatePickerModel &m) { m.nextMonth(); });
    button(u"«"_s, u"سال بعد"_s, [](DatePickerModel &m) { m.nextYear(); });
    v->addLayout(nav);
    // The grid works on this same model, so a day chosen there is what pickFromPopup reads.
    m_grid = new PersianMonthGrid(m_model, m_popup);
    m_grid->setFont(font());
    QFont bold = font();
    bold.setBold(true);
    // Fridays bold in red: the row of Fridays uses a bold font.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->item(6, c)->setFont(bold);
    v->addWidget(m_grid);
    connect(m_grid, &PersianMonthGrid::daySelected, this, &PersianDateEdit::pickFromPopup);
}

void PersianDateEdit::showPopupMonth()
{
    m_title->setText(PersianMonthName(m_model.month()) + u" "_s + QString::number(m_model.year()));
    // Set at each redraw, so the circle is right even when the control has stayed open past
    // midnight.
    m_grid->setCircledDate(TodayDate());
    m_grid->refresh();
}

void PersianDateEdit::openPicker()
{
    // Ctrl+Enter and a double click get here without the button, so disabling the button alone
    // would not protect a read-only box.
    if (m_edit->isReadOnly() || !isEnabled())
        return;
    if (!m_popup)
        buildPopup();
    SetDateFormats();
    const qint64 d = date();
    // 0 passes as a valid Persian date, so it is excluded separately; a blank or half-typed box
    // opens on today.
    m_model.openOn(IsValidPersianDate(d) && d != 0 ? d : TodayDate());
    showPopupMonth();
    // The placement below needs the final width and height.
    m_popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(layoutDirection() == Qt::RightToLeft ? width() - m_popup->width() : 0, height()));
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        at.setX(qBound(area.left(), at.x(), area.right() - m_popup->width()));
        // Without room below, the popup goes above the control. With the control's top at 1000,
        // its height 24, a popup of 200 and a screen bottom of 1079, 1224 is too low and the popup
        // moves to 800.
        if (at.y() + m_popup->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
    }
    m_popup->move(at);
    m_popup->show();
    m_grid->setFocus();
}

void PersianDateEdit::pickFromPopup()
{
    const qint64 d = m_model.selectedDate();
    m_popup->hide();
    // setDate is silent, so the change is announced once, at the end, when the box already shows
    // the new date.
    setDate(d);
    m_edit->setFocus();
    emit dateChanged(d);
}

bool PersianDateEdit::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_edit && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && (k->modifiers() & Qt::ControlModifier)) {
            SetDateFormats();
            openPicker();
            return true;
        }
        // Enter with Shift or Alt is left to the box.
        if (enter && !(k->modifiers() & (Qt::ShiftModifier | Qt::AltModifier))) {
            SetDateFormats();
            // Enter acts as Tab.
            focusNextChild();
            return true;
        }
    }
    // An impossible date is named when the box is left, not only when the
    // window saves: the box takes the keyboard back.
    if (o == m_edit && e->type() == QEvent::FocusOut && !m_edit->isReadOnly()) {
        const Qt::FocusReason why = static_cast<QFocusEvent *>(e)->reason();
        // Its own calendar, or another window taking the keyboard, is no leaving.
        if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason && hasImpossibleDate())
            QMetaObject::invokeMethod(this, &PersianDateEdit::refuseImpossibleDate, Qt::QueuedConnection);
    }
    // A double click (also the shared Ctrl+Enter of a form) drops the calendar down.
    if (o == m_edit && e->type() == QEvent::MouseButtonDblClick) {
        openPicker();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

QString PersianDateEdit::impossibleDateText() { return u"تاريخ وارد شده صحيح نيست"_s; }

bool PersianDateEdit::hasImpossibleDate() const
{
    // An untouched box leaves nothing after the slashes are removed and is never impossible. A
    // half-typed "1403/1" gives 14031, which is not eight digits and so is impossible. IsValidDate
    // makes the test follow the company's calendar.
    const QString typed = m_edit->text().remove(u'_').remove(u'/').trimmed();
    return !typed.isEmpty() && !IsValidDate(date());
}

void PersianDateEdit::refuseImpossibleDate()
{
    // Still wrong, still shown, and not back in the box already (the window
    // may have closed, or the date been mended, meanwhile).
    if (!hasImpossibleDate() || !isVisible() || m_edit->isReadOnly() || m_refusing)
        return;
    // While the message is up, another queued refusal returns at the test above instead of opening
    // a second message.
    m_refusing = true;
    programEnvironment().message(impossibleDateText(), MsgErrorIn, QString(), window());
    m_refusing = false;
    // The window may have been closed while the message was shown.
    if (isVisible()) {
        m_edit->setFocus(Qt::OtherFocusReason);
        m_edit->selectAll();
    }
}

void PersianDateEdit::changeEvent(QEvent *e)
{
    // Before the first opening there is no grid; buildPopup gives it the current font then.
    if (e->type() == QEvent::FontChange && m_grid)
        m_grid->setFont(font());
    QWidget::changeEvent(e);
}
