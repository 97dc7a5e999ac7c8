/*
 * Compares, paints and stores laid-out reports. Page items refer to fonts and images by index into
 * the report's own tables, so tables and pages have to stay together. paintPage draws a page's
 * items in list order, so later ones cover earlier ones. toFile and fromFile mirror each other: a
 * plain marker and version, then a compressed body whose fields are read in the order they were
 * written.
 */
#include "printing/PreparedReport.h"

#include <QDataStream>
#include <QIODevice>
#include <QPainter>
#include <QPen>
#include <QTextOption>

namespace {

const QByteArray FileMagic = QByteArrayLiteral("PELMARAAN-REPORT");
constexpr quint32 FileVersion = 1;

QTextOption optionOf(const PageItem &item)
{
    // The low nine bits are the Qt alignment and the mask drops the item's own bits: 0x4084 gives
    // alignment 0x0084, with word wrap on and right-to-left direction.
    QTextOption o(Qt::Alignment(item.flags & 0x01ff));
    o.setTextDirection(item.flags & PageItem::LeftToRight ? Qt::LeftToRight : Qt::RightToLeft);
    o.setWrapMode(item.flags & PageItem::Wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    return o;
}

} // namespace

bool operator==(const PageItem &a, const PageItem &b)
{
    return a.kind == b.kind && a.rect == b.rect && a.text == b.text && a.font == b.font && a.flags == b.flags
        && a.colour == b.colour && a.image == b.image;
}

bool PreparedReport::samePages(const PreparedReport &o) const
{
    return paperMm == o.paperMm && landscape == o.landscape && fonts == o.fonts && images == o.images && pages == o.pages;
}

// Searches the table from the start and appends only a font it lacks, so equal fonts share one
// index. PageItem::font is 16 bits wide, so an index above 65535 would not fit it.
int PreparedReport::fontIndex(const QFont &font)
{
    const int i = int(fonts.indexOf(font));
    if (i >= 0)
        return i;
    fonts.append(font);
    return int(fonts.size()) - 1;
}

void PreparedReport::paintPage(QPainter &painter, int page) const
{
    if (page < 0 || page >= pages.size())
        return;
    // No 16-bit index equals -1, so the first text with a valid font index sets its font; later
    // texts reuse it until the index changes.
    int currentFont = -1;
    QRgb currentColour = 0xffffffff;
    for (const PageItem &item : pages[page].items) {
        const QRgb colour = QRgb(item.colour) | 0xff000000;
        switch (item.kind) {
        case PageItem::Text: {
            if (item.font != currentFont && item.font < fonts.size()) {
                painter.setFont(fonts[item.font]);
                currentFont = item.font;
            }
            if (colour != currentColour) {
                painter.setPen(QColor::fromRgb(colour));
                currentColour = colour;
            }
            painter.drawText(item.rect, item.text, optionOf(item));
            break;
        }
        case PageItem::Line: {
            QPen pen(QColor::fromRgb(colour), item.rect.height() == 0 || item.rect.width() == 0 ? 1.0 : 1.0);
            if (item.flags & PageItem::Dotted)
                pen.setStyle(Qt::DashDotLine);
            painter.setPen(pen);
            currentColour = 0xffffffff;
            painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
            break;
        }
        case PageItem::Fill:
            painter.fillRect(item.rect, QColor::fromRgb(colour));
            break;
        case PageItem::Image:
            if (item.image < images.size())
                painter.drawImage(item.rect, images[item.image]);
            break;
        }
    }
}

QByteArray PreparedReport::toFile() const
{
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        // A change to this order or to a field's type needs the same change in fromFile, and a new
        // FileVersion so that older files are refused instead of misread.
        out << paperMm << landscape << fonts << images << qint32(pages.size());
        for (const PreparedPage &p : pages) {
            out << qint32(p.items.size());
            for (const PageItem &i : p.items)
                out << quint8(i.kind) << i.rect << i.text << i.font << i.flags << i.colour << i.image;
        }
    }
    QByteArray file;
    QDataStream head(&file, QIODevice::WriteOnly);
    head.writeRawData(FileMagic.constData(), int(FileMagic.size()));
    head << FileVersion;
    const QByteArray packed = qCompress(body, 6);
    head << packed;
    return file;
}

// Builds the report in a local and moves it to *out only after the last check, so a refused file
// leaves *out untouched.
bool PreparedReport::fromFile(const QByteArray &bytes, PreparedReport *out)
{
    if (!bytes.startsWith(FileMagic))
        return false;
    QDataStream head(bytes.mid(FileMagic.size()));
    head.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0;
    QByteArray packed;
    head >> version >> packed;
    if (head.status() != QDataStream::Ok || version != FileVersion)
        return false;
    const QByteArray body = qUncompress(packed);
    if (body.isEmpty())
        return false;
    QDataStream in(body);
    in.setVersion(QDataStream::Qt_6_0);
    PreparedReport r;
    qint32 pageCount = 0;
    in >> r.paperMm >> r.landscape >> r.fonts >> r.images >> pageCount;
    // Checked before the reserve, so a damaged count such as -1 never sizes the list.
    if (in.status() != QDataStream::Ok || pageCount < 0 || pageCount > 1000000)
        return false;
    r.pages.reserve(pageCount);
    for (qint32 p = 0; p < pageCount; ++p) {
        qint32 n = 0;
        in >> n;
        if (in.status() != QDataStream::Ok || n < 0 || n > 10000000)
            return false;
        PreparedPage page;
        page.items.resize(n);
        for (PageItem &i : page.items) {
            quint8 kind = 0;
            in >> kind >> i.rect >> i.text >> i.font >> i.flags >> i.colour >> i.image;
            // Fill is the last kind, so a byte of 4 or more is refused before the cast. Font and
            // image indexes are tested later, by paintPage.
            if (kind > PageItem::Fill)
                return false;
            i.kind = PageItem::Kind(kind);
        }
        if (in.status() != QDataStream::Ok)
            return false;
        r.pages.append(std::move(page));
    }
    if (!in.atEnd())
        return false;
    *out = std::move(r);
    return true;
}
