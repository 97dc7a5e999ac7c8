#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

// JPEG pictures (the background picture) decoded with libjpeg. A damaged or
// truncated file gives a null image and the reason, never a crash.
QImage DecodeJpeg(const QByteArray &data, QString *error = nullptr);
// True when the bytes start like a JPEG file.
bool LooksLikeJpeg(const QByteArray &data);
// Any picture file of the picture dialog: JPEG through libjpeg, the other
// kinds through Qt's readers. A null image when it cannot be read.
QImage LoadPicture(const QString &fileName, QString *error = nullptr);
