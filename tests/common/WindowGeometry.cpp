/*
 * Walks the widget tree under a window and turns layout faults into lines of text. faults() looks
 * at the window itself, then hands it to check(), which asks seenWhole() and captionFault() about
 * the visible children of one parent, goes down into containers and last compares the siblings
 * with one another. The lines gather in one list passed down by reference, so a parent's overlap
 * lines follow those of its descendants. The answers hold for the geometry of the moment, so show
 * and lay out the window before the call. wholeRowsShown() and popupFault() stand apart from this
 * walk.
 */
#include "tests/common/WindowGeometry.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QRubberBand>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTableView>
#include <QHeaderView>
#include <QTextDocument>
#include <QTextOption>
#include <QToolBar>
#include <QToolButton>

namespace windowgeometry {

namespace {

// The raw text, mnemonic ampersands included; widgetName() takes them out. A widget of another
// class gives an empty string, which sends widgetName() on to the class name.
QString captionOf(const QWidget *w)
{
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    return {};
}

// Climbs from `w` and stops short of `window`, prepending so that the outermost name comes first:
// a button "ok" in a panel "form" gives "form/ok".
QString path(const QWidget *w, const QWidget *window)
{
    QStringList parts;
    for (const QWidget *p = w; p && p != window; p = p->parentWidget())
        parts.prepend(widgetName(p));
    return parts.join(u'/');
}

// A control drawn whole by itself: its children are its own parts.
bool isControl(const QWidget *w)
{
    // check() does not look inside what passes here. Table views and text editors match as scroll
    // areas of their own kind; a plain QScrollArea is left out because its content is ordinary
    // widgets that need checking.
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w) ||
           qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTabBar *>(w) ||
           qobject_cast<const QProgressBar *>(w) || qobject_cast<const QAbstractSlider *>(w) ||
           qobject_cast<const QToolBar *>(w) || qobject_cast<const QMenuBar *>(w) ||
           qobject_cast<const QStatusBar *>(w) ||
           (qobject_cast<const QAbstractScrollArea *>(w) && !qobject_cast<const QScrollArea *>(w));
}

// Parts Qt adds for itself that are drawn over others by design.
bool isFrameworkPart(const QWidget *w)
{
    // check() leaves these out altogether: they are not tested for being cut, not compared with
    // siblings and not entered. The prefix matches the viewport and scroll bar containers that Qt
    // names itself.
    return qobject_cast<const QRubberBand *>(w) || qobject_cast<const QSizeGrip *>(w) ||
           qobject_cast<const QFocusFrame *>(w) || w->objectName() == QLatin1String("FrozenColumn") ||
           qobject_cast<const QSplitterHandle *>(w) || w->objectName().startsWith(QLatin1String("qt_scrollarea_"));
}

// Whether the frames around `w` let it be seen whole, up to the top-level
// window: each parent clips it, except a scroll area's viewport that scrolls
// to it.
bool seenWhole(const QWidget *w)
{
    // Both rectangles are in the top-level window's coordinates: `r` is what must be seen, `seen`
    // is what the parents leave of it. A widget 20 wide at x 90 in a parent 100 wide keeps only
    // 10, so the two differ at the end.
    QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    QRect seen = r;
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        const QWidget *area = p->parentWidget();
        auto *scroll = area ? qobject_cast<const QScrollArea *>(area) : nullptr;
        // One scroll bar that may appear is enough; with both policies off the viewport clips like
        // any other parent.
        const bool scrolls = scroll && scroll->viewport() == p &&
                             (scroll->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff ||
                              scroll->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
        // A grid's filter and footer rows scroll sideways with its columns.
        const bool gridStrip = p->objectName() == QLatin1String("FilterRow") ||
                               p->objectName() == QLatin1String("FooterRow");
        // The strip takes the place of the widget inside it, and what was clipped so far is
        // forgotten: a field beyond the strip's edge is no fault, but the strip itself must still
        // fit the parents further out.
        if (gridStrip) {
            seen = QRect(p->mapTo(w->window(), QPoint(0, 0)), p->size());
            r = seen;
            continue;
        }
        if (scrolls) {
            // Reached by scrolling: from here on the scroll area is what must be seen.
            seen = QRect(scroll->mapTo(w->window(), QPoint(0, 0)), scroll->size());
            r = seen;
            continue;
        }
        seen &= QRect(p->mapTo(w->window(), QPoint(0, 0)), p->size());
        // A window may have a parent widget but is not clipped by it, so the climb ends here.
        if (p->isWindow())
            break;
    }
    return seen == r;
}

// Works on its own copy. The ampersand marks a shortcut letter and takes no room, so "&Save" is
// measured as "Save".
QString plainText(QString text)
{
    text.remove(QLatin1Char('&'));
    return text;
}

// The caption's fault, or an empty string.
QString captionFault(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        // A label that is empty or shows a picture has no caption to measure.
        if (label->text().isEmpty() || (label->pixmap().isNull() == false))
            return {};
        if (label->wordWrap()) {
            // No line is wider than the label: a word that cannot be broken
            // would run past its edge.
            const int room = label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
            // Lays the text out a second time with the label's font and direction, breaking only
            // between words, so that idealWidth() shows a word too long for the room. The
            // document's default margin would add to the width and is set to zero.
            QTextDocument doc;
            doc.setDocumentMargin(0);
            doc.setDefaultFont(label->font());
            QTextOption option = doc.defaultTextOption();
            option.setTextDirection(label->layoutDirection());
            option.setWrapMode(QTextOption::WordWrap);
            doc.setDefaultTextOption(option);
            // Text goes in as HTML only if the label's format is not plain and the text looks like
            // rich text; otherwise tags would be measured wrongly.
            if (label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text()))
                doc.setPlainText(label->text());
            else
                doc.setHtml(label->text());
            doc.setTextWidth(room);
            // idealWidth() is fractional, so one pixel of rounding is let through: in a room of
            // 100, 100.6 passes and 101.5 is a fault.
            if (doc.idealWidth() > room + 1)
                return QStringLiteral("a line %1 wide in a wrapping label of %2").arg(doc.idealWidth()).arg(room);
            if (label->height() < label->heightForWidth(label->width()))
                return QStringLiteral("wrapped caption taller than the label (%1 < %2)")
                    .arg(label->height())
                    .arg(label->heightForWidth(label->width()));
            return {};
        }
        // The size hint of a label that does not wrap covers its margins and frame as well as the
        // text, so it is held against the outer size.
        const QSize need = label->sizeHint();
        if (need.width() > label->width() || need.height() > label->height())
            return QStringLiteral("caption %1x%2 in a label of %3x%4")
                .arg(need.width())
                .arg(need.height())
                .arg(label->width())
                .arg(label->height());
        return {};
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(w)) {
        if (button->text().isEmpty())
            return {};
        // The style works out the room for the caption from the button's state, size and content,
        // so the option has to be filled before subElementRect() is asked.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QCheckBox *>(button))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<const QRadioButton *>(button))
            contents = QStyle::SE_RadioButtonContents;
        else if (qobject_cast<const QToolButton *>(button))
            contents = QStyle::SE_PushButtonContents;
        const QRect room = button->style()->subElementRect(contents, &option, button);
        const QFontMetrics fm(button->font());
        int need = 0;
        // A caption may have several lines; the widest one decides.
        for (const QString &line : plainText(button->text()).split(u'\n'))
            need = qMax(need, fm.horizontalAdvance(line));
        // Icon and text share the contents of a push or tool button, so the icon and a gap of 4
        // count too: text 60 wide with a 16 pixel icon needs 80.
        if (!button->icon().isNull() && !qobject_cast<const QCheckBox *>(button) &&
            !qobject_cast<const QRadioButton *>(button))
            need += button->iconSize().width() + 4;
        // Height: the ink of the caption's letters, not the font's line
        // height (a Persian font's line is far taller than its letters).
        int ink = 0;
        const QStringList lines = plainText(button->text()).split(u'\n');
        for (const QString &line : lines)
            ink = qMax(ink, fm.tightBoundingRect(line).height());
        // Several lines are counted at full line height, as they are stacked: three lines of 20
        // need 60. The height is held against the whole button, the width against the contents
        // only.
        const int tall = lines.size() == 1 ? ink : fm.height() * int(lines.size());
        if (need > room.width() || tall > button->height())
            return QStringLiteral("caption %1 wide in room of %2 (button %3x%4)")
                .arg(need)
                .arg(room.width())
                .arg(button->width())
                .arg(button->height());
        return {};
    }
    if (auto *box = qobject_cast<const QGroupBox *>(w)) {
        if (box->title().isEmpty())
            return {};
        // A checkable box counts 20 pixels more for its indicator, and 8 are added in either case:
        // a title 100 wide needs 128 or 108.
        const int need = QFontMetrics(box->font()).horizontalAdvance(plainText(box->title())) +
                         (box->isCheckable() ? 20 : 0) + 8;
        if (need > box->width())
            return QStringLiteral("title %1 wide in a box of %2").arg(need).arg(box->width());
    }
    return {};
}

