/*
 * Turns the rows of a print source into finished pages: lists of text, line, fill and image items
 * at fixed positions in layout units. A Builder makes one pass: it measures fonts and bands from
 * the settings, gives the checked columns their widths, then prints row after row, opening a new
 * page when the next row or total would not fit. Measuring has to come before placing, and placing
 * before printing, since each step reads what the last one stored. Columns too wide for one page
 * can be divided into sets; the engine then runs a further Builder for each later set with the
 * first one's plan and interleaves the pages. Sums are gathered while rows are printed and handed
 * out with the pages.
 */
#include "printing/ReportLayout.h"
#include "printing/PrintValues.h"
#include "shell/ProgramFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageSize>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Margins and band heights come from the settings in millimetres and are multiplied by this. Bare
// numbers in the drawing code, such as the 21 between two header lines, are layout units already.
constexpr double U = PreparedReport::UnitsPerMm;

// Text is measured on a device of 96 dots per inch: one layout unit a dot.
QPaintDevice *measuringDevice()
{
    // 3780 dots a metre are 96 dots an inch (3780 x 0.0254 = 96.01). The image is static because
    // the metrics objects get a pointer to it; its pixels are not drawn on.
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(3780);
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return &image;
}

QFont reportFont(const QString &name, int points, bool bold = false)
{
    const QString family = ProgramFont::installedPersianFamily(name);
    QFont f(family);
    // The size is set in pixels, so that text measures the same whatever screen the program runs
    // on: 10 points become 13 pixels, 7 points become 9. Qt refuses a pixel size of zero or less,
    // hence the lower bound of 1.
    f.setPixelSize(qMax(1, qRound(points * 96.0 / 72.0)));
    f.setBold(bold);
    return f;
}

const QList<QRgb> &colourList()
{
    // The colour box's list: its index is what layouts store, so the order stays.
    static const QList<QRgb> list = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                     0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                     0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    return list;
}

// AlignAbsolute keeps right and left as they are on paper; without it Qt swaps them for text laid
// out from right to left.
constexpr quint16 Right = Qt::AlignRight | Qt::AlignAbsolute;
constexpr quint16 Left = Qt::AlignLeft | Qt::AlignAbsolute;
constexpr quint16 Centre = Qt::AlignHCenter;

// One checked field within a column. The two indexes must not be mixed up: spec counts the checked
// entries and also picks the font, metrics and colour, while field counts the source's columns and
// picks the value and the sum.
struct Item {
    int spec = 0;  // index into the checked entries
    int field = 0; // index into the source's columns
    int stackPosition = 1;
    int stackSize = 1;
};

// A printed column, counted from the right edge of the page. Each takes one unit more than its
// width: columns 100 and 80 wide get the offsets 101 and 182, so the second one's left edge is 182
// units from the right.
struct Column {
    double offset = 0; // s after the column: its left edge is W - offset
    double width = 0;
    double narrowest = 0; // what a wrapping column may be narrowed to
    QList<Item> items;
    QString group;
};

// Columns too wide for one page go onto pages side by side: every set is laid
// out alone, with the same fonts and row heights, so their pages pair up.
struct AcrossPlan {
    int shrink = 0; // points taken off the body, column-header and column fonts
    QList<QList<Column>> sets;
    // The set that a later pass is to lay out. The first pass leaves it at 0, and layOut changes
    // it in its own copy of the plan.
    int set = 0;
};

// Fonts are made smaller to fit the columns, never below this size.
constexpr int MinimumPoints = 7;

// Sums by the source's field index. A field that was not added reads as a default Decimal, so an
// amount column of a report without rows still prints a total.
struct Sums {
    QHash<int, fb::Decimal> byField;
    void add(int field, const fb::Decimal &v) { byField[field] = byField.value(field) + v; }
    void clear() { byField.clear(); }
};

// One layout pass over one set of columns. It keeps references to the source, the request and the
// settings, so these must outlive it, and run() moves the result out, so a Builder serves for a
// single run.
class Builder {
public:
    Builder(const PrintSource &src, const ReportRequest &req, const AcrossPlan *plan = nullptr)
        : m_src(src), m_req(req), m_s(req.settings), m_plan(plan)
    {
    }
    LayoutOutcome run(const ReportLayoutEngine::NarrowPaperChooser &choose);
    const AcrossPlan &across() const { return m_across; }

private:
    bool measure();
    void collectCheckedColumns();
    void measureItems();
    bool canShrink() const;
    // Takes m_shrink off a font size without going under the minimum, and leaves a size that is
    // already at or under it alone. With m_shrink 2, 10 becomes 8; with 5 it becomes 7; a chosen 6
    // stays 6.
    int shrunk(int points) const { return points <= MinimumPoints ? points : qMax(MinimumPoints, points - m_shrink); }
    QString captionOf(const ColumnSpec &spec, const QString &group) const;
    QList<Column> stackColumns() const;
    bool placeColumns(const ReportLayoutEngine::NarrowPaperChooser &choose, bool *cancelled);
    bool fitCaptions();
    void startPage(int row);
    void finishPage();
    void addText(const QRectF &r, const QString &text, int font, quint16 flags, QRgb colour = 0);
    void addLine(double x1, double y1, double x2, double y2, bool dotted = false);
    double rowHeight(int row) const;
    double roughWidth(int spec, const QString &text) const;
    void printRow(int row);
    void printSums(double top, double height, const Sums &sums, const QString &caption, bool topRule);
    double summaryItemsHeight() const;
    void printSummaryItems(double top);
    void printColumnHeader(double top);
    void printPageHeader(double top);
    void printPageFooter();
    QString cellText(int row, const Item &item) const;
    QStringList headerLinesOf(int row) const
    {
        // The callback is asked only for a row that exists. A report without rows is still given a
        // page for row 0, and that page takes the request's fixed lines; headerItemsOf gives no
        // items in that case.
        return m_req.bands.headerLinesAt && row < m_src.rowCount() ? m_req.bands.headerLinesAt(row, m_s)
                                                                  : m_req.headerLines;
    }
    QList<HeaderItem> headerItemsOf(int row) const
    {
        return m_req.bands.headerItemsAt && row < m_src.rowCount() ? m_req.bands.headerItemsAt(row, m_W, m_s)
                                                                  : QList<HeaderItem>();
    }
    // The time stands at the header's top left, below any item there.
    static double timeTop(const QList<HeaderItem> &items, double line)
    {
        // Starts 4 units under the band's top and moves down past each item it would touch: an
        // item ending at 25 puts the time at 26. measure() and printPageHeader both call this, so
        // the height reserved and the place printed agree.
        double top = 4;
        for (const HeaderItem &item : items)
            if (item.rect.intersects(QRectF(4, top, 150, line)))
                top = item.rect.bottom() + 1;
        return top;
    }
    // Needs the callback and the user's setting together. measure() reserves room by this test and
    // printPageFooter prints by it, so the two must keep sharing it.
    bool showsAbsoluteCode() const { return m_req.bands.absoluteCodeAt && m_s.flag(u"Motlagh"_s); }
    bool isAmount(int field) const
    {
        // A field counts as an amount by its column kind or by its print tag. Amounts are
        // formatted from their decimal value, do not wrap, and are added up; other fields are
        // printed as the source's text.
        return m_cols[field].kind == PrintColumnKind::Amount || FieldPrintTag{m_cols[field].printTag}.isAmount();
    }
    double colLeft(const Column &c) const { return m_x0 + m_W - c.offset; }

    const PrintSource &m_src;
    const ReportRequest &m_req;
    const PrintLayoutSettings &m_s;
    QList<PrintColumn> m_cols;
    QList<ColumnSpec> m_checked;
    const AcrossPlan *m_plan = nullptr; // set on the later pages across
    AcrossPlan m_across;                // what the first pass decided
    QList<Column> m_columns;
    QList<Column> m_heightColumns;      // every column printed beside these rows (row heights)
    // Raised one point at a time by placeColumns, or taken from the plan on a later page across.
    // measure() and measureItems must run again after a change, as the fonts and heights depend on
    // it.
    int m_shrink = 0;
    LayoutOutcome m_out;
    // A short name for the report inside m_out, which must therefore be declared first. A copied
    // Builder would go on writing into the report of the one it was copied from, so do not copy
    // one.
    PreparedReport &r = m_out.report;

