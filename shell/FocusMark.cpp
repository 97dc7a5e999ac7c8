/*
 * Keeps a single QFocusFrame around the widget that has the keyboard: install connects the
 * application's focus changes to follow, which moves, creates or detaches the frame.
 */
#include "shell/FocusMark.h"

#include <QApplication>
#include <QFocusFrame>
#include <QHash>
#include <QMenu>
#include <QPointer>

namespace focusmark {

namespace {

// The frame can be destroyed along with the widgets it sits among; the QPointer then becomes null
// and follow makes a new one.
QPointer<QFocusFrame> &frame()
{
    static QPointer<QFocusFrame> f;
    return f;
}

void follow(QWidget *now)
{
    // A window itself, a popup or a menu has no frame drawn around it.
    const bool marked = now && !now->isWindow() && !qobject_cast<QMenu *>(now) &&
                        now->window()->windowType() != Qt::Popup && now->isVisible();
    if (!marked) {
        if (frame())
            frame()->setWidget(nullptr);
        return;
    }
    if (!frame()) {
        frame() = new QFocusFrame(now);
        frame()->setObjectName(QStringLiteral("FocusMark"));
        frame()->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    frame()->setWidget(now);
    frame()->show();
}

} // namespace

void install()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) { follow(now); });
    // The signal reports only changes, so a widget already focused is marked here.
    follow(QApplication::focusWidget());
}

QWidget *markedWidget()
{
    return frame() && frame()->isVisible() ? frame()->widget() : nullptr;
}

} // namespace focusmark
