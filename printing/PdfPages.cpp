/*
 * Draws the pages of a prepared report into a PDF on a QIODevice, with cairo for graphics and
 * Pango for text. write() scales a cairo context to layout units and lets a PagePainter walk each
 * page's items in order. Plain numbers take a short way through glyphs shaped once per font; other
 * texts go through that font's shared Pango layout. Layouts, base direction and current colour
 * carry over from item to item, so each text sets what it depends on. Drawing errors gather in
 * cairo's status, which write() checks at the end.
 */
#include "printing/PdfPages.h"

#include <QIODevice>
#include <QImage>
#include <cairo-pdf.h>
#include <hb.h>
#include <map>
#include <memory>
#include <pango/pangocairo.h>

namespace pdfpages {

namespace {

// Layout units are 1/96 inch, PDF points 1/72 inch.
constexpr double PointsPerUnit = 72.0 / 96.0;

// Called by cairo with each piece of the file. A short write counts as an error, which cairo keeps
// in the surface's status.
cairo_status_t writeToDevice(void *closure, const unsigned char *data, unsigned int length)
{
    auto *device = static_cast<QIODevice *>(closure);
    return device->write(reinterpret_cast<const char *>(data), length) == qint64(length) ? CAIRO_STATUS_SUCCESS
                                                                                         : CAIRO_STATUS_WRITE_ERROR;
}

// These deleters let unique_ptr hold C objects; each gives up one reference, so an object cairo or
// Pango still uses stays alive.
struct SurfaceFree {
    void operator()(cairo_surface_t *s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
    void operator()(cairo_t *c) const { cairo_destroy(c); }
};
struct ObjectFree {
    void operator()(gpointer o) const { g_object_unref(o); }
};

// The caller owns the result and frees it with pango_font_description_free.
PangoFontDescription *describe(const QFont &font)
{
    PangoFontDescription *d = pango_font_description_new();
    pango_font_description_set_family(d, font.family().toUtf8().constData());
    pango_font_description_set_weight(d, font.bold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, font.italic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // A font sized in points has no pixel size and is converted at 96 units an inch: 12 points
    // become 16 units.
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    // An absolute size is not scaled by the context's resolution. Pango counts in 1/PANGO_SCALE of
    // a unit.
    pango_font_description_set_absolute_size(d, pixels * PANGO_SCALE);
    return d;
}

// The painter of one PDF: a pango layout per font of the report, reused for
// every text in that font.
class PagePainter {
public:
    PagePainter(cairo_t *cr, const PreparedReport &report) : m_cr(cr), m_report(report)
    {
        m_context.reset(pango_cairo_create_context(cr));
        cairo_font_options_t *options = cairo_font_options_create();
        // Hinting would fit glyphs and advances to a pixel grid, which a scalable PDF page does
        // not have.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(m_context.get(), options);
        cairo_font_options_destroy(options);
        pango_context_set_base_dir(m_context.get(), PANGO_DIRECTION_RTL);
        // Glyphs keep the font's own advances: rounded to whole units, small
        // text gets gaps inside its words that a PDF reader takes for blanks.
        pango_context_set_round_glyph_positions(m_context.get(), FALSE);
        // One layout per font in the report's order, so an item's font number indexes m_layouts
        // directly.
        for (const QFont &f : report.fonts) {
            PangoLayout *layout = pango_layout_new(m_context.get());
            // With automatic direction Pango would judge by the letters of the text; switched off,
            // the base direction set from the item's flags holds.
            pango_layout_set_auto_dir(layout, FALSE);
            // Lam and alef stay two glyphs: a PDF reader gives the letters of
            // a ligature of right-to-left text in reverse ("ال" for "لا").
            PangoAttrList *attributes = pango_attr_list_new();
            // The list takes over the attribute, and the layout keeps its own reference to the
            // list, so only the list is released here.
            pango_attr_list_insert(attributes, pango_attr_font_features_new("rlig 0"));
            pango_layout_set_attributes(layout, attributes);
            pango_attr_list_unref(attributes);
            PangoFontDescription *d = describe(f);
            pango_layout_set_font_description(layout, d);
            pango_font_description_free(d);
            m_layouts.emplace_back(layout);
        }
    }

    // `page` counts from 0. Items are drawn in list order, so a later one covers an earlier one.
    void paint(int page)
    {
        for (const PageItem &item : m_report.pages[page].items) {
            setColour(item.colour);
            switch (item.kind) {
            case PageItem::Text:
                text(item);
                break;
            case PageItem::Line:
                line(item);
                break;
            case PageItem::Fill:
                cairo_rectangle(m_cr, item.rect.x(), item.rect.y(), item.rect.width(), item.rect.height());
                cairo_fill(m_cr);
                break;
            case PageItem::Image:
                image(item);
                break;
            }
        }
    }

private:
    void setColour(qint32 colour)
    {
        // Neighbouring items often share a colour; skipping the repeat keeps needless source
        // changes out.
        if (colour == m_colour)
            return;
        m_colour = colour;
        // The colour is packed as 0xRRGGBB: 0xFF8000 gives red 1, green about 0.5, blue 0.
        cairo_set_source_rgb(m_cr, ((colour >> 16) & 0xff) / 255.0, ((colour >> 8) & 0xff) / 255.0,
                             (colour & 0xff) / 255.0);
    }

    // Numbers (amounts, codes) are most of a report's texts: their glyphs
    // come one to a character from a table shaped once per font, with the
    // characters kept for the PDF's text.
    struct NumberGlyphs {
        // Stays false unless the sample was shaped as expected; the font's numbers then take the
        // full layout.
        bool usable = false;
        PangoItem *item = nullptr; // the run's analysis (font, level); its extent is set per text
        double baseline = 0, height = 0;
        // Indexed by ASCII code; `has` tells which entries were filled.
        PangoGlyphInfo glyphs[128] = {};
        bool has[128] = {};
    };
    struct NumberTableFree {
        void operator()(NumberGlyphs *t) const
        {
            if (t->item)
                pango_item_free(t->item);
            delete t;
        }
    };

    // Accepts "7", "12.5" and "1,250,000"; refuses "-5", "5." and Persian digits. Starting and
    // ending with a digit keeps separators inside the number, as they are in the shaped sample.
    static bool isPlainNumber(const QString &text)
    {
        if (text.isEmpty() || text.size() > 64 || !text.front().isDigit() || !text.back().isDigit())
            return false;
        for (QChar ch : text)
            if (!(ch.isDigit() && ch.unicode() < 128) && ch != u',' && ch != u'.')
                return false;
        return true;
    }

    // Built at a font's first number and kept even when unusable, so a failed shaping is not
    // repeated.
    NumberGlyphs &numberGlyphs(int font)
    {
        auto it = m_numbers.find(font);
        if (it != m_numbers.end())
            return *it->second;
        std::unique_ptr<NumberGlyphs, NumberTableFree> table(new NumberGlyphs);
        // This borrows the font's shared layout and replaces its width and text; text() sets both
        // again before drawing with it. Digits run left to right under either base direction, so
        // one table serves both.
        PangoLayout *layout = m_layouts[font].get();
        static const char sample[] = "0,1.23456789"; // separators between digits stay in the number
        pango_layout_set_width(layout, -1);
        pango_layout_set_text(layout, sample, int(sizeof sample - 1));
        PangoLayoutLine *line = pango_layout_get_line_readonly(layout, 0);
        // More than one run would mean that the sample needed several fonts or directions, which a
        // single item cannot describe.
        if (line && line->runs && !line->runs->next) {
            const auto *run = static_cast<const PangoGlyphItem *>(line->runs->data);
            // The table works only with exactly one glyph to each of the sample's 12 characters.
            if (run->glyphs->num_glyphs == int(sizeof sample - 1) && run->item->length == int(sizeof sample - 1)) {
                table->usable = true;
                for (int g = 0; g < run->glyphs->num_glyphs; ++g) {
                    // log_clusters holds the byte offset of the glyph's character in the sample.
                    const char ch = sample[run->glyphs->log_clusters[g]];
                    table->glyphs[int(ch)] = run->glyphs->glyphs[g];
                    table->glyphs[int(ch)].geometry.x_offset = table->glyphs[int(ch)].geometry.y_offset = 0;
                    table->has[int(ch)] = true;
                    // A glyph shifted from its place was positioned by its neighbours, so it
                    // cannot be reused in another number.
                    if (run->glyphs->glyphs[g].geometry.x_offset || run->glyphs->glyphs[g].geometry.y_offset)
                        table->usable = false;
                }
                // The layout drops its runs at the next text, so the table needs its own copy.
                table->item = pango_item_copy(run->item);
                PangoRectangle logical;
                pango_layout_get_extents(layout, nullptr, &logical);
                // Measured from the top of the logical box, so that number() can place the box
                // first and add the baseline afterwards.
                table->baseline = double(pango_layout_get_baseline(layout) - logical.y) / PANGO_SCALE;
                table->height = double(logical.height) / PANGO_SCALE;
            }
        }
        // Refers to the table itself, not the pointer, so it stays valid after the pointer moves
        // into the map.
        NumberGlyphs &out = *table;
        m_numbers.emplace(font, std::move(table));
        return out;
    }

    // Draws a number from the table, or returns false before drawing anything so that the caller
    // can lay it out in full. `h` must already be a physical side, and `ascii` one byte per
    // character.
    bool number(const PageItem &item, const QByteArray &ascii, int h)
    {
        NumberGlyphs &table = numberGlyphs(item.font);
        if (!table.usable)
            return false;
        const int n = int(ascii.size());
        pango_glyph_string_set_size(m_glyphs.get(), n);
        double width = 0;
        for (int i = 0; i < n; ++i) {
            const int ch = ascii[i];
            if (!table.has[ch])
                return false;
            m_glyphs->glyphs[i] = table.glyphs[ch];
            // With one byte per character, glyph i belongs to byte i.
            m_glyphs->log_clusters[i] = i;
            width += double(table.glyphs[ch].geometry.width) / PANGO_SCALE;
        }
        // In a box from 100 to 180, a number 30 wide starts at 100, at 150 when right-aligned and
        // at 125 when centred.
        double x = item.rect.left();
        if (h == Qt::AlignRight)
            x = item.rect.right() - width;
        else if (h == Qt::AlignHCenter)
            x = item.rect.left() + (item.rect.width() - width) / 2;
        double y = item.rect.top();
        if (item.flags & Qt::AlignBottom)
            y = item.rect.bottom() - table.height;
        else if (item.flags & Qt::AlignVCenter)
            y = item.rect.top() + (item.rect.height() - table.height) / 2;
        // The copied item still describes the sample; its extent must match this text before it is
        // shown.
        table.item->offset = 0;
        table.item->length = n;
        table.item->num_chars = n;
        PangoGlyphItem run{table.item, m_glyphs.get(), 0, 0, 0};
        cairo_move_to(m_cr, x, y + table.baseline);
        // The text goes along with the glyphs, so the PDF's number can be searched and copied.
        pango_cairo_show_glyph_item(m_cr, ascii.constData(), &run);
        return true;
    }

    void text(const PageItem &item)
    {
        // A font number outside the list or a blank text draws nothing.
        if (item.font >= m_layouts.size() || item.text.trimmed().isEmpty())
            return;
        PangoLayout *layout = m_layouts[item.font].get();
        const QByteArray utf8 = item.text.toUtf8();
        const bool rtl = !(item.flags & PageItem::LeftToRight);
        const bool wrap = item.flags & PageItem::Wrap;
        // The horizontal place as the painter reads the flags: left and right
        // swap in right-to-left text unless they are absolute.
        int h = item.flags & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter);
        if (!h)
            h = Qt::AlignLeft;
        // Right-to-left text without a flag starts as left and so lands on the right; with
        // AlignAbsolute, left stays left.
        if (rtl && !(item.flags & Qt::AlignAbsolute) && h != Qt::AlignHCenter)
            h = h == Qt::AlignLeft ? Qt::AlignRight : Qt::AlignLeft;
        PangoContext *context = pango_layout_get_context(layout);
        const PangoDirection dir = rtl ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR;
        // All layouts share this context. After a change the layout must be told, or it could keep
        // lines computed for the former direction.
        if (pango_context_get_base_dir(context) != dir) {
            pango_context_set_base_dir(context, dir);
            pango_layout_context_changed(layout);
        }
        // Comes after the direction is set, since a first number shapes its table in the current
        // context. A plain number is drawn on one line even with the Wrap flag.
        if (isPlainNumber(item.text) && number(item, utf8, h))
            return;
        pango_layout_set_text(layout, utf8.constData(), int(utf8.size()));
        if (wrap) {
            // At least one unit, because Pango takes a negative width as no limit.
            pango_layout_set_width(layout, int(qMax(1.0, item.rect.width()) * PANGO_SCALE));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD); // a word longer than the width stays whole, as on screen
            pango_layout_set_alignment(layout, h == Qt::AlignHCenter ? PANGO_ALIGN_CENTER
                                               : h == Qt::AlignRight ? PANGO_ALIGN_RIGHT
                                                                     : PANGO_ALIGN_LEFT);
        } else {
            // Lifts the width that an earlier wrapped text may have left on this shared layout.
            pango_layout_set_width(layout, -1);
        }
        // Must follow the text and width settings, which make Pango rebuild its lines, and come
        // before the drawing.
        if (item.text.contains(QChar(0x200C)) || item.text.contains(QChar(0x200D)))
            keepJoinerGlyphs(layout, utf8);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        const double width = double(logical.width) / PANGO_SCALE, height = double(logical.height) / PANGO_SCALE;
        // A wrapped text is placed line by line inside its width by pango; a
        // single line is placed by its own width.
        double x = item.rect.left();
        if (!wrap && h == Qt::AlignRight)
            x = item.rect.right() - width;
        else if (!wrap && h == Qt::AlignHCenter)
            x = item.rect.left() + (item.rect.width() - width) / 2;
        // A wrapped text keeps this offset, as it holds Pango's alignment inside the width.
        if (!wrap)
            x -= double(logical.x) / PANGO_SCALE;
        double y = item.rect.top();
        // A text 20 high in a box from 10 to 40 starts at 20 when bottom-aligned and at 15 when
        // centred.
        if (item.flags & Qt::AlignBottom)
            y = item.rect.bottom() - height;
        else if (item.flags & Qt::AlignVCenter)
            y = item.rect.top() + (item.rect.height() - height) / 2;
        // Cairo's point is the layout's origin; taking off logical.y puts the top of the logical
        // box at y.
        cairo_move_to(m_cr, x, y - double(logical.y) / PANGO_SCALE);
        pango_cairo_show_layout(m_cr, layout);
    }

