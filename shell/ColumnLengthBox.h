#pragma once
// A box typed into a text column: it takes as many characters as the column
// holds, counted as the column counts them (so an emoji is one, not two), and
// no control characters the column would not keep. What goes past the length
// is cut from the end of what was just typed or pasted, and the hint under
// the box says how long the column is and how much was not taken.
class QLineEdit;

// Limits `box` to `columnLength` characters (0: no limit). A box with a
// validator of its own keeps it and counts as a QLineEdit does.
void LimitToColumn(QLineEdit *box, int columnLength);
// The column length LimitToColumn gave the box; 0 when none.
int ColumnLengthOf(const QLineEdit *box);
