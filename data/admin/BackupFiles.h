#pragma once
#include "data/fb/Services.h"

#include <QByteArray>
#include <QString>

// Names and file rules of backup sets, restore targets and the folders the
// administration keeps files in. Plain functions over names and folders.
namespace BackupFiles {

// Size limit of one backup volume (the old floppy disk: 1,440,000 bytes).
constexpr qint64 VolumeLimit = 1440000;
// Bytes gbak puts at the head of every volume of a multi-file backup.
constexpr qint64 VolumeHeadBytes = fb::BackupVolume::HeadBytes;

// Backup name of a company short name: the part before the first '.', with
// every "N~T" (network entry mark) removed.
QString backupName(const QString &shortName);

// base + ".g" + the volume number with at least two digits: ACME.g01, ACME.g12, ACME.g100.
QString volumeFileName(const QString &base, int number);

// Company name of a chosen backup file: the file name without folder, in
// capitals, without its backup extension (".G" and a number, or ".GBK").
QString companyNameOfBackup(const QString &filePath);

// Volumes needed for a backup of `singleFileSize` bytes (a one-file backup of
// the same database) when each volume holds at most `limit` bytes: every
// volume also carries its head. At least 1.
int volumesNeeded(qint64 singleFileSize, qint64 limit = VolumeLimit);

// The head of a volume of a multi-file backup ("..., file No.    2 of    4, name").
struct VolumeHead {
    bool isVolume = false; // false: a one-file backup (or not a backup head at all)
    int number = 0;
    int total = 0;
    QString stamp;         // date and time of the backup, the same in every volume of one set
};
VolumeHead parseVolumeHead(const QByteArray &firstBytes);
// Reads the head of a file; a file that cannot be read gives isVolume false.
VolumeHead readVolumeHead(const QString &filePath);

// The name an older copy base + ".g01" in `folder` moves to: base + ".g" + K
// for the first K from 2 to 99 without such a file (any letter case). Empty
// when all are taken.
QString olderCopyName(const QString &folder, const QString &base);

// The folder a replaced database is kept in: dataDir + yyyymmdd + "_" + n for
// the first n from 1 to 99 that does not exist yet. Empty when all exist.
QString keepingFolder(const QString &dataDir, int workingDate);

// The repair's backup folder: dataDir + "Tavelsan_BackUp/" + yyyy_mm_dd.
QString repairBackupFolder(const QString &dataDir, int workingDate);

// A company file name (the short name that names the database file) the
// administration may use: not empty and free of '/', '\', ':' and "..".
bool isSafeFileName(const QString &name);

// The file of `folder` whose name is `name` in any letter case; empty when none.
QString findAnyCase(const QString &folder, const QString &name);

// Joins a folder and a file name with exactly one '/' between them.
QString joinPath(const QString &folder, const QString &name);

} // namespace BackupFiles