// Handles the children of one parent and calls itself for containers, with `window` unchanged so
// that paths and positions stay relative to the same window.
void check(QWidget *parent, QWidget *window, QStringList &out)
{
    QList<QWidget *> shown;
    for (QObject *o : parent->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        // Hidden children take no room on the screen, and a child that is a window of its own is
        // not laid out in this parent.
        if (!w || w->isWindow() || !w->isVisible() || isFrameworkPart(w))
            continue;
        // Noted before the tests below, so a widget that is cut off still takes part in the
        // overlap comparison.
        shown << w;
        if (!seenWhole(w))
            out << path(w, window) + QStringLiteral(": cut off by its window (at %1,%2 size %3x%4)")
                                         .arg(w->mapTo(window, QPoint(0, 0)).x())
                                         .arg(w->mapTo(window, QPoint(0, 0)).y())
                                         .arg(w->width())
                                         .arg(w->height());
        const QString caption = captionFault(w);
        if (!caption.isEmpty())
            out << path(w, window) + QStringLiteral(": ") + caption;
        // Goes straight to the content widget, past the viewport and the scroll bars, which are
        // Qt's own.
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            if (scroll->widget())
                check(scroll->widget(), window, out);
        } else if (qobject_cast<QMdiArea *>(w)) {
            // The child windows are checked as windows of their own.
        } else if (!isControl(w)) {
            check(w, window, out);
        }
    }
    // Siblings share a parent, so their geometries compare directly; starting `j` after `i`
    // reports a pair once. Edges that only touch do not intersect: one widget may end at pixel 99
    // and the next begin at 100.
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                out << path(shown[i], window) + QStringLiteral(" overlaps ") + widgetName(shown[j]);
}

} // namespace

