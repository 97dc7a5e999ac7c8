#include "shell/BoxHint.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>

namespace BoxHint {

namespace {

QPointer<QLabel> g_label;
QPointer<QWidget> g_box;

// Closes the hint when its box loses the keyboard or is hidden.
class Watcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type t = event->type();
        if (watched == g_box && (t == QEvent::FocusOut || t == QEvent::Hide))
            hide(g_box);
        return false;
    }
};

Watcher *watcher()
{
    static QPointer<Watcher> w;
    if (!w)
        w = new Watcher;
    return w;
}

QLabel *labelFor(QWidget *box)
{
    // The hint belongs to the box's window, so it goes with it.
    QWidget *window = box->window();
    if (g_label && g_label->parentWidget() != window)
        delete g_label;
    if (!g_label) {
        g_label = new QLabel(window, Qt::ToolTip | Qt::FramelessWindowHint);
        g_label->setObjectName(QString::fromLatin1(ObjectName));
        g_label->setAttribute(Qt::WA_ShowWithoutActivating);
        g_label->setLayoutDirection(Qt::RightToLeft);
        g_label->setMargin(3);
        g_label->setFrameShape(QFrame::Box);
        g_label->setAutoFillBackground(true);
        QPalette p = g_label->palette();
        p.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
        p.setColor(QPalette::WindowText, Qt::black);
        g_label->setPalette(p);
    }
    return g_label;
}

} // namespace

void show(QWidget *box, const QString &text)
{
    if (!box)
        return;
    if (g_box && g_box != box)
        g_box->removeEventFilter(watcher());
    QLabel *label = labelFor(box);
    g_box = box;
    box->installEventFilter(watcher());
    // A box that goes (a grid's cell editor when the cell is left) takes its hint along.
    if (!box->property("boxHintWatched").toBool()) {
        box->setProperty("boxHintWatched", true);
        QObject::connect(box, &QObject::destroyed, watcher(), [] {
            if (!g_box && g_label)
                g_label->hide();
        });
    }
    label->setText(text);
    label->adjustSize();
    // Under the box, aligned with its right edge (the start of a right-to-left line).
    const QPoint under = box->mapToGlobal(QPoint(box->width(), box->height()));
    label->move(under.x() - label->width(), under.y());
    label->show();
    label->raise();
}

void hide(const QWidget *box)
{
    if (!box || box != g_box)
        return;
    g_box->removeEventFilter(watcher());
    g_box = nullptr;
    if (g_label)
        g_label->hide();
}

} // namespace BoxHint