    // The shaper draws the zero-width non-joiner and joiner as no glyph at
    // all, so the PDF's text would lose them ("هزینهها" for "هزینه‌ها"): each
    // gets the font's own zero-width glyph, nudged a hair towards the text
    // after it so that a reader keeps it in its place between the letters.
    static void keepJoinerGlyphs(PangoLayout *layout, const QByteArray &utf8)
    {
        // These are the layout's own cached lines, so the edited glyphs are the ones drawn, until
        // the layout is changed again.
        for (GSList *l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
            auto *line = static_cast<PangoLayoutLine *>(l->data);
            for (GSList *r = line->runs; r; r = r->next) {
                auto *run = static_cast<PangoGlyphItem *>(r->data);
                PangoGlyphString *glyphs = run->glyphs;
                hb_font_t *font = run->item->analysis.font ? pango_font_get_hb_font(run->item->analysis.font) : nullptr;
                if (!font)
                    continue;
                // Odd embedding levels run right to left.
                const bool rtl = run->item->analysis.level % 2;
                for (int g = 0; g < glyphs->num_glyphs; ++g) {
                    if (glyphs->glyphs[g].glyph != PANGO_GLYPH_EMPTY)
                        continue;
                    // Cluster offsets count from the start of the run, so the run's own offset in
                    // the text is added.
                    const gunichar ch = g_utf8_get_char(utf8.constData() + run->item->offset + glyphs->log_clusters[g]);
                    hb_codepoint_t glyph = 0;
                    // Other invisible characters stay empty, and so do joiners for which the font
                    // has no glyph.
                    if ((ch != 0x200C && ch != 0x200D) || !hb_font_get_nominal_glyph(font, ch, &glyph))
                        continue;
                    glyphs->glyphs[g].glyph = glyph;
                    glyphs->glyphs[g].geometry.width = 0;
                    // About a tenth of a unit: leftwards in right-to-left runs, rightwards
                    // otherwise. The zero width keeps the following letters where they were.
                    glyphs->glyphs[g].geometry.x_offset = rtl ? -PANGO_SCALE / 10 : PANGO_SCALE / 10;
                }
            }
        }
    }

