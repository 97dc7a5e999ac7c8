#pragma once
#include <QIcon>
#include <QString>

// Pictures of the toolbar buttons, drawn by the program. Direction-bearing
// pictures (the record navigator) are mirrored when the layout is right to left,
// so "first" points to the right-hand edge where the first record is.
QIcon toolbarIcon(const QString &name, bool rightToLeft);