    int m_body = 0, m_title = 0, m_colHead = 0, m_colHeadBold = 0, m_company = 0, m_footer = 0, m_header = 0;
    QList<int> m_itemFonts; // per checked entry
    QList<QRgb> m_itemColours;
    double m_textUnit = 1, m_digitUnit = 1, m_lineHeight = 10;
    double m_x0 = 0, m_W = 0, m_top = 0, m_bottom = 0;
    double m_headerH = 0, m_colHeadH = 0, m_rowH = 0, m_footerH = 0, m_summaryH = 0, m_pageSumH = 0, m_cumSumH = 0;
    int m_n = 1;
    bool m_table = true, m_twoLine = false, m_horLine = false;
    // m_y is where the next row goes and moves down with each row or total; m_rowsTop stays at the
    // first row of the page, where the footer starts the vertical column rules.
    double m_y = 0, m_rowsTop = 0;
    // Index into r.pages of the page being filled; -1 until the first startPage, so the printed
    // number is this plus one.
    int m_page = -1;
    // The page numbers' places, kept so that run() can add the page count to them at the end. They
    // are positions in a page's item list, so nothing may be inserted before or removed from a
    // page's items once its number is noted; appending is fine.
    QList<QPair<int, int>> m_pageNumberItems; // page, item
    // All four are fed by printRow and differ in when they are cleared: m_pageSum at each new
    // page, m_groupSum after a group's total, m_total and m_running not at all.
    Sums m_total, m_pageSum, m_running, m_groupSum;
    // The text last printed for each no-repeat field. Clearing it makes the next row show its
    // values in full.
    QHash<int, QString> m_remembered;
    bool m_pageStart = true;
    int m_groupField = -1;
    int m_pageRow = 0;        // the first row of the page being laid out
    int m_lastRow = 0;        // the row printed last
    int m_groupStartPage = 0; // the page the current group started on
    QList<int> m_pageGroupStart; // per page: its group's first page
    QList<int> m_resetFields;    // fields whose change shows no-repeat values again
    int m_codeField = -1;            // a field named Code: page N of M counts per code
    QString m_currentCode;
    QHash<QString, int> m_lastPageOfCode; // the page a code's summary printed on
    QList<QString> m_pageCodes;      // the code of the current row when each page ended
    int m_captionColumn = -1;
    int m_itemsPerPage = 64;
    QList<QFontMetricsF> m_itemMetrics; // per checked entry
    QList<double> m_itemWidest;         // the widest character a text of the entry may hold
    mutable QList<QHash<char16_t, double>> m_charWidths; // per checked entry: advances of single characters
    // Holds the height of one row, because run() asks for it to test the fit and printRow asks
    // again to draw. measureItems resets it to -1, since new fonts make the stored height wrong.
    mutable int m_heightRow = -1;       // the last row measured, and its height
    mutable double m_height = 0;
};

void Builder::addText(const QRectF &rect, const QString &text, int font, quint16 flags, QRgb colour)
{
    // Empty text leaves no item behind, so the last item of a page is the one just added only when
    // the text was not empty. Items go onto the last page, so startPage must have run.
    if (text.isEmpty())
        return;
    PageItem i;
    i.kind = PageItem::Text;
    i.rect = rect;
    i.text = text;
    i.font = quint16(font);
    i.flags = flags | Qt::AlignVCenter;
    i.colour = qint32(colour & 0xffffff);
    r.pages.last().items.append(std::move(i));
}

void Builder::addLine(double x1, double y1, double x2, double y2, bool dotted)
{
    PageItem i;
    i.kind = PageItem::Line;
    // The rectangle carries the line's two end points and not an area: a horizontal line has
    // height 0 and a vertical one width 0.
    i.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    i.flags = dotted ? PageItem::Dotted : 0;
    r.pages.last().items.append(i);
}

// Derives the fonts, the printable area and the band heights from the settings. Each value is
// assigned afresh, so placeColumns can call it again after every step of shrinking. It returns
// false when the margins are negative or use up the paper, or when the bands and a single row do
// not fit between them.
bool Builder::measure()
{
    const auto size = [&](const QString &key, int fallback) { return m_s.number(key, fallback); };
    // Only the body and column-header fonts go through shrunk(); the title, company, page-header
    // and footer fonts keep their chosen sizes, since they have no part in the columns' widths.
    m_body = r.fontIndex(reportFont(m_s.value(u"FontName"_s), shrunk(size(u"FontSize"_s, 10))));
    m_title = r.fontIndex(reportFont(m_s.value(u"FontName_Title"_s), size(u"FontSize_Title"_s, 10), true));
    m_colHead = r.fontIndex(
        reportFont(m_s.value(u"FontName_ColumnHeader"_s), shrunk(size(u"FontSize_ColumnHeader"_s, 10))));
    m_colHeadBold = r.fontIndex(
        reportFont(m_s.value(u"FontName_ColumnHeader"_s), shrunk(size(u"FontSize_ColumnHeader"_s, 10)), true));
    m_company = r.fontIndex(reportFont(m_s.value(u"FontName_Company"_s), size(u"FontSize_Company"_s, 10), true));
    m_footer = r.fontIndex(reportFont(m_s.value(u"FontName_PageFooter"_s), size(u"FontSize_PageFooter"_s, 10)));
    m_header = r.fontIndex(reportFont(m_s.value(u"FontName_PageHeader"_s), size(u"FontSize_PageHeader"_s, 10)));
    const QFontMetricsF body(r.fonts[m_body], measuringDevice());
    // Units measured on the body font: a 30-character Persian sentence and 15 digits.
    m_textUnit = qMax(1, int(body.horizontalAdvance(u"نمونه متنها براي اندازه گيريها"_s)) / 22);
    // Dividing the width of 15 digits by 12 gives each digit some room to spare: a sample 105
    // units wide gives 8, where a digit takes 7. The bound of 1 keeps a column's estimated width
    // above zero.
    m_digitUnit = qMax(1, int(body.horizontalAdvance(u"258743955517864"_s)) / 12);
    m_lineHeight = body.height();

    const bool landscape = m_s.number(u"Print_Type"_s, 0) == 1;
    r.landscape = landscape;
    r.paperMm = PaperSizeMm(m_s.number(u"PaperType"_s, 1), landscape, m_s.number(u"PaperHeight"_s, 297),
                            m_s.number(u"PaperWidth"_s, 210));
    const double top = m_s.number(u"TopMargin"_s, 10), bottom = m_s.number(u"BottomMargin"_s, 10);
    const double right = m_s.number(u"RightMargin"_s, 10), left = m_s.number(u"LeftMargin"_s, 10);
    if (top < 0 || bottom < 0 || left < 0 || right < 0 || left + right >= r.paperMm.width()
        || top + bottom >= r.paperMm.height())
        return false;
    // The area between the margins. On A4 upright with margins of 10 mm at both sides, m_W is 190
    // mm in layout units and starts 10 mm from the paper's left edge.
    m_x0 = left * U;
    m_W = (r.paperMm.width() - left - right) * U;
    m_top = top * U;
    m_bottom = (r.paperMm.height() - bottom) * U;

    // How many fields may stand one above the other in a column. It must be at least 1, because
    // the column header divides its height by it.
    m_n = qMax(1, m_s.number(u"Column_Fields"_s, 1));
    m_twoLine = m_s.value(u"ColumnHeader_Count"_s).trimmed() == u"2"_s;
    // Any value but 1 gives the framed table with vertical rules; 1 gives separate rules above and
    // below each column instead.
    m_table = m_s.number(u"CrossType"_s, 0) != 1;
    m_horLine = m_s.flag(u"HorizonLine"_s);
    const QFontMetricsF head(r.fonts[m_colHead], measuringDevice());
    m_headerH = qMax(qMax(0, m_s.number(u"Header_Height"_s, 22)), m_req.bands.minHeaderHeightMm) * U;
    // The band grows to hold the identifier's header lines (the range lines of
    // a report window, a voucher's heading) and items.
    const QStringList firstLines = headerLinesOf(0);
    // Up to three lines rely on the set height; from four on, the band is made to reach the last
    // line. Five lines start their last one at 5 + 4 x 21 = 89, so the band becomes at least 89,
    // one line height and 2. The height is taken from the first row and holds for all pages;
    // printPageHeader leaves out a line that would pass its end.
    if (firstLines.size() > 3) {
        const double headerLine = QFontMetricsF(r.fonts[m_header], measuringDevice()).height();
        m_headerH = qMax(m_headerH, 5 + 21.0 * (firstLines.size() - 1) + headerLine + 2);
    }
    const QList<HeaderItem> firstItems = headerItemsOf(0);
    for (const HeaderItem &item : firstItems)
        m_headerH = qMax(m_headerH, item.rect.bottom() + 2);
    if (m_s.flag(u"PrintSaat"_s)) {
        const double headerLine = QFontMetricsF(r.fonts[m_header], measuringDevice()).height();
        m_headerH = qMax(m_headerH, timeTop(firstItems, headerLine) + headerLine + 2);
    }
    m_footerH = qMax(qMax(0, m_s.number(u"Footer_Height"_s, 8)), m_req.bands.minFooterHeightMm) * U;
    // The footer holds the footnote, the signature captions, the preparer's
    // line and the absolute code under the page number.
    const double footerLine = QFontMetricsF(r.fonts[m_footer], measuringDevice()).height();
    // The same two values as cellTop in printPageFooter: a footnote takes 30 units and the cells
    // start at 31, without one they start at 1. Change both places together.
    const double cellTop = m_s.value(u"E_ZirNevis"_s).trimmed().isEmpty() ? 1 : 31;
    // Room for two lines in a cell, the signature caption with the preparer under it. With a
    // footer line of 15 units the band is at least 37 units high, or 67 with a footnote.
    m_footerH = qMax(m_footerH, cellTop + 2 * footerLine + 6);
    if (showsAbsoluteCode())
        m_footerH = qMax(m_footerH, cellTop + 34 + footerLine + 2);
    // A first height, for captions of one line each. fitCaptions raises it once the column widths
    // are known and it is clear where captions wrap.
    m_colHeadH = qMax(qMax(0, m_s.number(u"ColumnHeader_Height"_s, 6)) * U,
                      head.height() * (m_twoLine ? 2 : m_n) + 2 + (m_n > 1 || m_twoLine ? 4 : 0));
    // The chosen distance between rows, but no less than the stacked lines with 2 units above and
    // below. This is the least height of a row; rowHeight makes a row taller when its text wraps.
    m_rowH = qMax(qMax(0, m_s.number(u"Dist_Bet_Rows"_s, 10)) * U, m_lineHeight * m_n + 4);
    m_summaryH = m_twoLine ? m_colHeadH / 2 + 1 : m_colHeadH;
    m_summaryH = qMax(m_summaryH, m_lineHeight * m_n + 4);
    m_pageSumH = m_s.flag(u"PageSum"_s) ? m_summaryH : 1;
    m_cumSumH = m_s.flag(u"ComulateSum"_s) ? m_summaryH : 0;
    // A page must hold its bands and at least one row.
    return m_top + m_headerH + m_colHeadH + m_rowH + m_summaryH + m_pageSumH + m_cumSumH + m_footerH <= m_bottom;
}

