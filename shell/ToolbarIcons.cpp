/*
 * Paints every toolbar picture with QPainter calls, so no image files are loaded. toolbarIcon
 * prepares a transparent square pixmap, sets a horizontal mirror on the painter when the layout is
 * right to left and the name bears a direction, then lets drawGlyph choose shapes and colours by
 * name. The mirror has to be set first, because drawGlyph may add a flip of its own on top of it.
 * A name that matches no branch draws nothing and yields a fully transparent icon.
 */
#include "shell/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
// Side of the square canvas in pixels. The shapes below are written as plain numbers for 24, while
// both mirrors and the box of the "?" follow S, so changing S alone would put them out of step.
constexpr int S = 24;

// The tip lies halfway down the left edge of the box: (8, 6, 10, 12) gives the corners (18, 6),
// (8, 12) and (18, 18).
QPainterPath triangleLeft(double x, double y, double w, double h)
{
    QPainterPath p;
    p.moveTo(x + w, y);
    p.lineTo(x, y + h / 2);
    p.lineTo(x + w, y + h);
    p.closeSubpath();
    return p;
}

// Leaves the pen, brush and possibly the transform changed, so a painter serves for one picture
// only.
void drawGlyph(QPainter &p, const QString &name)
{
    const QColor nav(30, 80, 160);
    const QColor dark(60, 60, 60);
    // Filled shapes get no outline unless a branch sets a pen itself.
    p.setPen(Qt::NoPen);
    if (name == QLatin1String("first")) {
        p.setBrush(nav);
        p.drawRect(QRectF(5, 6, 2.5, 12));
        p.drawPath(triangleLeft(8, 6, 10, 12));
    } else if (name == QLatin1String("prior")) {
        p.setBrush(nav);
        p.drawPath(triangleLeft(7, 6, 10, 12));
    } else if (name == QLatin1String("next")) {
        p.setBrush(nav);
        // Maps x to 24 - x, so the tip at 7 lands on 17 and the arrow points right. The final true
        // combines this with the transform already set; without it the right-to-left mirror would
        // be lost. With both in force the two flips cancel and the arrow points left.
        p.setTransform(QTransform(-1, 0, 0, 1, S, 0), true);
        p.drawPath(triangleLeft(7, 6, 10, 12));
    } else if (name == QLatin1String("last")) {
        p.setBrush(nav);
        p.setTransform(QTransform(-1, 0, 0, 1, S, 0), true);
        p.drawRect(QRectF(5, 6, 2.5, 12));
        p.drawPath(triangleLeft(8, 6, 10, 12));
    } else if (name == QLatin1String("insert")) {
        p.setBrush(QColor(20, 140, 40));
        p.drawRect(QRectF(10.5, 4, 3, 16));
        p.drawRect(QRectF(4, 10.5, 16, 3));
    } else if (name == QLatin1String("delete")) {
        p.setBrush(QColor(200, 30, 30));
        p.drawRect(QRectF(4, 10.5, 16, 3));
    } else if (name == QLatin1String("edit")) {
        p.setBrush(QColor(190, 130, 20));
        QPainterPath tri;
        tri.moveTo(12, 5);
        tri.lineTo(20, 18);
        tri.lineTo(4, 18);
        tri.closeSubpath();
        p.drawPath(tri);
    } else if (name == QLatin1String("post")) {
        p.setPen(QPen(QColor(20, 140, 40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(5, 12), QPointF(10, 17), QPointF(19, 6)}));
    } else if (name == QLatin1String("cancel") || name == QLatin1String("close")) {
        p.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    } else if (name == QLatin1String("refresh")) {
        p.setPen(QPen(nav, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. This
        // one starts at the top and sweeps 270 degrees by way of the left and the bottom, leaving
        // the upper right quarter open for the arrow head.
        p.drawArc(QRectF(5, 5, 14, 14), 90 * 16, 270 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(nav);
        p.drawPolygon(QPolygonF({QPointF(12, 1.5), QPointF(17, 5), QPointF(12, 8.5)}));
    } else if (name == QLatin1String("search")) {
        p.setPen(QPen(dark, 2.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(4, 4, 11, 11));
        p.setPen(QPen(dark, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14, 14), QPointF(20, 20));
    } else if (name == QLatin1String("list")) {
        p.setBrush(dark);
        // Bars start at y 5, 9, 13 and 17, each 2 high with a gap of 2.
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(4, 5 + i * 4, 16, 2));
    } else if (name == QLatin1String("print")) {
        p.setBrush(QColor(235, 235, 235));
        p.setPen(QPen(dark, 1.2));
        p.drawRect(QRectF(7, 3, 10, 7));
        // Painting order makes the depth: the body covers the lower edge of the back sheet, and
        // the front sheet then covers the body.
        p.setBrush(QColor(120, 120, 130));
        p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 14, 10, 7));
    } else if (name == QLatin1String("excel")) {
        p.setBrush(QColor(30, 120, 60));
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
        p.setPen(QPen(Qt::white, 1.2));
        // Lines at 9 and 15 cut the 18 pixel square into three by three cells of 6.
        for (int i = 1; i < 3; ++i) {
            p.drawLine(QPointF(3, 3 + i * 6), QPointF(21, 3 + i * 6));
            p.drawLine(QPointF(3 + i * 6, 3), QPointF(3 + i * 6, 21));
        }
    } else if (name == QLatin1String("help")) {
        p.setBrush(nav);
        p.drawEllipse(QRectF(3, 3, 18, 18));
        QFont f(QStringLiteral("DejaVu Sans")); // fonts-dejavu-core (scripts/packages.txt)
        f.setBold(true);
        // A pixel size keeps the sign in proportion to the circle whatever the screen's
        // resolution; a point size would vary with it.
        f.setPixelSize(14);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, S, S), Qt::AlignCenter, QStringLiteral("?"));
    } else if (name == QLatin1String("app")) {
        // The program's own picture: a ledger book.
        p.setBrush(QColor(30, 80, 160));
        p.drawRoundedRect(QRectF(4, 2, 16, 20), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 6, 10, 1.5));
        p.drawRect(QRectF(7, 10, 10, 1.5));
        p.drawRect(QRectF(7, 14, 7, 1.5));
    } else if (name == QLatin1String("copy") || name == QLatin1String("paste")) {
        p.setPen(QPen(dark, 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 4, 10, 13));
        p.drawRect(QRectF(10, 8, 10, 13));
        if (name == QLatin1String("paste")) {
            p.setBrush(QColor(190, 150, 80));
            p.drawRect(QRectF(4, 4, 10, 13));
        }
    } else if (name == QLatin1String("cut")) {
        p.setPen(QPen(dark, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(4, 14, 6, 6));
        p.drawEllipse(QRectF(14, 14, 6, 6));
        p.drawLine(QPointF(9, 15), QPointF(17, 3));
        p.drawLine(QPointF(15, 15), QPointF(7, 3));
    } else if (name == QLatin1String("undo")) {
        p.setPen(QPen(nav, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The upper half of the ellipse runs from (20, 12) over to (6, 12); the line lengthens its
        // right end and the arrow head sits on its left end.
        p.drawArc(QRectF(6, 6, 14, 12), 0, 180 * 16);
        p.drawLine(QPointF(20, 12), QPointF(20, 18));
        p.setPen(Qt::NoPen);
        p.setBrush(nav);
        p.drawPolygon(QPolygonF({QPointF(2, 12), QPointF(10, 12), QPointF(6, 17)}));
    }
}

// Only these pictures are mirrored; the others, such as the "?", are drawn the same way in both
// layouts.
bool directional(const QString &name)
{
    return name == QLatin1String("first") || name == QLatin1String("prior")
           || name == QLatin1String("next") || name == QLatin1String("last")
           || name == QLatin1String("undo");
}
} // namespace

QIcon toolbarIcon(const QString &name, bool rightToLeft)
{
    QPixmap pm(S, S);
    // A new pixmap's content is undefined, so it must be cleared before painting.
    pm.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is copied into the icon.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        if (rightToLeft && directional(name))
            p.setTransform(QTransform(-1, 0, 0, 1, S, 0));
        drawGlyph(p, name);
    }
    return QIcon(pm);
}