    void line(const PageItem &item)
    {
        cairo_set_line_width(m_cr, 1.0);
        // Square caps reach half the line width past each end, so lines meeting at a corner fill
        // it.
        cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_SQUARE);
        if (item.flags & PageItem::Dotted) {
            // Four units drawn, two blank, one drawn, two blank.
            static const double dashDot[] = {4, 2, 1, 2};
            cairo_set_dash(m_cr, dashDot, 4, 0);
        }
        // Runs from the box's top left to its bottom right; a box without height gives a
        // horizontal line.
        cairo_move_to(m_cr, item.rect.left(), item.rect.top());
        cairo_line_to(m_cr, item.rect.right(), item.rect.bottom());
        cairo_stroke(m_cr);
        // The dash pattern stays in the cairo context, so without this reset later solid lines
        // would be broken too.
        if (item.flags & PageItem::Dotted)
            cairo_set_dash(m_cr, nullptr, 0, 0);
    }

    void image(const PageItem &item)
    {
        // An empty box would give a scale of zero, which puts the cairo context into an error
        // state and stops further drawing.
        if (item.image >= m_report.images.size() || item.rect.isEmpty())
            return;
        // This format has the pixel layout of CAIRO_FORMAT_ARGB32: 32 bits with the colours
        // premultiplied by alpha.
        const QImage picture = m_report.images[item.image].convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull())
            return;
        // The surface borrows the picture's pixels without copying them; `picture` is declared
        // first and so outlives it.
        std::unique_ptr<cairo_surface_t, SurfaceFree> surface(cairo_image_surface_create_for_data(
            const_cast<uchar *>(picture.constBits()), CAIRO_FORMAT_ARGB32, picture.width(), picture.height(),
            int(picture.bytesPerLine())));
        cairo_save(m_cr);
        cairo_translate(m_cr, item.rect.x(), item.rect.y());
        // Stretches the picture to its box: 400 pixels in a box 200 wide give a factor of 0.5.
        // Save and restore confine this to the one image.
        cairo_scale(m_cr, item.rect.width() / picture.width(), item.rect.height() / picture.height());
        cairo_set_source_surface(m_cr, surface.get(), 0, 0);
        cairo_paint(m_cr);
        cairo_restore(m_cr);
        m_colour = -1;
    }