// Copies the checked entries in the request's order, which becomes the order from the right edge
// of the page. An entry whose field index lies outside the source's columns is passed over, so
// that later code can index m_cols without testing.
void Builder::collectCheckedColumns()
{
    for (const ColumnSpec &c : m_req.columns)
        if (c.checked && c.fieldIndex >= 0 && c.fieldIndex < m_cols.size())
            m_checked.append(c);
}

// Fills lists that run parallel to m_checked, one font, metrics object, character bound and colour
// an entry. They are emptied first because each step of shrinking calls this again, and the cached
// character widths and row height belong to the old fonts.
void Builder::measureItems()
{
    m_itemFonts.clear();
    m_itemMetrics.clear();
    m_itemWidest.clear();
    m_itemColours.clear();
    m_charWidths.clear();
    m_heightRow = -1;
    for (const ColumnSpec &c : m_checked) {
        // An entry without a font of its own takes the body's family, and one whose size is not a
        // number takes the report's font size.
        const QString name = c.fontName.trimmed().isEmpty() ? r.fonts[m_body].family() : c.fontName;
        bool ok = false;
        int size = c.fontSize.trimmed().toInt(&ok);
        if (!ok)
            size = m_s.number(u"FontSize"_s, 10);
        m_itemFonts.append(r.fontIndex(reportFont(name, shrunk(size), c.bold)));
        m_itemMetrics.append(QFontMetricsF(r.fonts[m_itemFonts.last()], measuringDevice()));
        // A bound on one character's width: the widest of the Persian letters
        // standing alone and of wide Latin ones, with room to spare.
        double widest = 0;
        for (QChar ch : u"ضصثقفغعهخحجچشسیيبلاتنمکكگظطزرذدپوژئءآWM@%"_s)
            widest = qMax(widest, m_itemMetrics.last().horizontalAdvance(ch));
        m_itemWidest.append(widest * 1.25);
        m_itemColours.append(ColumnColourOf(c.colour));
    }
}

// Tells whether another point off would still make some font smaller. This is what ends the loop
// in placeColumns: a font of 10 points allows three steps, down to 7.
bool Builder::canShrink() const
{
    if (shrunk(m_s.number(u"FontSize"_s, 10)) > MinimumPoints
        || shrunk(m_s.number(u"FontSize_ColumnHeader"_s, 10)) > MinimumPoints)
        return true;
    for (const ColumnSpec &c : m_checked) {
        bool ok = false;
        const int size = c.fontSize.trimmed().toInt(&ok);
        if (ok && shrunk(size) > MinimumPoints)
            return true;
    }
    return false;
}

QString Builder::captionOf(const ColumnSpec &spec, const QString &group) const
{
    QString text = spec.caption.isEmpty() ? spec.label : spec.caption;
    // In two-line mode the group's caption stands above the columns, so its words are taken out of
    // the column's own: "Balance Debit" in the group "Balance" prints as "Debit".
    if (m_twoLine && !group.isEmpty())
        text.remove(group);
    return text.trimmed();
}

