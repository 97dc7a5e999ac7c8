#pragma once
#include <QString>
#include <QStringList>

// Folders and files of the program. Files the program writes (settings, Data/,
// User_<name>/, SaveTmp/) live under a working folder the user can write; the
// files shipped with the program (System.gdb, company.sql, Help/,
// ReportSettings.Ini, LocalServer.Txt) sit in the program's files folder.
// Every folder is returned with a trailing '/'.
class AppPaths
{
public:
    // The program's files folder (ProgramDir): the first that holds the schema
    // template System.gdb of
    //   - the program file's own folder (a build tree: the files sit beside it),
    //   - <prefix>/share/pelmaraan of the prefix the program is installed in
    //     (the program file in <prefix>/bin),
    //   - pelmaraan/ in Qt's standard data folders (XDG_DATA_HOME, XDG_DATA_DIRS);
    // else the program file's own folder. Found once and kept; a folder given
    // to setProgramDir() (a test's build folder) goes before it.
    static QString programDir();
    static void setProgramDir(const QString &dir);
    // The same search over given folders (for tests): `programFileDir` is the
    // program file's folder, `standardDataDirs` Qt's standard data folders.
    static QString findProgramFilesDir(const QString &programFileDir, const QStringList &standardDataDirs);
    // Working folder (SettingsDir): the environment variable PEL_WORK_DIR when set,
    // else the value given to setWorkDir(), else the user's data folder.
    static QString workDir();
    static void setWorkDir(const QString &dir);
    // Makes the working folder when missing; the user's data folder (no
    // PEL_WORK_DIR, no setWorkDir()) and a working folder that is also the
    // program's files folder (an installation into ~/.local) are made private
    // (0700): they hold the settings with passwords, backups and saved voucher
    // rows. A folder chosen elsewhere keeps its mode (the office's server
    // shares its own with the firebird group). False when it cannot be made.
    static bool takeWorkDir();

    static QString dataDir();                      // workDir + "Data/"
    static QString userDir(const QString &user);   // workDir + "User_" + safe name + "/"
    static QString saveTmpDir();                   // workDir + "SaveTmp/"
    static QString settingsFile();                 // workDir + "RptSettings.ini"
    static QString installSettingsFile();          // workDir + "Pelmaraan.ini" (database server, keyboard)
    static QString companyListFile();              // workDir + "Databases.xml" (the login's companies)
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
