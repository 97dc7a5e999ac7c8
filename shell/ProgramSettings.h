#pragma once
// The program-wide settings file RptSettings.ini of the working folder,
// section Root: FontName, FontSize, DisplayToolBar, MakeBackup. (Its report
// sections belong to the print manager.) The file is seeded from
// ReportSettings.Ini beside the program when it does not exist.
//
// A file that cannot be read as settings is never overwritten silently: it
// is kept under another name, the user is told, and a fresh file is written
// with every value that could still be read from it.
#include <QString>
#include <QVariant>

class ProgramSettings {
public:
    enum class Status { Ok, Missing, Damaged, Unreadable };

    // Copies ReportSettings.Ini beside the program to the settings file when
    // that file does not exist (an existing file is never overwritten).
    static void seed();
    static void seedFrom(const QString &seedFile);

    // Examines the file (once per process unless `again`): a damaged file is
    // kept as "RptSettings.ini.damaged-<time>" and replaced by one holding its
    // readable values; the message is shown through the message dialog.
    static Status check(bool again = false);
    // The message for a status (empty for Ok and Missing).
    static QString statusMessage(Status s, const QString &keptCopy = QString());
    // Name of the kept copy of the last damaged file (empty when none).
    static QString keptCopy();

    // Section Root.
    static QVariant readRoot(const QString &key, const QVariant &defaultValue = QVariant());
    // Seeds first; false (after a message) when the file cannot be written.
    static bool writeRoot(const QString &key, const QVariant &value);

    // MakeBackup: "True" / "False" (default "False").
    static bool makeBackup();
    static bool setMakeBackup(bool on);
    // DisplayToolBar (default 1).
    static int displayToolBar();

    // Forgets what check() found (tests start each case afresh).
    static void reset();
};