// Gathers the checked entries into columns and estimates their widths. A stack ends at an entry
// marked last, after m_n entries, or at the end of the list. With m_n = 2 and four entries, the
// first of them marked last, the columns hold 1, 2 and 1 entries.
QList<Column> Builder::stackColumns() const
{
    const QFontMetricsF head(r.fonts[m_colHeadBold], measuringDevice());
    const auto itemWidth = [&](const ColumnSpec &c) {
        const PrintColumn &col = m_cols[c.fieldIndex];
        // The width in characters: the source's display width, cut to the print tag's cap, then at
        // least 15 for amounts. A width chosen in the layout replaces all of that.
        int chars = col.displayWidth;
        const FieldPrintTag tag{col.printTag};
        if (tag.widthCap() > 0)
            chars = qMin(chars, tag.widthCap());
        if (isAmount(c.fieldIndex))
            chars = qMax(chars, 15);
        if (c.width > 0)
            chars = c.width;
        double w = chars * (col.kind == PrintColumnKind::Text ? m_textUnit : m_digitUnit);
        // Without a chosen width the column is also wide enough for its whole label; with one,
        // only the longest word of the caption can still widen it.
        if (c.width == 0)
            w = qMax(w, c.label.size() * m_textUnit + 10);
        // The caption wraps at blanks, but a word of it is never cut, whatever
        // width was chosen: measured in the bold column-header font.
        const QString group = c.groupCaption.isEmpty() ? col.groupCaption : c.groupCaption;
        for (const QString &word : captionOf(c, group).split(u' ', Qt::SkipEmptyParts))
            w = qMax(w, head.horizontalAdvance(word) + 8);
        return w;
    };
    QList<Column> out;
    int i = 0;
    while (i < m_checked.size()) {
        Column col;
        QList<int> stack;
        for (int p = 1; i < m_checked.size(); ++p) {
            stack.append(i);
            const bool last = m_checked[i].lastInStack;
            ++i;
            if (last || p == m_n)
                break;
        }
        // A stack is as wide as its widest entry.
        for (int k : stack)
            col.width = qMax(col.width, itemWidth(m_checked[k]));
        for (int p = 0; p < stack.size(); ++p)
            col.items.append({stack[p], m_checked[stack[p]].fieldIndex, p + 1, int(stack.size())});
        const ColumnSpec &first = m_checked[stack.first()];
        col.group = first.groupCaption.isEmpty() ? m_cols[first.fieldIndex].groupCaption : first.groupCaption;
        // A lone text item wraps at blanks: its column may be narrowed down to
        // its caption's longest word and a few letters of text.
        const bool wraps = stack.size() == 1 && !isAmount(col.items.first().field)
                        && m_cols[col.items.first().field].kind == PrintColumnKind::Text;
        col.narrowest = col.width;
        if (wraps) {
            double word = 0;
            for (const QString &w : captionOf(first, col.group).split(u' ', Qt::SkipEmptyParts))
                word = qMax(word, head.horizontalAdvance(w) + 8);
            // A floor of eight text units, or the caption's longest word if that is wider. With a
            // text unit of 9 a column of 200 whose longest word needs 60 may go down to 72. Taking
            // the smaller of this and the width keeps narrowest from exceeding width, so the slack
            // is not negative.
            col.narrowest = qMin(col.width, qMax(word, 8 * m_textUnit));
        }
        out.append(col);
    }
    return out;
}

// The columns side by side from the right edge; false when they are wider than the paper.
static bool placeFromRight(QList<Column> &columns, double room)
{
    // Sets the offsets even when the result is false: placeColumns then counts from them how many
    // columns fit.
    double s = 0;
    for (Column &c : columns) {
        s += c.width + 1;
        c.offset = s;
    }
    return s <= room;
}

// The room the columns leave at the left is shared by the columns in
// proportion to their widths, so that no empty column remains at the page's
// edge and no one column takes it all; the last column takes what rounding
// leaves.
static void fillTheWidth(QList<Column> &columns, double room)
{
    // Reads the last offset, so placeFromRight must have run before. Columns that already reach
    // the left edge stay as they are.
    if (columns.isEmpty() || columns.last().offset >= room)
        return;
    const double spare = room - columns.last().offset;
    double widths = 0;
    for (const Column &c : columns)
        widths += c.width;
    // Columns of 100 and 50 in a room of 302 end at 152 and leave 150 to share: they get 100 and
    // 50 more, become 200 and 100 wide, and end at 302.
    if (widths > 0)
        for (Column &c : columns)
            c.width += spare * c.width / widths;
    placeFromRight(columns, room);
    columns.last().width += room - columns.last().offset;
    placeFromRight(columns, room);
}

// Narrows the wrapping columns, each in proportion to what it can give, until
// the columns fit; false when even their narrowest do not.
static bool narrowWrappingColumns(QList<Column> &columns, double room)
{
    double total = 0, slack = 0;
    for (const Column &c : columns) {
        total += c.width + 1;
        slack += c.width - c.narrowest;
    }
    const double excess = total - room;
    if (excess <= 0)
        return true;
    if (slack < excess)
        return false;
    // Columns of 200 (narrowest 100) and 150 (fixed) in a room of 300 need 352, so 52 must go: the
    // first gives 100 x 52 / 100 and becomes 148. The two tests above ensure that slack is greater
    // than zero here, and that no column falls below its narrowest.
    for (Column &c : columns)
        c.width -= (c.width - c.narrowest) * excess / slack;
    return placeFromRight(columns, room);
}

// Settles m_columns and the columns that decide row heights. *cancelled is set only when the
// chooser, or the lack of one, gives Cancel; run() uses it to tell a cancelled print from a
// refused one.
bool Builder::placeColumns(const ReportLayoutEngine::NarrowPaperChooser &choose, bool *cancelled)
{
    if (m_plan) {
        // A later page across: the columns and fonts the first pass chose.
        measureItems();
        m_columns = m_plan->sets.value(m_plan->set);
        // Row heights are taken over the columns of all sets, so that a row stands at the same
        // height on each of the pages lying side by side.
        for (const QList<Column> &set : m_plan->sets)
            m_heightColumns += set;
        return !m_columns.isEmpty() && fitCaptions();
    }
    // The columns do not fit: smaller fonts down to a readable floor, then
    // narrower text columns that wrap; only then the user is asked.
    QList<Column> columns;
    for (;;) {
        measureItems();
        columns = stackColumns();
        if (placeFromRight(columns, m_W) || !canShrink())
            break;
        // One point at a time, measuring everything again, so that the fonts end up no smaller
        // than the columns need.
        ++m_shrink;
        if (!measure())
            return false;
    }
    if (!placeFromRight(columns, m_W) && !narrowWrappingColumns(columns, m_W)) {
        placeFromRight(columns, m_W);
        // Offsets grow from column to column, so the ones that fit are a run from the right edge
        // and the rest are those that would be lost.
        int fitting = 0;
        while (fitting < columns.size() && columns[fitting].offset <= m_W)
            ++fitting;
        QStringList dropped;
        for (int c = fitting; c < columns.size(); ++c)
            for (const Item &it : columns[c].items)
                dropped << captionOf(m_checked[it.spec], QString());
        const ReportLayoutEngine::NarrowPaperChoice choice =
            choose ? choose(dropped) : ReportLayoutEngine::NarrowPaperChoice::Cancel;
        if (choice == ReportLayoutEngine::NarrowPaperChoice::Cancel) {
            *cancelled = true;
            return false;
        }
        if (choice == ReportLayoutEngine::NarrowPaperChoice::DropColumns) {
            // When even the first column is wider than the page, nothing is left here and the test
            // at the end returns false.
            columns = columns.mid(0, fitting);
        } else {
            // Pages across: the columns in turn, as many to a page as fit.
            m_across.shrink = m_shrink;
            QList<Column> set;
            double s = 0;
            for (Column c : columns) {
                // A column wider than the whole page is cut to it, less the one unit each column
                // takes in addition, so that it fits on a page alone.
                c.width = qMin(c.width, m_W - 1);
                // Starts a new page as soon as the next column would not fit. With a room of 300,
                // widths of 150, 120 and 100 take 151 + 121 = 272, and 101 more would pass 300, so
                // the third goes onto the second page. An empty set takes its column without the
                // test.
                if (!set.isEmpty() && s + c.width + 1 > m_W) {
                    placeFromRight(set, m_W);
                    m_across.sets.append(set);
                    set.clear();
                    s = 0;
                }
                s += c.width + 1;
                set.append(c);
            }
            placeFromRight(set, m_W);
            m_across.sets.append(set);
            for (QList<Column> &part : m_across.sets)
                fillTheWidth(part, m_W);
            columns = m_across.sets.first();
            for (const QList<Column> &part : m_across.sets)
                m_heightColumns += part;
        }
    }
    fillTheWidth(columns, m_W);
    m_columns = columns;
    // Without pages across, the printed columns alone decide the row heights.
    if (m_heightColumns.isEmpty())
        m_heightColumns = m_columns;
    return !m_columns.isEmpty() && fitCaptions();
}

