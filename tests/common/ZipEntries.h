#pragma once
// Reading back the files the program writes as zip archives (xlsx, docx).
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <zlib.h>

// The entries of a zip file (stored or deflated), read through its central directory.
inline QHash<QString, QByteArray> unzip(const QByteArray &zip)
{
    QHash<QString, QByteArray> out;
    const auto u16 = [&](qsizetype at) { return quint16(uchar(zip[at]) | uchar(zip[at + 1]) << 8); };
    const auto u32 = [&](qsizetype at) { return quint32(u16(at) | quint32(u16(at + 2)) << 16); };
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return out;
    qsizetype at = u32(end + 16);
    for (int n = u16(end + 10); n > 0; --n) {
        const quint16 method = u16(at + 10);
        const quint32 packed = u32(at + 20), size = u32(at + 24);
        const quint16 nameLen = u16(at + 28), extra = u16(at + 30), comment = u16(at + 32);
        const quint32 local = u32(at + 42);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLen));
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        QByteArray bytes = zip.mid(data, packed);
        if (method == 8) {
            QByteArray plain(qsizetype(size), '\0');
            z_stream z{};
            inflateInit2(&z, -MAX_WBITS);
            z.next_in = reinterpret_cast<Bytef *>(bytes.data());
            z.avail_in = uInt(bytes.size());
            z.next_out = reinterpret_cast<Bytef *>(plain.data());
            z.avail_out = uInt(plain.size());
            inflate(&z, Z_FINISH);
            inflateEnd(&z);
            bytes = plain;
        }
        out.insert(name, bytes);
        at += 46 + nameLen + extra + comment;
    }
    return out;
}

// The cells of the first sheet of a workbook, by reference ("A1"): the shown
// text (shared strings resolved) and the cell type ("" for a number cell).
struct SheetCells {
    QHash<QString, QString> text;
    QHash<QString, QString> type;
    QByteArray sheet; // the sheet's XML
};

inline SheetCells readSheetCells(const QString &xlsxPath)
{
    SheetCells out;
    QFile f(xlsxPath);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QHash<QString, QByteArray> files = unzip(f.readAll());
    out.sheet = files.value(QStringLiteral("xl/worksheets/sheet1.xml"));
    QStringList shared;
    QXmlStreamReader sst(files.value(QStringLiteral("xl/sharedStrings.xml")));
    while (!sst.atEnd())
        if (sst.readNext() == QXmlStreamReader::StartElement && sst.name() == QStringLiteral("t"))
            shared << sst.readElementText();
    QXmlStreamReader xml(out.sheet);
    QString ref;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QStringLiteral("c")) {
            ref = xml.attributes().value(QStringLiteral("r")).toString();
            out.type.insert(ref, xml.attributes().value(QStringLiteral("t")).toString());
        } else if (xml.isStartElement() && xml.name() == QStringLiteral("v")) {
            const QString v = xml.readElementText();
            out.text.insert(ref, out.type.value(ref) == QStringLiteral("s") ? shared.value(v.toInt()) : v);
        }
    }
    return out;
}

// One entry of a zip file as text (empty when the file or the entry is missing).
inline QString zipEntryText(const QString &zipPath, const QString &entry)
{
    QFile f(zipPath);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(unzip(f.readAll()).value(entry)) : QString();
}
