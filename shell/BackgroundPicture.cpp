/*
 * Keeps one picture with its display flags and turns them into the background brush of the MDI
 * area. Each setter, a successful load and a resize of the viewport end in apply(), which composes
 * a fresh image from the unscaled original. Repeated resizing therefore does not degrade the
 * picture.
 */
#include "shell/BackgroundPicture.h"
#include "shell/JpegDecoder.h"

#include <QEvent>
#include <QMdiArea>
#include <QPainter>

BackgroundPicture::BackgroundPicture(QMdiArea *area) : QObject(area), m_area(area)
{
    // The viewport is watched because apply() takes its size from it.
    if (m_area)
        m_area->viewport()->installEventFilter(this);
}

bool BackgroundPicture::load(const QString &fileName)
{
    QString why;
    const QImage img = LoadPicture(fileName, &why);
    if (img.isNull()) {
        m_error = why;
        return false;
    }
    m_error.clear();
    m_picture = img;
    m_file = fileName;
    apply();
    return true;
}

void BackgroundPicture::clear()
{
    m_picture = QImage();
    m_file.clear();
    apply();
}

void BackgroundPicture::setStretch(bool on)
{
    m_stretch = on;
    apply();
}

void BackgroundPicture::setCentre(bool on)
{
    m_centre = on;
    apply();
}

void BackgroundPicture::setVisible(bool on)
{
    m_visible = on;
    apply();
}

QImage BackgroundPicture::compose(const QImage &picture, const QSize &area, bool stretch, bool centre, bool rightToLeft)
{
    // At least 1 by 1, since a zero-sized image would be null and could not be painted on.
    QImage out(area.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    out.fill(Qt::white);
    if (picture.isNull())
        return out;
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretching goes before centring when both are set, and ignores the picture's proportions.
    if (stretch) {
        p.drawImage(QRect(QPoint(0, 0), out.size()), picture);
    } else if (centre) {
        // A 600x400 picture in a 1000x800 area starts at (200, 200); one 1200 wide starts at -100
        // and is cropped on both sides.
        p.drawImage(QPoint((out.width() - picture.width()) / 2, (out.height() - picture.height()) / 2), picture);
    } else {
        p.drawImage(QPoint(rightToLeft ? out.width() - picture.width() : 0, 0), picture);
    }
    return out;
}

void BackgroundPicture::apply()
{
    if (!m_area)
        return;
    if (!m_visible || m_picture.isNull()) {
        m_area->setBackground(Qt::white);
        return;
    }
    const QSize size = m_area->viewport()->size();
    // A brush repeats its image, so the image is made exactly as large as the viewport.
    m_area->setBackground(QBrush(compose(m_picture, size, m_stretch, m_centre,
                                         m_area->layoutDirection() == Qt::RightToLeft)));
}

bool BackgroundPicture::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::Resize && m_visible && !m_picture.isNull())
        apply();
    return QObject::eventFilter(o, e);
}