// The column header grows to hold every caption wrapped in its column; false
// when the page then holds no row.
bool Builder::fitCaptions()
{
    // The totals' caption stands in the column just before the first amount column.
    for (int c = 1; c < m_columns.size() && m_captionColumn < 0; ++c)
        for (const Item &it : m_columns[c].items)
            if (isAmount(it.field)) {
                // An amount in the very first column is not looked at, since no column stands
                // before it. When no later column holds an amount the index stays -1 and printSums
                // prints no caption. The break leaves the inner loop only; the outer one ends by
                // its own condition.
                m_captionColumn = c - 1;
                break;
            }
    double need = 0;
    for (const Column &col : m_columns)
        for (const Item &it : col.items) {
            // Lone captions are bold and stacked ones are not. printColumnHeader makes the same
            // choice, and the width less 4 is its text rectangle, so what is measured here must
            // match what is drawn there.
            const bool single = col.items.size() == 1;
            const QFontMetricsF fm(r.fonts[single ? m_colHeadBold : m_colHead], measuringDevice());
            const QString text = captionOf(m_checked[it.spec], col.group);
            const double h = fm.boundingRect(QRectF(0, 0, qMax(1.0, col.width - 4), 1e6),
                                             Qt::TextWordWrap, text).height();
            const bool grouped = m_twoLine && !col.group.isEmpty();
            // A caption under a group needs its height twice, as the group's own line takes the
            // other half. In a stack of two, captions 30 units high need 2 x 30 + 6 = 66, and the
            // drawing code's (66 - 6) / 2 gives each its 30 back.
            need = qMax(need, grouped ? 2 * h + 8 : h * (m_twoLine ? 1 : m_n) + 6);
        }
    m_colHeadH = qMax(m_colHeadH, need);
    // The header may have grown since measure() made this test, so it is made again.
    return m_top + m_headerH + m_colHeadH + m_rowH + m_summaryH + m_pageSumH + m_cumSumH + m_footerH <= m_bottom;
}

QString Builder::cellText(int row, const Item &item) const
{
    if (isAmount(item.field))
        return printvalues::amountText(m_src.amount(row, item.field));
    return m_src.text(row, item.field);
}

void Builder::printPageHeader(double top)
{
    const double x = m_x0, w = m_W;
    // A company name typed into the layout goes before the request's; blanks alone count as not
    // typed. The title below follows the same rule.
    const QString company =
        m_s.value(u"E_CompName"_s).trimmed().isEmpty() ? m_req.company1 : m_s.value(u"E_CompName"_s);
    const QString title = m_s.value(u"E_Onvan"_s).trimmed().isEmpty() ? m_req.title : m_s.value(u"E_Onvan"_s);
    const double companyH = QFontMetricsF(r.fonts[m_company], measuringDevice()).height();
    const double titleH = QFontMetricsF(r.fonts[m_title], measuringDevice()).height();
    const double headerLine = QFontMetricsF(r.fonts[m_header], measuringDevice()).height();
    addText(QRectF(x, top + 4, w, companyH), company, m_company, Centre);
    addText(QRectF(x, top + 4 + companyH, w, companyH), m_req.company2, m_company, Centre);
    // The title stands 46 units down, or higher when the band is too low for that: a band of 50
    // with a title 20 high puts it at 30, so that it ends with the band.
    addText(QRectF(x, top + qMin(46.0, qMax(0.0, m_headerH - titleH)), w, titleH), title, m_title, Centre);
    // Items of the identifier on the right side, 21 units apart from the top.
    const QStringList lines = headerLinesOf(m_pageRow);
    for (int i = 0; i < lines.size(); ++i)
        if (5 + 21 * i + headerLine <= m_headerH)
            addText(QRectF(x + w - 205, top + 5 + 21 * i, 200, headerLine), lines[i], m_header, Right);
    const QList<HeaderItem> items = headerItemsOf(m_pageRow);
    // Item rectangles are relative to the band's top left corner and are moved to the page here.
    for (const HeaderItem &item : items)
        addText(item.rect.translated(x, top), item.text, m_header, item.wrap ? quint16(Right | PageItem::Wrap) : Right);
    if (m_s.flag(u"PrintSaat"_s))
        addText(QRectF(x + 4, top + timeTop(items, headerLine), 150, headerLine), u"ساعت : "_s + m_req.timeText,
                m_header, Left);
    if (m_s.flag(u"PicDarj"_s) && !m_req.logo.isNull()) {
        const auto box = [&](const QString &key, int fallback) { return int(m_s.number(key, fallback) * 3.4); };
        // The picture is stored once in the report, however many pages show it.
        if (r.images.isEmpty())
            r.images.append(m_req.logo);
        PageItem logo;
        logo.kind = PageItem::Image;
        logo.rect = QRectF(x + box(u"PicLeft"_s, 20), top + box(u"PicTop"_s, 20), box(u"PicArz"_s, 100),
                           box(u"PicErt"_s, 100));
        r.pages.last().items.append(logo);
    }
    // Only the top and the sides: the column header's upper rule closes the band below.
    if (m_table) {
        addLine(x, top, x + w, top);
        addLine(x, top, x, top + m_headerH);
        addLine(x + w, top, x + w, top + m_headerH);
    }
}

void Builder::printColumnHeader(double top)
{
    const double H = m_colHeadH;
    const double right = m_x0 + m_W;
    for (int c = 0; c < m_columns.size(); ++c) {
        const Column &col = m_columns[c];
        const double left = colLeft(col);
        const bool hasGroup = m_twoLine && !col.group.isEmpty();
        for (const Item &it : col.items) {
            const QString text = captionOf(m_checked[it.spec], col.group);
            double y, h;
            if (hasGroup) {
                y = (H - 4) / 3 * 2 + 2;
                h = (H - 6) / 2;
            } else {
                // Divides the header evenly among the stacked captions: with H = 66 and two to a
                // column, they start at 2 and 33 and are 30 high each.
                y = (H - 4) / m_n * (it.stackPosition - 1) + 2;
                h = (H - 6) / m_n;
            }
            const bool single = col.items.size() == 1;
            addText(QRectF(left + 2, top + y, col.width - 4, h), text, single ? m_colHeadBold : m_colHead,
                    quint16((single ? Centre : Right) | PageItem::Wrap));
        }
        const bool lastColumn = c + 1 == m_columns.size();
        const QString nextGroup = lastColumn ? QString() : m_columns[c + 1].group;
        // Columns run from right to left, so the last column of a group is its left-most one. The
        // group's caption is drawn there, once, over the whole run found by walking back to the
        // group's first column.
        if (m_twoLine && !col.group.isEmpty() && col.group != nextGroup) {
            // One group caption over the consecutive columns of this group.
            int first = c;
            while (first > 0 && m_columns[first - 1].group == col.group)
                --first;
            const double groupRight = m_x0 + m_W - (first == 0 ? 0 : m_columns[first - 1].offset);
            addText(QRectF(left, top + 2, groupRight - left - 2, (H - 6) / 2 - 1), col.group, m_colHeadBold, Centre);
            if (m_table)
                addLine(left, top + H / 2 - 1, groupRight, top + H / 2 - 1);
        }
        if (m_table) {
            const double x = right - col.offset - 1 + 1;
            // A column ending within about 10 units of the page's left edge gets no rule of its
            // own, as the table's frame runs there. printSums and printPageFooter use the same
            // test, so the rules line up down the page.
            if (m_W - col.offset - 1 > 10) {
                // Between two columns of one group the rule starts halfway down, so that it does
                // not cut through the group's caption.
                const bool half = m_twoLine && !col.group.isEmpty() && col.group == nextGroup;
                addLine(x, top + (half ? H / 2 : 0), x, top + H);
            }
        } else {
            addLine(left + 1, top, left + col.width - 1, top);
            addLine(left + 1, top + H - 2, left + col.width - 1, top + H - 2);
        }
    }
    if (m_table) {
        addLine(m_x0, top, right, top);
        addLine(m_x0, top + H, right, top + H);
        addLine(m_x0, top, m_x0, top + H);
        addLine(right, top, right, top + H);
    }
}

