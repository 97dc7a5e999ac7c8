#pragma once
#include <QList>
#include <QPair>
#include <QString>

// Persian captions of the data module's tables, used as the titles of its
// messages and to name a table that a server error points at. Keys are
// component or table names, compared without regard to case.
using CaptionPair = QPair<QString, QString>;

// The caption list; openWorkingTables fills it on every call (FillTableCaptions).
QList<CaptionPair> &TableCaptions();
// Puts the program's full list of pairs into TableCaptions().
void FillTableCaptions();
// The caption of a table or component name; the input itself when no pair
// matches (names are compared without regard to case).
QString tableCaption(const QString &XInput);
