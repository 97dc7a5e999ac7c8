/*
 * Decodes JPEG data held in memory into a QImage, and sends other formats to Qt. LoadPicture()
 * reads the whole file and chooses the decoder by its first bytes, not by its name. Inside
 * DecodeJpeg() a fatal libjpeg error jumps from the error callback back to the setjmp() point,
 * which frees everything and returns a null image with the message.
 */
#include "shell/JpegDecoder.h"

#include <QFile>
#include <QImageReader>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace {

// pub must stay the first member: libjpeg keeps a pointer to it alone, and onJpegError() casts
// that pointer back to the whole struct.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void onJpegError(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    // libjpeg requires that this handler does not return; its standard one would end the process.
    std::longjmp(err->jump, 1);
}

// Replaces the standard handler, which would write warnings and trace texts to standard error.
extern "C" void onJpegMessage(j_common_ptr, int) {}

} // namespace

bool LooksLikeJpeg(const QByteArray &data)
{
    return data.size() >= 3 && uchar(data[0]) == 0xFF && uchar(data[1]) == 0xD8 && uchar(data[2]) == 0xFF;
}

QImage DecodeJpeg(const QByteArray &data, QString *error)
{
    if (!LooksLikeJpeg(data)) {
        if (error)
            *error = QStringLiteral("not a JPEG file");
        return {};
    }
    jpeg_decompress_struct cinfo;
    ErrorManager jerr;
    cinfo.err = jpeg_std_error(&jerr.pub);
    jerr.pub.error_exit = onJpegError;
    jerr.pub.emit_message = onJpegMessage;
    jerr.message[0] = 0;
    // Everything that must survive the long jump lives outside this frame's
    // registers: the image is only returned when decoding finished.
    QImage *volatile image = nullptr;
    // Set before the first libjpeg call that can fail. The image may still be null when a jump
    // lands here, and deleting null does nothing.
    if (setjmp(jerr.jump)) {
        jpeg_destroy_decompress(&cinfo);
        delete image;
        if (error)
            *error = QString::fromLocal8Bit(jerr.message);
        return {};
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Grey and colour pictures both come out as RGB; CMYK as it is.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const int w = int(cinfo.output_width);
    const int h = int(cinfo.output_height);
    // The product is taken in 64 bits because 65500 * 65500 is about 4.29 billion, too much for an
    // int. The limit keeps the pixel data to about 800 MB at four bytes a pixel.
    if (w <= 0 || h <= 0 || qint64(w) * h > 200'000'000) {
        jpeg_destroy_decompress(&cinfo);
        if (error)
            *error = QStringLiteral("picture too large");
        return {};
    }
    // RGB888 has the byte order of libjpeg's RGB rows, so these can be copied whole; CMYK is
    // converted pixel by pixel into 32-bit values.
    image = new QImage(w, h, cmyk ? QImage::Format_RGB32 : QImage::Format_RGB888);
    if (image->isNull()) {
        jpeg_destroy_decompress(&cinfo);
        delete image;
        if (error)
            *error = QStringLiteral("out of memory");
        return {};
    }
    // The row buffer belongs to libjpeg's pool: an error jump leaves nothing behind.
    JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                 JDIMENSION(w * cinfo.output_components), 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before the read, which moves output_scanline on to the next row.
        const int y = int(cinfo.output_scanline);
        jpeg_read_scanlines(&cinfo, rows, 1);
        uchar *line = image->scanLine(y);
        if (!cmyk) {
            memcpy(line, rows[0], size_t(w) * 3);
        } else {
            // Adobe CMYK JPEGs are stored inverted.
            const uchar *s = rows[0];
            auto *d = reinterpret_cast<QRgb *>(line);
            for (int x = 0; x < w; ++x, s += 4) {
                const int k = s[3];
                // With inverted values 255 means no ink, so colour and black simply multiply: 200
                // with k = 128 gives 200 * 128 / 255 = 100.
                d[x] = qRgb(s[0] * k / 255, s[1] * k / 255, s[2] * k / 255);
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    // QImage shares its pixels, so this copies no picture data and they outlive the delete.
    QImage out = *image;
    delete image;
    return out;
}

QImage LoadPicture(const QString &fileName, QString *error)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return {};
    }
    const QByteArray data = f.readAll();
    // A JPEG that fails to decode is not tried again with Qt's readers; the caller gets libjpeg's
    // reason.
    if (LooksLikeJpeg(data))
        return DecodeJpeg(data, error);
    QImage img = QImage::fromData(data);
    if (img.isNull() && error)
        *error = QStringLiteral("unknown picture format");
    return img;
}
