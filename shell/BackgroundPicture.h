#pragma once
#include <QImage>
#include <QObject>
#include <QPointer>

class QMdiArea;

// The background picture of the main window (Image1) behind the child
// windows: a picture file (JPEG through libjpeg), stretched over the whole
// area, centred, or at the top corner; hidden while no company is open.
class BackgroundPicture : public QObject {
    Q_OBJECT
public:
    explicit BackgroundPicture(QMdiArea *area);

    // Loads a picture file; false (picture unchanged) when it cannot be read.
    bool load(const QString &fileName);
    // The empty built-in picture.
    void clear();
    void setStretch(bool on);
    void setCentre(bool on);
    void setVisible(bool on);

    bool stretch() const { return m_stretch; }
    bool centre() const { return m_centre; }
    bool visible() const { return m_visible; }
    bool hasPicture() const { return !m_picture.isNull(); }
    QString fileName() const { return m_file; }
    QString lastError() const { return m_error; }

    // The area's background for a size: white, with the picture drawn
    // stretched, centred or at the top corner (leading side).
    static QImage compose(const QImage &picture, const QSize &area, bool stretch, bool centre, bool rightToLeft);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void apply();

    QPointer<QMdiArea> m_area;
    QImage m_picture;
    QString m_file;
    QString m_error;
    bool m_stretch = false;
    bool m_centre = true;
    bool m_visible = false;
};
