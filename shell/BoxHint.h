#pragma once
// A one-line hint just under a box (or a grid's open cell): what the box did
// not take and why. It stays while the keyboard is in the box, so it is read
// after the key that caused it is let go (a tooltip closes at that moment),
// and goes when the box loses the keyboard, is hidden or closed, or when the
// box takes it down (a full box with room again, a number box taking an edit).
#include <QString>

class QWidget;

namespace BoxHint {

inline constexpr const char *ObjectName = "BoxHint";

void show(QWidget *box, const QString &text);
// Hides the hint when it is the one shown for `box`.
void hide(const QWidget *box);

} // namespace BoxHint
