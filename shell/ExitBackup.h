#pragma once
// The automatic backup when the program is left (MakeBackup = "True" in the
// settings file and a backup place in the user's value 212): the company
// database is backed up into <place>/Tavelsan_BackUp/<working date as
// yyyy_mm_dd>/, only when the database is on this machine. A backup that
// fails is reported as a failure; it never keeps the program open.
#include <QString>
#include <functional>

// The backup routine of the database administration: backs the open company
// database up into `folder`; false with the reason when it did not succeed.
using BackupRoutine = std::function<bool(const QString &folder, QString *error)>;
// Installed by the database administration; without one the exit backup
// fails (and says so).
BackupRoutine &exitBackupRoutine();

struct ExitBackupEnv {
    bool connectionOpen = false;
    bool fromNetwork = false;      // the database is reached through another machine
    bool makeBackup = false;       // MakeBackup
    QString place;                 // value 212 of the user (empty: none)
    int workingDate = 0;
    std::function<int(const QString &text, int kind)> message;
    std::function<void()> cancelSetting; // writes MakeBackup = "False"
    BackupRoutine backup;
    std::function<void(const QString &text, int step)> startProgress;
    std::function<void(bool success)> endProgress;
};

enum class ExitBackupResult { Off, SettingKept, SettingCancelled, NoPlace, Done, Failed };

ExitBackupResult RunExitBackup(const ExitBackupEnv &env);

// The folder a value 212 names: a drive letter (from the older program,
// where there are no drives here) is the user's home folder; anything else
// is a folder path.
QString BackupPlaceFolder(const QString &place);
// <place folder>/Tavelsan_BackUp/yyyy_mm_dd/ of the working date.
QString ExitBackupFolder(const QString &place, int workingDate);

QString ExitBackupFailedText();     // "برنامه در تهيه پشتيبان خودکار با مشکل مواجه شد"
QString ExitBackupNetworkQuestion();

// The environment of the running program (settings file, user values, main
// window, the installed routine).
ExitBackupEnv ProgramExitBackupEnv();
