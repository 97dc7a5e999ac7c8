/*
 * Paints the message dialog's pictures with vector shapes, so no image files are needed. Each call
 * makes a new transparent pixmap, draws a filled outline for the requested kind and puts a symbol
 * on top; nothing is cached. Being pixmaps, they need a running GUI application.
 */
#include "shell/MessagePictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace {
constexpr int kSize = 48;

// Centres the text in the whole picture square, so a caller that wants it elsewhere moves the
// painter first. The painter's font and pen stay changed afterwards.
void drawSymbol(QPainter &p, const QString &text, const QColor &color, int pixelSize)
{
    QFont f(QStringLiteral("DejaVu Sans")); // fonts-dejavu-core (scripts/packages.txt)
    f.setBold(true);
    f.setPixelSize(pixelSize);
    p.setFont(f);
    p.setPen(color);
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, text);
}
} // namespace

QPixmap messagePicture(MessagePicture which)
{
    QPixmap pm(kSize, kSize);
    // A new pixmap has undefined content; without this fill the corners around the shape could
    // show garbage.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (which) {
    case MessagePicture::Stop: {
        QPolygonF octagon;
        for (int i = 0; i < 8; ++i) {
            // The 22.5 degree offset turns the octagon so that flat edges, not corners, lie at the
            // top and bottom. The first corner falls at about (44.3, 32.4).
            const double a = (22.5 + 45.0 * i) * M_PI / 180.0;
            octagon << QPointF(24 + 22 * std::cos(a), 24 + 22 * std::sin(a));
        }
        p.setPen(QPen(QColor(120, 0, 0), 1.5));
        p.setBrush(QColor(200, 20, 20));
        p.drawPolygon(octagon);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(11, 20, 26, 8));
        break;
    }
    case MessagePicture::Confirm:
        p.setPen(QPen(QColor(0, 60, 140), 1.5));
        p.setBrush(QColor(40, 110, 210));
        p.drawEllipse(QRectF(3, 3, 42, 42));
        drawSymbol(p, QStringLiteral("?"), Qt::white, 30);
        break;
    case MessagePicture::Warning: {
        QPolygonF tri;
        tri << QPointF(24, 3) << QPointF(46, 44) << QPointF(2, 44);
        p.setPen(QPen(QColor(120, 90, 0), 1.5));
        p.setBrush(QColor(250, 200, 20));
        p.drawPolygon(tri);
        p.translate(0, 5);
        drawSymbol(p, QStringLiteral("!"), Qt::black, 26);
        break;
    }
    case MessagePicture::Error:
        p.setPen(QPen(QColor(120, 0, 0), 1.5));
        p.setBrush(QColor(210, 30, 30));
        p.drawEllipse(QRectF(3, 3, 42, 42));
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 16), QPointF(32, 32));
        p.drawLine(QPointF(32, 16), QPointF(16, 32));
        break;
    case MessagePicture::Info:
        p.setPen(QPen(QColor(0, 60, 140), 1.5));
        p.setBrush(QColor(40, 110, 210));
        p.drawEllipse(QRectF(3, 3, 42, 42));
        drawSymbol(p, QStringLiteral("i"), Qt::white, 30);
        break;
    }
    return pm;
}