    cairo_t *m_cr;
    const PreparedReport &m_report;
    std::unique_ptr<PangoContext, ObjectFree> m_context;
    std::vector<std::unique_ptr<PangoLayout, ObjectFree>> m_layouts;
    std::map<int, std::unique_ptr<NumberGlyphs, NumberTableFree>> m_numbers;
    struct GlyphStringFree {
        void operator()(PangoGlyphString *g) const { pango_glyph_string_free(g); }
    };
    // One glyph string, resized and refilled for each number, saves an allocation per text.
    std::unique_ptr<PangoGlyphString, GlyphStringFree> m_glyphs{pango_glyph_string_new()};
    qint32 m_colour = -1;
};

} // namespace

// Pages count from 1, and a limit of 0 or less is open: of ten pages, first 3 and last 0 print 3
// to 10, and a first page of 12 is lowered to 10. False when cairo reported an error, including a
// failed write to `out`.
bool write(const PreparedReport &report, QIODevice &out, int first, int last)
{
    // A page of 800 by 1000 units becomes 600 by 750 points.
    const QSizeF points = report.pageUnits() * PointsPerUnit;
    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
        cairo_pdf_surface_create_for_stream(writeToDevice, &out, points.width(), points.height()));
    // Cairo returns an error surface instead of null, so the status has to be asked.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Pelmaraan");
    {
        // The block ends the painter and then the context before the surface is finished.
        std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(surface.get()));
        // Must precede the painter, whose Pango context takes over the transformation when it is
        // created.
        cairo_scale(cr.get(), PointsPerUnit, PointsPerUnit);
        PagePainter painter(cr.get(), report);
        const int from = first > 0 ? qMin(first, report.pageCount()) : 1;
        const int to = last > 0 ? qMin(last, report.pageCount()) : report.pageCount();
        for (int p = from; p <= to; ++p) {
            painter.paint(p - 1);
            cairo_show_page(cr.get());
        }
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
            return false;
    }
    // Finishing writes out the rest of the file, so errors of those last writes show only in the
    // status read afterwards.
    cairo_surface_finish(surface.get());
    return cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS;
}

} // namespace pdfpages
