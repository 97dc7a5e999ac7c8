/*
 * Shows a short text that fades out under a timer, and builds rich-text tool tips separately from
 * it. HintMessage() sets the text, size, opacity and place and starts the timer; step() then
 * lowers the opacity until the window closes. A key press, loss of activation or an empty text
 * ends the hint early, and the shared window from hintWindow() is hidden and used again.
 */
#include "shell/HintWindow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>

HintWindow::HintWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("HintFormC"));
    // Keeps the focus where the user is typing when the hint appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);
    resize(310, 52);
    textLabel = new QLabel(this);
    textLabel->setObjectName(QStringLiteral("Label1"));
    textLabel->setLayoutDirection(Qt::LeftToRight);
    textLabel->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(8, 0, 8, 0);
    lay->addWidget(textLabel);
    fadeTimer = new QTimer(this);
    // From 255 it takes 55 ticks to reach 200 and 19 more to reach 10, so a hint lasts about 74 *
    // 50 ms = 3.7 seconds.
    fadeTimer->setInterval(50);
    connect(fadeTimer, &QTimer::timeout, this, &HintWindow::step);
}

void HintWindow::HintMessage(const QString &text)
{
    if (text.isEmpty()) {
        if (isVisible())
            close();
        return;
    }
    textLabel->setText(text);
    textLabel->adjustSize();
    resize(textLabel->sizeHint().width() + 16 + 16, height());
    m_opacity = 255;
    setWindowOpacity(1.0);
    // Asked again for each hint, after the resize; without a source the window keeps its position.
    if (m_place)
        move(m_place());
    show();
    raise();
    fadeTimer->start();
}

void HintWindow::step()
{
    m_opacity = nextOpacity(m_opacity);
    if (fadedOut(m_opacity)) {
        fadeTimer->stop();
        close();
        return;
    }
    setWindowOpacity(m_opacity / 255.0);
}

void HintWindow::keyPressEvent(QKeyEvent *e)
{
    close();
    e->accept();
}

bool HintWindow::event(QEvent *e)
{
    if (e->type() == QEvent::WindowDeactivate && isVisible())
        close();
    // close() passes through here whatever caused it, so a hint closed early does not leave the
    // timer running on a hidden window.
    if (e->type() == QEvent::Close)
        fadeTimer->stop();
    return QWidget::event(e);
}

HintWindow *hintWindow()
{
    // Becomes null if the window is destroyed, and the next call then builds a new one.
    static QPointer<HintWindow> w;
    if (!w)
        w = new HintWindow;
    return w;
}

namespace BalloonTips {

int iconKind(int iconType)
{
    // The result indexes the four marks in AddToolTip(), so it must stay within 0 to 3.
    return iconType >= 0 && iconType <= 3 ? iconType : 0;
}

void AddToolTip(QWidget *control, int iconType, const QString &text, const QString &title)
{
    if (!control)
        return;
    static const char16_t *marks[] = {u"", u"\u2139 ", u"\u26A0 ", u"\u26D4 "};
    const int kind = iconKind(iconType);
    // The title is cut before it is escaped, so the cut cannot split an entity such as &amp;.
    const QString head = QString::fromUtf16(marks[kind]) + title.left(255).toHtmlEscaped();
    control->setToolTip(QStringLiteral("<div dir='rtl'><b>") + head + QStringLiteral("</b><br/>")
                        + text.toHtmlEscaped() + QStringLiteral("</div>"));
    control->setProperty("balloonIcon", kind);
    control->setProperty("balloonTitle", title.left(255));
}

} // namespace BalloonTips
