#pragma once
// The focus mark: whatever control has the keyboard, in every window, shows
// a frame around it, reached by Tab, Shift+Tab, a key of the window or the
// mouse alike (the style alone marks some controls only after Tab, and some
// never).
class QWidget;

namespace focusmark {

// Follows the keyboard from now on (once per program; later calls do nothing).
void install();

// The control the mark is around (nullptr when none is shown).
QWidget *markedWidget();

} // namespace focusmark
