/*
 * Works out the names of backup volumes and keeping folders, and reads the head that marks a file
 * as one volume of a set. The functions keep no state and change nothing on disk; those that look
 * for a free name test what exists at that moment, so the caller should use the answer at once.
 * Failure and exhaustion come back as an empty string or a head with isVolume false. Paths are put
 * together through joinPath.
 */
#include "data/admin/BackupFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace BackupFiles {

QString backupName(const QString &shortName)
{
    // For example " ACMEN~T.gdb" is trimmed, cut at the dot to "ACMEN~T" and becomes "ACME". A
    // name that begins with a dot gives an empty result.
    QString n = shortName.trimmed();
    const int dot = n.indexOf(u'.');
    if (dot >= 0)
        n = n.left(dot);
    n.remove(QStringLiteral("N~T"));
    return n;
}

QString volumeFileName(const QString &base, int number)
{
    return base + QStringLiteral(".g") + QStringLiteral("%1").arg(number, 2, 10, QChar(u'0'));
}

QString companyNameOfBackup(const QString &filePath)
{
    // Capitals come first, since the pattern below knows the extensions in capitals only.
    QString n = QFileInfo(filePath).fileName().toUpper();
    static const QRegularExpression ext(QStringLiteral("\\.(G[0-9]+|GBK)$"));
    // Every backup extension goes, also one repeated (ACME.G01.G01).
    while (ext.match(n).hasMatch())
        n.remove(ext);
    return n;
}

int volumesNeeded(qint64 singleFileSize, qint64 limit)
{
    const qint64 room = limit - VolumeHeadBytes;
    if (room <= 0 || singleFileSize <= 0)
        return 1;
    // Division rounded up: with room for 1000 bytes, a file of 2500 gives 3499 / 1000 = 3 volumes,
    // and one of 2000 gives 2999 / 1000 = 2.
    return int((singleFileSize + room - 1) / room);
}

VolumeHead parseVolumeHead(const QByteArray &firstBytes)
{
    VolumeHead h;
    // "InterBase/gbak,   Thu Dec 17 03:00:07 2026      , file No.    1 of    4, name..."
    static const QRegularExpression re(
        QStringLiteral("^InterBase/gbak,(.*), file No\\. *([0-9]+) of *([0-9]+),"));
    // Latin-1 turns each byte into one character, so binary data after the text does no harm to
    // the match.
    const QString text = QString::fromLatin1(firstBytes.left(int(VolumeHeadBytes)));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return h;
    h.number = m.captured(2).toInt();
    h.total = m.captured(3).toInt();
    h.stamp = m.captured(1).trimmed();
    // A head such as "5 of 4" is not accepted as a volume, though its number, total and stamp are
    // still filled in.
    h.isVolume = h.number >= 1 && h.total >= 1 && h.number <= h.total;
    return h;
}

VolumeHead readVolumeHead(const QString &filePath)
{
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parseVolumeHead(f.read(VolumeHeadBytes));
}

QString findAnyCase(const QString &folder, const QString &name)
{
    // The exact spelling wins where the file system holds several names that differ in letter
    // case.
    if (QFileInfo::exists(joinPath(folder, name)))
        return joinPath(folder, name);
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return joinPath(folder, e);
    return {};
}

namespace {

bool existsAnyCase(const QString &folder, const QString &name)
{
    return !findAnyCase(folder, name).isEmpty();
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); }

} // namespace

QString olderCopyName(const QString &folder, const QString &base)
{
    // Counting starts at 2 because .g01 is the name being freed.
    for (int k = 2; k <= 99; ++k) {
        const QString name = volumeFileName(base, k);
        if (!existsAnyCase(folder, name))
            return name;
    }
    return {};
}

QString keepingFolder(const QString &dataDir, int workingDate)
{
    for (int n = 1; n <= 99; ++n) {
        const QString dir = joinPath(dataDir, QString::number(workingDate) + u'_' + QString::number(n));
        // Anything of that name counts as taken, a file as well as a folder.
        if (!QFileInfo::exists(dir))
            return dir;
    }
    return {};
}

QString repairBackupFolder(const QString &dataDir, int workingDate)
{
    // The date is split by division: 14050926 gives 1405, then 140509 % 100 = 9, then 26, so the
    // folder is 1405_09_26.
    const QString day = QString::number(workingDate / 10000) + u'_' + twoDigits(workingDate / 100 % 100) + u'_'
                        + twoDigits(workingDate % 100);
    return joinPath(joinPath(dataDir, QStringLiteral("Tavelsan_BackUp")), day);
}

bool isSafeFileName(const QString &name)
{
    const QString n = name.trimmed();
    return !n.isEmpty() && !n.contains(u'/') && !n.contains(u'\\') && !n.contains(u':')
           && !n.contains(QStringLiteral("..")) && !n.contains(QChar(0));
}

QString joinPath(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    QString f = folder;
    // The length test keeps the root folder "/" from being cut down to nothing.
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    return f == QStringLiteral("/") ? f + name : f + u'/' + name;
}

} // namespace BackupFiles