// simplified() turns line breaks into spaces, so a caption keeps the fault on one line, and it is
// cut to 30 characters. The class name is the last resort, so the result is not empty.
QString widgetName(const QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    const QString caption = plainText(captionOf(w)).simplified();
    if (!caption.isEmpty())
        return u'«' + caption.left(30) + u'»';
    return QString::fromLatin1(w->metaObject()->className());
}

int wholeRowsShown(const QTableView *view)
{
    // Without a model or rows there is no first row to measure, so the header's default height
    // stands in.
    const int row = view->model() && view->model()->rowCount() > 0 ? view->rowHeight(0)
                                                                     : view->verticalHeader()->defaultSectionSize();
    // Integer division drops the partly shown row: a viewport of 250 with rows of 30 gives 8. A
    // hidden first row has height 0 and gives 0 rather than a division by zero.
    return row > 0 ? view->viewport()->height() / row : 0;
}

// The screen is tested first, so a popup with both faults is reported only as running off it.
QString popupFault(const QRect &popup, const QRect &cell, const QRect &screen, int near)
{
    if (!screen.contains(popup))
        return QStringLiteral("popup at %1,%2 size %3x%4 runs off the screen")
            .arg(popup.x())
            .arg(popup.y())
            .arg(popup.width())
            .arg(popup.height());
    // The cell grows by `near` on its four sides and the popup must share a pixel with it. With
    // `near` 4 and a cell over x 100 to 149, a popup starting at 153 passes and one at 154 does
    // not. A popup lying over the cell passes too.
    const QRect around = cell.adjusted(-near, -near, near, near);
    if (!popup.intersects(around))
        return QStringLiteral("popup at %1,%2 size %3x%4 is not next to its cell at %5,%6 size %7x%8")
            .arg(popup.x())
            .arg(popup.y())
            .arg(popup.width())
            .arg(popup.height())
            .arg(cell.x())
            .arg(cell.y())
            .arg(cell.width())
            .arg(cell.height());
    return {};
}

QStringList faults(QWidget *window)
{
    QStringList out;
    // `window` may be a widget embedded in another, such as an MDI child; hidden, it has nothing
    // to report.
    if (!window->isWindow() && !window->isVisible())
        return out;
    // Only an embedded window can be clipped by frames around it; a top-level one goes straight to
    // its children.
    if (!window->isWindow() && !seenWhole(window))
        out << widgetName(window) + QStringLiteral(": the window itself is cut off (%1x%2)")
                                        .arg(window->width())
                                        .arg(window->height());
    check(window, window, out);
    return out;
}

} // namespace windowgeometry