double Builder::rowHeight(int row) const
{
    if (row == m_heightRow)
        return m_height;
    double h = m_rowH;
    for (const Column &col : m_heightColumns) {
        for (const Item &it : col.items) {
            // printRow gives the wrap flag by the same condition: a lone text may wrap, a stacked
            // one may not. If the two differed, wrapped text would run out of its row.
            const bool wraps = m_n == 1 || it.stackSize == 1;
            if (!wraps || isAmount(it.field))
                continue;
            const QString text = m_src.text(row, it.field);
            const QFontMetricsF &fm = m_itemMetrics[it.spec];
            const double w = col.width - 5;
            // Most cells are short: only a text that may not fit is shaped and measured.
            if (text.size() * m_itemWidest[it.spec] <= w || roughWidth(it.spec, text) <= w
                || fm.horizontalAdvance(text) <= w)
                continue;
            // Measured in the width printRow draws in, with a height that sets no limit; the 4
            // added are the space above and below the text.
            const QRectF need = fm.boundingRect(QRectF(0, 0, w, 1e6), Qt::TextWordWrap, text);
            h = qMax(h, need.height() + 4);
        }
    }
    m_heightRow = row;
    m_height = h;
    return h;
}

// A generous estimate of a text's width: the advances of its characters
// standing alone (joined Persian letters and ligatures are narrower), with a
// margin. Only a text whose estimate does not fit is shaped and measured.
double Builder::roughWidth(int spec, const QString &text) const
{
    if (m_charWidths.size() <= spec)
        m_charWidths.resize(m_checked.size());
    // Taken after the list is resized, since resizing may move its entries.
    QHash<char16_t, double> &widths = m_charWidths[spec];
    double sum = 0;
    for (QChar ch : text) {
        auto it = widths.constFind(ch.unicode());
        if (it == widths.constEnd())
            it = widths.insert(ch.unicode(), m_itemMetrics[spec].horizontalAdvance(ch));
        sum += it.value();
    }
    return sum * 1.2;
}

void Builder::startPage(int row)
{
    // Must be set before the page header is printed, which takes its lines and items from this
    // row. The page itself is added below before anything is drawn, as addText and addLine write
    // to the last page.
    m_pageRow = row;
    m_pageGroupStart.append(m_groupStartPage);
    r.pages.append(PreparedPage());
    r.pages.last().items.reserve(m_itemsPerPage);
    ++m_page;
    m_pageStart = true;
    // A new page starts with full rows: no-repeat values are shown again although the row before
    // held the same.
    m_remembered.clear();
    double y = m_top;
    printPageHeader(y);
    y += m_headerH;
    printColumnHeader(y);
    y += m_colHeadH;
    m_rowsTop = y;
    m_y = y;
    m_pageSum.clear();
}

void Builder::printRow(int row)
{
    const double B = rowHeight(row);
    // The shading is added before the texts, so that they are painted over it.
    if (m_req.bands.shadedRow && m_req.bands.shadedRow(row)) {
        PageItem band;
        band.kind = PageItem::Fill;
        band.rect = QRectF(m_x0, m_y, m_W, B);
        band.colour = 0xFFFFE1; // the system's info background
        r.pages.last().items.append(band);
    }
    for (const Column &col : m_columns) {
        const double left = colLeft(col);
        for (const Item &it : col.items) {
            const ColumnSpec &spec = m_checked[it.spec];
            QString text = cellText(row, it);
            // A value equal to the one above it is left blank: A, A, B, A prints as A, blank, B,
            // A. The first row of a page shows its value in any case.
            if (spec.noRepeat) {
                if (!m_pageStart && m_remembered.value(it.field) == text)
                    text.clear();
                else
                    m_remembered.insert(it.field, text);
            }
            // The row less 4 is shared evenly by the stacked fields: a row of 34 holding two gives
            // each 15, starting 2 and 17 units down.
            const double h = (B - 4) / it.stackSize;
            const double y = m_y + h * (it.stackPosition - 1) + 2;
            const bool amount = isAmount(it.field);
            // Text starts at the right as Persian reads; numbers stand flush
            // right too, as the grids show them, their last digits one under
            // the other. The left-aligned flag reverses the reading direction.
            const quint16 flags = spec.leftAligned ? quint16(Left | PageItem::LeftToRight) : Right;
            addText(QRectF(left + 1, y, col.width - 5, h), text, m_itemFonts[it.spec],
                    (m_n == 1 || it.stackSize == 1) && !amount ? quint16(flags | PageItem::Wrap) : flags,
                    m_itemColours[it.spec]);
        }
    }
    for (const Column &col : m_columns)
        for (const Item &it : col.items)
            if (isAmount(it.field)) {
                // The sums take the source's value and not the printed text, so an amount left
                // blank as a repeat still counts. Only the columns laid out in this pass are
                // added.
                const fb::Decimal v = m_src.amount(row, it.field);
                m_total.add(it.field, v);
                m_pageSum.add(it.field, v);
                m_running.add(it.field, v);
                m_groupSum.add(it.field, v);
            }
    m_y += B;
    m_pageStart = false;
    m_lastRow = row;
    if (m_horLine) {
        if (m_table)
            addLine(m_x0, m_y, m_x0 + m_W, m_y, true);
        else
            for (const Column &col : m_columns)
                addLine(colLeft(col) + 1, m_y - 1, colLeft(col) + col.width - 1, m_y - 1);
    }
}

double Builder::summaryItemsHeight() const
{
    // run() reserves this height together with the last total, so that the band stays on the same
    // page; without items it takes none.
    if (m_req.bands.summaryItems.isEmpty())
        return 0;
    return QFontMetricsF(r.fonts[m_colHeadBold], measuringDevice()).height() + 6;
}

void Builder::printSummaryItems(double top)
{
    const QStringList &items = m_req.bands.summaryItems;
    if (items.isEmpty())
        return;
    // A band across the table with each item as wide as its text.
    const double H = summaryItemsHeight(), h = H - 6;
    // The white fill covers the column rules the page footer has drawn through this place, which
    // is why run() calls this after finishPage.
    PageItem band;
    band.kind = PageItem::Fill;
    band.rect = QRectF(m_x0 + 1, top + 1, m_W - 2, H - 1);
    band.colour = 0xFFFFFF;
    r.pages.last().items.append(band);
    addLine(m_x0, top + H, m_x0 + m_W, top + H);
    const QFontMetricsF fm(r.fonts[m_colHeadBold], measuringDevice());
    // The first item goes to the right edge and the second to the left; further ones are not
    // printed.
    const double first = fm.horizontalAdvance(items[0]) + 4;
    addText(QRectF(m_x0 + m_W - 5 - first, top + 3, first, h), items[0], m_colHeadBold, Right);
    if (items.size() > 1)
        addText(QRectF(m_x0 + 5, top + 3, fm.horizontalAdvance(items[1]) + 4, h), items[1], m_colHeadBold, Left);
}

void Builder::printSums(double top, double height, const Sums &sums, const QString &caption, bool topRule)
{
    const double right = m_x0 + m_W;
    const QFontMetricsF fm(r.fonts[m_body], measuringDevice());
    for (int c = 0; c < m_columns.size(); ++c) {
        const Column &col = m_columns[c];
        const double left = colLeft(col);
        for (const Item &it : col.items) {
            if (!isAmount(it.field))
                continue;
            const double h = (height - 4) / it.stackSize;
            addText(QRectF(left + 1, top + h * (it.stackPosition - 1) + 2, col.width - 5, h),
                    printvalues::amountText(sums.byField.value(it.field)), m_itemFonts[it.spec], Right,
                    m_itemColours[it.spec]);
        }
        if (c == m_captionColumn)
            addText(QRectF(left + 3, top + 2, col.width - 3, height - 4), caption, m_colHeadBold, Left);
        // The column's left edge is ruled only when it or the next column holds an amount, so the
        // text columns form one undivided stretch in which the caption stands.
        bool ruled = false;
        for (const Item &it : col.items)
            ruled = ruled || isAmount(it.field);
        if (c + 1 < m_columns.size())
            for (const Item &it : m_columns[c + 1].items)
                ruled = ruled || isAmount(it.field);
        if (m_table && ruled && m_W - col.offset - 1 > 10)
            addLine(left, top + 1, left, top + height);
        if (!m_table) {
            addLine(left + 1, top + height - 1, left + col.width - 1, top + height - 1);
            // With the horizontal lines switched on, the row above has already drawn its own line
            // here.
            if (topRule && !m_horLine)
                addLine(left + 1, top, left + col.width - 1, top);
        }
    }
    if (m_table) {
        if (topRule)
            addLine(m_x0, top, right, top);
        addLine(m_x0, top, m_x0, top + height);
        addLine(right, top, right, top + height);
        addLine(m_x0, top + height, right, top + height);
    }
    Q_UNUSED(fm);
}

