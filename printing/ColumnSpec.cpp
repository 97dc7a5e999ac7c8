/*
 * Carries the print manager's columns between three forms: the source's columns, a ColumnSpec, and
 * comma-separated text for the list item or for storage. Both texts keep the look fields in the
 * same sequence, so one reader serves them from different offsets. BuildColumnList merges stored
 * lines into the offered columns and restores their order; StoredColumnLines writes the list back
 * with each entry's current place.
 */
#include "printing/ColumnSpec.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The sign stays outside the padding: 12 gives "00012" and -1 gives "-00001". Longer numbers are
// not cut.
QString fiveDigits(int n)
{
    return n < 0 ? u"-"_s + QString::number(-n).rightJustified(5, u'0') : QString::number(n).rightJustified(5, u'0');
}

QString yn(bool b) { return b ? u"Y"_s : u"N"_s; }

// An empty text is no number either, so a field missing from a short line ends up as the fallback.
int wholeOr(const QString &t, int fallback)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

// Commas and line breaks would break the comma-separated form: they become blanks.
QString safe(const QString &t)
{
    QString out = t;
    for (QChar &c : out)
        if (c == u',' || c == u'\n' || c == u'\r')
            c = u' ';
    return out;
}

// Font, flags, colour, captions and alignment: nine fields from `first` on,
// the same in the item text and in the stored form.
void readLook(const QStringList &f, int first, ColumnSpec *c)
{
    // value() gives an empty string past the end of the list, so a short or empty line leaves the
    // flags false and the colour -1.
    c->fontName = f.value(first);
    c->fontSize = f.value(first + 1);
    c->bold = f.value(first + 2) == u"Y"_s;
    c->noRepeat = f.value(first + 3) == u"Y"_s;
    c->lastInStack = f.value(first + 4) == u"Y"_s;
    c->colour = wholeOr(f.value(first + 5), -1);
    c->caption = f.value(first + 6);
    c->groupCaption = f.value(first + 7);
    c->leftAligned = f.value(first + 8) == u"Y"_s;
}

} // namespace

QString ColumnSpec::itemText() const
{
    const QString l = label.left(60).leftJustified(60, u' ');
    return QStringList{l, fiveDigits(fieldIndex), fiveDigits(width), fiveDigits(position), safe(fontName),
                       safe(fontSize), yn(bold), yn(noRepeat), yn(lastInStack), QString::number(colour),
                       safe(caption), safe(groupCaption), yn(leftAligned)}
        .join(u',');
}

ColumnSpec ColumnSpec::fromItemText(const QString &text)
{
    const QStringList f = text.split(u',');
    ColumnSpec c;
    c.label = f.value(0).trimmed();
    c.fieldIndex = wholeOr(f.value(1), 0);
    c.width = wholeOr(f.value(2), 0);
    c.position = wholeOr(f.value(3), -1);
    readLook(f, 4, &c);
    return c;
}

// Label and field index are left out: the label travels beside this text as its key, and the index
// is taken afresh from the source.
QString ColumnSpec::storedForm(int listPosition) const
{
    return QStringList{yn(checked), fiveDigits(width), QString::number(listPosition), safe(fontName), safe(fontSize),
                       yn(bold), yn(noRepeat), yn(lastInStack), QString::number(colour), safe(caption),
                       safe(groupCaption), yn(leftAligned)}
        .join(u',');
}

void ColumnSpec::clearProperties()
{
    fontName.clear();
    fontSize.clear();
    bold = noRepeat = lastInStack = leftAligned = false;
    colour = -1;
    caption.clear();
    groupCaption.clear();
}

QList<ColumnSpec> BuildColumnList(const QList<PrintColumn> &columns, const QHash<QString, QString> &stored)
{
    QList<ColumnSpec> list;
    bool checkedByStore = false;
    for (int i = 0; i < columns.size(); ++i) {
        const PrintColumn &col = columns[i];
        if (!col.visible || FieldPrintTag{col.printTag}.isHidden())
            continue;
        // A caption with nothing stored splits into one empty string, so each lookup below falls
        // back to its default.
        const QStringList s = stored.value(col.caption).split(u',');
        ColumnSpec c;
        c.label = col.caption.trimmed();
        // Counts skipped columns too, so it can differ from the entry's place in the list.
        c.fieldIndex = i;
        const int w = wholeOr(s.value(1), 0);
        c.width = w != 0 ? w : col.displayWidth;
        c.position = wholeOr(s.value(2), -1);
        readLook(s, 3, &c);
        if (s.value(0) == u"Y"_s) {
            c.checked = true;
            checkedByStore = true;
        } else if (s.value(0) == u"N"_s) {
            c.checked = false;
        } else {
            // Without a stored flag a column is checked until an earlier column with a stored "Y"
            // has been met. With nothing stored, all of them start checked.
            c.checked = !checkedByStore;
        }
        list.append(c);
    }
    // Stored positions first, smallest first; the rest keep their order behind them.
    const int n = int(list.size());
    // Each round picks the smallest stored position from p on; on a tie the earlier entry wins.
    // Positions from n - 1 up count as none, as such an entry ends up behind the others: stored 2,
    // 0, 1 becomes 0, 2, 1 and then 0, 1, 2.
    for (int p = 0; p < n; ++p) {
        int best = -1;
        for (int j = p; j < n; ++j) {
            const int pos = list[j].position;
            if (pos != -1 && pos < n - 1 && (best < 0 || pos < list[best].position))
                best = j;
        }
        // Moving instead of swapping keeps the entries passed over in their relative order.
        if (best > p)
            list.move(best, p);
        if (best < 0)
            break;
    }
    return list;
}

QList<QPair<QString, QString>> StoredColumnLines(const QList<ColumnSpec> &list)
{
    QList<QPair<QString, QString>> out;
    for (int i = 0; i < list.size(); ++i)
        out.append({list[i].label, list[i].storedForm(i)});
    return out;
}
