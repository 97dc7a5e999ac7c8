#pragma once
// A laid-out report: page size and the printables of every page, in layout
// units of 1/96 inch (3.78 to the millimetre). The preview shows it, the
// printer and the PDF writer paint it, and report files keep it.
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

struct PageItem {
    enum Kind : quint8 { Text, Line, Image, Fill }; // Fill: the rect painted in the colour
    Kind kind = Text;
    QRectF rect;             // Line: from topLeft to bottomRight
    QString text;
    quint16 font = 0;        // index into PreparedReport::fonts
    quint16 flags = 0;       // Qt::Alignment plus the bits below
    qint32 colour = 0;       // 0xRRGGBB
    quint16 image = 0;       // index into PreparedReport::images

    static constexpr quint16 LeftToRight = 0x8000; // reading direction reversed to left-to-right
    static constexpr quint16 Wrap = 0x4000;        // wraps at blanks
    static constexpr quint16 Dotted = 0x2000;      // a dash-dot rule
};

Q_DECLARE_TYPEINFO(PageItem, Q_RELOCATABLE_TYPE);

struct PreparedPage {
    QList<PageItem> items;
};

class PreparedReport {
public:
    static constexpr double UnitsPerMm = 3.78;

    QSizeF paperMm{210, 297};
    bool landscape = false;
    QList<QFont> fonts;  // pixel sizes in layout units
    QList<QImage> images;
    QList<PreparedPage> pages;

    int pageCount() const { return int(pages.size()); }
    QSizeF pageUnits() const { return paperMm * UnitsPerMm; }
    // Paints one page; the painter's transform maps layout units to the device.
    void paintPage(QPainter &painter, int page) const;
    // A scale for a device of `dpi` dots per inch.
    static double scaleFor(double dpi) { return dpi / 96.0; }

    int fontIndex(const QFont &font);

    // The report file: versioned, compressed with zlib.
    QByteArray toFile() const;
    // false when the bytes are not a report file of this program (foreign,
    // damaged, or of a newer version).
    static bool fromFile(const QByteArray &bytes, PreparedReport *out);

    bool samePages(const PreparedReport &other) const;
};

bool operator==(const PageItem &a, const PageItem &b);
inline bool operator==(const PreparedPage &a, const PreparedPage &b) { return a.items == b.items; }