void Builder::printPageFooter()
{
    const double footerTop = m_bottom - m_footerH;
    // The top of the page totals, the same height as rowLimit in run(). The column rules below go
    // down to it even when the rows end earlier, so a half-empty page still shows a full table.
    double y = footerTop - m_pageSumH - m_cumSumH;
    // Vertical rules of the columns, from the rows down to the page totals.
    if (m_table) {
        for (const Column &col : m_columns)
            if (m_W - col.offset - 1 > 10)
                addLine(colLeft(col), m_rowsTop, colLeft(col), y);
        addLine(m_x0, m_rowsTop, m_x0, y);
        addLine(m_x0 + m_W, m_rowsTop, m_x0 + m_W, y);
        addLine(m_x0, y, m_x0 + m_W, y);
    }
    if (m_s.flag(u"PageSum"_s))
        printSums(y, m_pageSumH, m_pageSum, u"  جمع صفحه"_s, true);
    y += m_pageSumH;
    // m_running holds everything printed up to and including this page, while the page total above
    // starts anew with each page.
    if (m_s.flag(u"ComulateSum"_s))
        printSums(y, m_cumSumH, m_running, u" جمع تجمعي"_s, true);

    // Footer band: footnote, signatures from the right, the page-number block at the left.
    const double F = m_W, x = m_x0, top = footerTop, H = m_footerH;
    addLine(x, top, x + F, top);
    addLine(x, top + H, x + F, top + H);
    addLine(x, top, x, top + H);
    addLine(x + F, top, x + F, top + H);
    double cellTop = 1;
    const QString foot = m_s.value(u"E_ZirNevis"_s).trimmed();
    if (!foot.isEmpty()) {
        addText(QRectF(x + 3, top + 3, F - 6, 26), foot, m_footer, Right);
        addLine(x + 1, top + 30, x + F - 1, top + 30);
        cellTop = 31;
    }
    if (H > cellTop + 2) {
        QStringList signs;
        // Collected from the fifth to the first and then drawn from the left, so the first caption
        // stands at the right, where a Persian reader begins.
        for (int k = 5; k >= 1; --k) {
            const QString t = m_s.value(u"E_Sign"_s + QString::number(k)).trimmed();
            if (!t.isEmpty())
                signs << t;
        }
        const int count = qMax(1, int(signs.size()));
        // The left 150 units belong to the page number; the captions share the rest evenly. A
        // width of 750 with three captions gives cells of 200 starting at 150, 350 and 550.
        const double c = (F - 150) / count;
        addLine(x + 150, top + cellTop, x + 150, top + H);
        const double line = QFontMetricsF(r.fonts[m_footer], measuringDevice()).height();
        for (int j = 0; j < signs.size(); ++j) {
            addLine(x + 150 + j * c, top + cellTop, x + 150 + j * c, top + H - 1);
            addText(QRectF(x + 150 + j * c + 2, top + cellTop + 2, c - 4, line), signs[j], m_footer, Centre);
        }
        // The preparer goes into the right-most cell, the only one when no caption is filled.
        QString preparer;
        // Asked for the row printed last, so that each page can name the preparer of what it ends
        // with.
        if (m_s.flag(u"UserName"_s))
            preparer = m_req.bands.preparerAt ? m_req.bands.preparerAt(m_lastRow) : m_req.userName;
        if (m_s.flag(u"PrintDate"_s))
            preparer += u' ' + m_req.dateText;
        if (!preparer.trimmed().isEmpty())
            addText(QRectF(x + 150 + qMax(0, int(signs.size()) - 1) * c + 2, top + cellTop + 2 + line, c - 5, line),
                    preparer.trimmed(), m_footer, Centre);
        if (cellTop + 29 < H - 1)
            addLine(x + 1, top + cellTop + 29, x + 150, top + cellTop + 29);
        if (showsAbsoluteCode())
            addText(QRectF(x + 5, top + cellTop + 34, 140, line),
                    u"كد مطلق : "_s + m_req.bands.absoluteCodeAt(m_lastRow), m_footer, Centre);
        if (m_s.flag(u"ChapSafhe"_s)) {
            // With numbering per group the group's first page is taken off: for a group starting
            // on page index 4, page index 5 prints 2.
            addText(QRectF(x + 2, top + cellTop + 3, 146, line), u"صفحه "_s + QString::number(m_page + 1 - (m_req.bands.pageNumbersPerGroup ? m_groupStartPage : 0)), m_footer,
                    Centre);
            // Must follow the addText above directly, as it notes the index of the item just
            // added.
            m_pageNumberItems.append({m_page, int(r.pages[m_page].items.size()) - 1});
        }
    }
}

void Builder::finishPage()
{
    printPageFooter();
    m_pageCodes.append(m_currentCode);
    // Lets startPage reserve as much as the fullest page so far has needed.
    m_itemsPerPage = qMax(m_itemsPerPage, int(r.pages.last().items.size()));
}

// The whole pass, from settings to numbered pages. The outcome is moved out at each return, while
// the plan for pages across stays in the Builder, so layOut can read it afterwards.
LayoutOutcome Builder::run(const ReportLayoutEngine::NarrowPaperChooser &choose)
{
    m_cols = m_src.columns();
    // Set before measure(), so that a later page across is measured with the fonts the first pass
    // settled on.
    if (m_plan)
        m_shrink = m_plan->shrink;
    if (!measure()) {
        m_out.status = LayoutOutcome::Refused;
        m_out.message = ReportLayoutEngine::marginsTooLargeText();
        return std::move(m_out);
    }
    collectCheckedColumns();
    bool cancelled = false;
    if (!placeColumns(choose, &cancelled)) {
        m_out.status = cancelled ? LayoutOutcome::Cancelled : LayoutOutcome::Refused;
        if (!cancelled)
            m_out.message = m_columns.isEmpty() ? ReportLayoutEngine::noColumnText()
                                                : ReportLayoutEngine::marginsTooLargeText();
        return std::move(m_out);
    }
    for (int f = 0; f < m_cols.size(); ++f) {
        if (!m_req.groupColumn.isEmpty() && m_cols[f].name.compare(m_req.groupColumn, Qt::CaseInsensitive) == 0)
            m_groupField = f;
        if (m_cols[f].name.compare(u"Code"_s, Qt::CaseInsensitive) == 0)
            m_codeField = f;
        for (const QString &reset : m_req.bands.noRepeatResetColumns)
            if (m_cols[f].name.compare(reset, Qt::CaseInsensitive) == 0)
                m_resetFields.append(f);
    }
    const bool pagePerGroup = m_groupField >= 0 && (m_s.flag(u"NewPageGroup"_s) || m_req.bands.pagePerGroup);
    // Rows and totals must end above this line; below it stand the page total, the running total
    // and the footer.
    const double rowLimit = m_bottom - m_footerH - m_pageSumH - m_cumSumH;
    const QString totalCaption =
        m_req.reportId == u"DaramadVaHazineh"_s ? u"سود (زيان) عملکرد طي دوره"_s : u"    جمع كل"_s;

    try {
        // Opened before the loop, so a report without rows still gives one page with its headers
        // and totals.
        startPage(0);
        const int rows = m_src.rowCount();
        QString group;
        for (int row = 0; row < rows; ++row) {
            if (pagePerGroup) {
                const QString g = m_src.text(row, m_groupField);
                if (row > 0 && g != group) {
                    // The group's total does not fit under its last row. It goes onto a new page
                    // whose header is read from that row, row - 1, and not from the next group's
                    // first.
                    if (m_y + m_summaryH > rowLimit) {
                        finishPage();
                        startPage(row - 1);
                    }
                    printSums(m_y, m_summaryH, m_groupSum, totalCaption, true);
                    m_lastPageOfCode.insert(m_currentCode, m_page + 1);
                    m_y += m_summaryH;
                    m_groupSum.clear();
                    finishPage();
                    // Set between the two calls on purpose: the footer just printed still needed
                    // the old group's start, and startPage records the new one for the page it
                    // opens.
                    m_groupStartPage = m_page + 1;
                    startPage(row);
                }
                group = g;
            }
            if (m_codeField >= 0)
                m_currentCode = m_src.text(row, m_codeField);
            // A row never splits: it goes whole onto the next page.
            if (m_y + rowHeight(row) > rowLimit && !m_pageStart) {
                finishPage();
                startPage(row);
            }
            for (int f : m_resetFields)
                if (row > 0 && m_src.text(row, f) != m_src.text(row - 1, f))
                    m_remembered.clear();
            printRow(row);
        }
        // The last total and the summary items are kept together: when both do not fit, they go
        // onto a page of their own, headed by the last row.
        if (m_y + m_summaryH + summaryItemsHeight() > rowLimit) {
            finishPage();
            startPage(qMax(0, rows - 1));
        }
        // With a page per group this is the last group's total, since the loop prints a group's
        // total only when the next group begins.
        printSums(m_y, m_summaryH, pagePerGroup ? m_groupSum : m_total, totalCaption, true);
        m_lastPageOfCode.insert(m_currentCode, m_page + 1);
        m_y += m_summaryH;
        const double itemsTop = m_y;
        m_y += summaryItemsHeight();
        finishPage();
        printSummaryItems(itemsTop); // over the column rules the page footer draws

    } catch (const std::overflow_error &) {
        m_out.status = LayoutOutcome::Refused;
        m_out.message = u"جمع مبالغ گزارش از حد مجاز بيشتر است"_s;
        return std::move(m_out);
    }
    // Page N of M: the count is known once every page is laid out.
    // With a Code field, M is the last page of the page's code (its summary's page).
    if (m_s.flag(u"TedadSafhe"_s))
        for (const auto &[page, item] : m_pageNumberItems) {
            if (m_req.bands.pageNumbersPerGroup) {
                const int start = m_pageGroupStart.value(page);
                // Counts the pages that share the same group start. Starts of 0, 0, 0, 3, 3 give
                // the last two pages "1 of 2" and "2 of 2".
                const int of = int(std::count(m_pageGroupStart.begin(), m_pageGroupStart.end(), start));
                r.pages[page].items[item].text += u" از "_s + QString::number(of);
                continue;
            }
            // A code for which no total was printed falls back to the page count of the whole
            // report.
            const int of = m_codeField >= 0 ? m_lastPageOfCode.value(m_pageCodes.value(page), int(r.pages.size()))
                                            : int(r.pages.size());
            r.pages[page].items[item].text += u" از "_s + QString::number(of);
        }
    m_out.totals = m_total.byField;
    return std::move(m_out);
}

} // namespace

