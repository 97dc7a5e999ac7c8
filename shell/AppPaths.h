#pragma once
#include <QString>

// Folders and files of the program. Files the program writes (settings, Data/,
// User_<name>/, SaveTmp/) live under a working folder the user can write; the
// files shipped with the program (Help/, ReportSettings.Ini, LocalServer.Txt)
// sit beside the program file. Every folder is returned with a trailing '/'.
class AppPaths
{
public:
    // Folder of the program file (ProgramDir).
    static QString programDir();
    // Working folder (SettingsDir): the environment variable PEL_WORK_DIR when set,
    // else the value given to setWorkDir(), else the user's data folder.
    static QString workDir();
    static void setWorkDir(const QString &dir);

    static QString dataDir();                      // workDir + "Data/"
    static QString userDir(const QString &user);   // workDir + "User_" + safe name + "/"
    static QString saveTmpDir();                   // workDir + "SaveTmp/"
    static QString settingsFile();                 // workDir + "RptSettings.ini"
    static QString installSettingsFile();          // workDir + "Pelmaraan.ini" (database server, keyboard)
    static QString reportSettingsSeed();           // programDir + "ReportSettings.Ini"
    static QString localServerMarker();            // programDir + "LocalServer.Txt"
    static QString helpFile();                     // programDir + "Help/Total.html"

    // A user or company name made safe to be one folder name: path separators,
    // characters no file system takes, control characters and leading dots become
    // '_'; an empty result becomes "_". Letters of any script are kept.
    static QString safeFolderName(const QString &name);

    // Creates the folder (and its parents) when missing, private to the user
    // (see PrivateFiles); false when it cannot.
    static bool ensureDir(const QString &dir);
};
