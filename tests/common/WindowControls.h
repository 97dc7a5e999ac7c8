#pragma once
// The controls a window's description names: each found by its object name,
// with its caption where it has one (a button's or check box's text, a
// label's text, a group's title).
#include <QApplication>
#include <QLabel>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

struct NamedControl {
    QString name;
    QString caption = {}; // empty: the control has none to check
};

inline QString captionOf(const QWidget *w)
{
    const QVariant text = w->property("text"); // a button's, a check box's, a label's
    return text.isValid() ? text.toString() : w->property("title").toString(); // a group's
}

inline void expectControls(const QWidget *window, const QList<NamedControl> &controls)
{
    for (const NamedControl &c : controls) {
        SCOPED_TRACE(c.name.toStdString());
        const QWidget *w = window->findChild<QWidget *>(c.name);
        ASSERT_TRUE(w) << "missing";
        if (!c.caption.isEmpty())
            EXPECT_EQ(captionOf(w), c.caption);
    }
}

// The one-line hint shown under a box or cell now (what the box did not
// take and why); empty when none is on the screen.
inline QString visibleBoxHint()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *label = qobject_cast<QLabel *>(w); label && label->objectName() == u"BoxHint" && label->isVisible())
            return label->text();
    return {};
}

} // namespace testsupport