QRgb ColumnColourOf(int index)
{
    // An index outside the list gives black.
    return index >= 0 && index < colourList().size() ? colourList()[index] : 0;
}

// The paper's size in millimetres, already turned for landscape: A4 gives 210 x 297 upright and
// 297 x 210 turned. A type not listed gives A4.
QSizeF PaperSizeMm(int paperType, bool landscape, int userLength, int userWidth)
{
    QSizeF portrait;
    switch (paperType) {
    case 0: portrait = QPageSize(QPageSize::A5).size(QPageSize::Millimeter); break;
    case 2: portrait = QPageSize(QPageSize::A3).size(QPageSize::Millimeter); break;
    case 3: portrait = QSizeF(210, 279); break;
    case 4: portrait = QSizeF(269, 279); break;
    case 5: portrait = QSizeF(460, 279); break;
    // The user's own size; a side that is zero or negative takes A4's measure.
    case 6: portrait = QSizeF(userWidth > 0 ? userWidth : 210, userLength > 0 ? userLength : 297); break;
    default: portrait = QPageSize(QPageSize::A4).size(QPageSize::Millimeter); break;
    }
    return landscape ? portrait.transposed() : portrait;
}

QString ReportLayoutEngine::narrowPaperQuestionText()
{
    return u"بدليل كمي عرض كاغذ نسبت به تعداد و اندازه ستونهاي انتخاب شده تعدادي از ستونها چاپ نخواهند شد، ادامه؟"_s;
}

QString ReportLayoutEngine::marginsTooLargeText()
{
    return u"حاشيه ها و ارتفاع نوارهاي گزارش از اندازه كاغذ بيشتر است، گزارش قابل چاپ نيست"_s;
}

QString ReportLayoutEngine::noColumnText() { return u"هيچ ستوني براي چاپ انتخاب نشده است"_s; }

QString ReportLayoutEngine::narrowPaperQuestionText(const QStringList &droppedColumns)
{
    return narrowPaperQuestionText() + u"\n"_s + droppedColumnsText() + droppedColumns.join(u"، "_s);
}

QString ReportLayoutEngine::droppedColumnsText() { return u"ستونهايي كه چاپ نخواهند شد: "_s; }

QString ReportLayoutEngine::pagesAcrossQuestionText()
{
    return u"ستونها در چند صفحه كنار هم چاپ شوند؟"_s;
}

LayoutOutcome ReportLayoutEngine::layOut(const PrintSource &source, const ReportRequest &request,
                                         const NarrowPaperQuestion &askNarrow) const
{
    // The yes-or-no form of the question: yes drops the columns, no or a missing question cancels.
    // Pages across cannot be chosen this way, and the list of dropped columns is not passed on.
    return layOut(source, request, [&](const QStringList &) {
        return askNarrow && askNarrow() ? NarrowPaperChoice::DropColumns : NarrowPaperChoice::Cancel;
    });
}

LayoutOutcome ReportLayoutEngine::layOut(const PrintSource &source, const ReportRequest &request,
                                         const NarrowPaperChooser &choose) const
{
    // Only this first pass may ask the user. The later ones are given its plan, and with a plan
    // placeColumns returns before it comes to the question.
    Builder first(source, request);
    LayoutOutcome out = first.run(choose);
    const AcrossPlan &plan = first.across();
    if (out.status != LayoutOutcome::Laid || plan.sets.size() < 2)
        return out;
    // Every set of columns is laid out on its own; the sheets of one page
    // follow each other, the right-most columns first.
    QList<PreparedReport> parts{std::move(out.report)};
    for (int set = 1; set < plan.sets.size(); ++set) {
        AcrossPlan next = plan;
        next.set = set;
        // The Builder holds a pointer to the plan's copy, which lives until the end of this round
        // of the loop.
        LayoutOutcome part = Builder(source, request, &next).run(choose);
        if (part.status != LayoutOutcome::Laid)
            return part;
        // Each part knows the totals of its own columns only, so they are gathered here by field
        // index.
        for (auto it = part.totals.cbegin(); it != part.totals.cend(); ++it)
            out.totals.insert(it.key(), it.value());
        parts.append(std::move(part.report));
    }
    // Starts as a copy of the first part to keep its paper size, fonts and images; each part
    // stores the same logo, so the first part's images serve all pages.
    PreparedReport merged = parts.first();
    merged.pages.clear();
    // Each part numbers its own fonts: its texts take the merged list's numbers.
    QList<QList<quint16>> fontOf;
    for (const PreparedReport &part : parts) {
        QList<quint16> map;
        for (const QFont &f : part.fonts)
            map.append(quint16(merged.fontIndex(f)));
        fontOf.append(map);
    }
    // Two parts of two pages each come out as first part's page 1, second part's page 1, first
    // part's page 2, second part's page 2. Each part counted its own pages, so sheets lying side
    // by side carry the same page number.
    for (int p = 0; p < parts.first().pageCount(); ++p)
        for (int k = 0; k < parts.size(); ++k) {
            if (p >= parts[k].pageCount())
                continue;
            PreparedPage page = parts[k].pages[p];
            for (PageItem &item : page.items)
                if (item.kind == PageItem::Text)
                    item.font = fontOf[k].value(item.font);
            merged.pages.append(std::move(page));
        }
    out.report = std::move(merged);
    return out;
}
