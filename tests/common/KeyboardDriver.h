#pragma once
// Driving windows as a bookkeeper does, with keys alone: every key goes to
// the widget that has the keyboard at that moment, the way the platform
// delivers it, and what it started (queued) runs before the next one.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <string>

namespace testsupport {

// Lets what the last key started run to its end.
inline void settleKeys()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

// The focused widget's class and name, for failure messages.
inline std::string focusedName()
{
    const QWidget *f = QApplication::focusWidget();
    return f ? std::string(f->metaObject()->className()) + " " + f->objectName().toStdString() : "none";
}

// One key to the focused widget; false when nothing has the keyboard.
inline bool pressKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *f = QApplication::focusWidget();
    if (!f)
        return false;
    QTest::keyClick(f, key, mods);
    settleKeys();
    return true;
}

// Each character to the widget focused at that moment (the first one typed
// into a grid cell opens its editor); Persian and other non-Latin letters,
// digits and emoji as the text of a key. False when nothing has the keyboard.
inline bool typeKeys(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        QWidget *f = QApplication::focusWidget();
        if (!f)
            return false;
        if (c.unicode() < 128) {
            QTest::keyClick(f, c.toLatin1());
        } else if (c.isHighSurrogate() && i + 1 < text.size()) {
            // A character outside the basic plane (an emoji) is one key.
            const QString pair = text.mid(i++, 2);
            QTest::sendKeyEvent(QTest::Click, f, Qt::Key_unknown, pair, Qt::NoModifier);
        } else {
            QTest::sendKeyEvent(QTest::Click, f, Qt::Key(c.unicode()), QString(c), Qt::NoModifier);
        }
        settleKeys();
    }
    return true;
}

} // namespace testsupport
