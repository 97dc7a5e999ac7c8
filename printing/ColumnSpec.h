#pragma once
// One entry of the print manager's column list: which field, its width,
// font, flags and captions. Kept as its 13 comma-separated fields; stored
// under "F_" + label as 12 fields (checked flag first).
#include "printing/PrintSource.h"

#include <QList>
#include <QString>
#include <QStringList>

struct ColumnSpec {
    QString label;       // the field's display label (trimmed)
    int fieldIndex = 0;
    int width = 0;       // characters; 0: the layout computes it
    int position = -1;   // stored position, -1 none
    QString fontName;
    QString fontSize;
    bool bold = false;
    bool noRepeat = false;
    bool lastInStack = false;
    int colour = -1;
    QString caption;
    QString groupCaption;
    bool leftAligned = false;
    bool checked = true;

    // The list item text: label padded or cut to 60 characters, then fields 2..13.
    QString itemText() const;
    static ColumnSpec fromItemText(const QString &text);
    // The stored form under "F_" + label, with the item's list position.
    QString storedForm(int listPosition) const;
    // Clears font, flags, colour and captions (keeps label, index, width, place).
    void clearProperties();
};

// The column list of a source: the offered fields in field order, merged
// with their stored forms, checked and ordered as stored.
QList<ColumnSpec> BuildColumnList(const QList<PrintColumn> &columns, const QHash<QString, QString> &stored);
// The stored column lines ("F_" label, stored form) of a list in its order.
QList<QPair<QString, QString>> StoredColumnLines(const QList<ColumnSpec> &list);
