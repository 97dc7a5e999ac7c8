/*
 * Runs the automatic backup on exit and turns its outcome into an ExitBackupResult.
 * ProgramExitBackupEnv gathers the connection state, settings and callbacks into an ExitBackupEnv,
 * and RunExitBackup takes its decisions from that struct alone. The backup routine lives in one
 * shared slot, which has to be filled before the environment is built, because the environment
 * takes a copy of it.
 */
#include "shell/ExitBackup.h"
#include "shell/AppPaths.h"
#include "shell/ProgramEnvironment.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramSettings.h"
#include "shell/ProgramValues.h"
#include "shell/ShellHooks.h"
#include "shell/UserValues.h"

#include <QDir>

using namespace Qt::StringLiterals;

// The static is created at the first call and starts as an empty function, which RunExitBackup
// treats as a failed backup.
BackupRoutine &exitBackupRoutine()
{
    static BackupRoutine r;
    return r;
}

QString ExitBackupFailedText() { return u"برنامه در تهيه پشتيبان خودکار با مشکل مواجه شد"_s; }

QString ExitBackupNetworkQuestion()
{
    return u"ايجاد پشتيبان خودکار از اطلاعات تنها از طريق دستگاه فايل سرور امکان پذير مي باشد، تنظيم انجام شده لغو شود؟"_s;
}

QString BackupPlaceFolder(const QString &place)
{
    const QString p = place.trimmed();
    // Only the one- and two-character forms count as a drive: "D" and "D:" give the home folder,
    // while "backup" goes on to cleanPath.
    const bool driveLetter = (p.size() == 1 && p.at(0).isLetter())
        || (p.size() == 2 && p.at(0).isLetter() && p.at(1) == u':');
    if (p.isEmpty() || driveLetter)
        return QDir::homePath();
    return QDir::cleanPath(p);
}

QString ExitBackupFolder(const QString &place, int workingDate)
{
    // The date is a number in yyyymmdd form: 14050926 gives 1405, then 140509 % 100 = 9, padded to
    // "09", then 26, so "1405_09_26".
    const QString date = QStringLiteral("%1_%2_%3")
                             .arg(workingDate / 10000, 4, 10, QLatin1Char('0'))
                             .arg(workingDate / 100 % 100, 2, 10, QLatin1Char('0'))
                             .arg(workingDate % 100, 2, 10, QLatin1Char('0'));
    return BackupPlaceFolder(place) + u"/Tavelsan_BackUp/"_s + date + u'/';
}

ExitBackupResult RunExitBackup(const ExitBackupEnv &env)
{
    if (!env.connectionOpen || !env.makeBackup)
        return ExitBackupResult::Off;
    // Only an explicit MsgNo keeps the setting. Any other answer, or an environment without a
    // message callback, cancels it; no backup is made either way.
    if (env.fromNetwork) {
        if (env.message && env.message(ExitBackupNetworkQuestion(), MsgWarningAsk) == MsgNo)
            return ExitBackupResult::SettingKept;
        if (env.cancelSetting)
            env.cancelSetting();
        return ExitBackupResult::SettingCancelled;
    }
    if (env.place.trimmed().isEmpty())
        return ExitBackupResult::NoPlace;

    if (env.startProgress)
        env.startProgress(u"تهيه پشتيبان خودکار "_s, 1);
    QString why;
    bool ok = false;
    const QString folder = ExitBackupFolder(env.place, env.workingDate);
    const QString root = BackupPlaceFolder(env.place) + u"/Tavelsan_BackUp/"_s;
    try {
        // The chain stops at the first step that fails and leaves ok false, so the routine runs
        // only once both folders are there.
        if (!AppPaths::ensureDir(root))
            why = u"Cannot create "_s + root;
        else if (!AppPaths::ensureDir(folder))
            why = u"Cannot create "_s + folder;
        else if (!env.backup)
            why = u"backup not available"_s;
        else
            ok = env.backup(folder, &why);
    } catch (...) {
        // An exception counts as an ordinary failure, so the progress is still ended and the
        // result still returned.
        ok = false;
    }
    if (ok) {
        if (env.endProgress)
            env.endProgress(true);
        return ExitBackupResult::Done;
    }
    // A backup that did not succeed is told as such (never as a success).
    if (env.endProgress)
        env.endProgress(false);
    if (env.message)
        env.message(ExitBackupFailedText(), MsgErrorIn);
    return ExitBackupResult::Failed;
}

ExitBackupEnv ProgramExitBackupEnv()
{
    ExitBackupEnv env;
    const ShellHooks &h = shellHooks();
    env.connectionOpen = h.isCompanyConnectionOpen && h.isCompanyConnectionOpen();
    ProgramEnvironment &program = programEnvironment();
    env.fromNetwork = program.mainWindow() && program.connectionFromNetwork();
    env.makeBackup = env.connectionOpen && ProgramSettings::makeBackup();
    // The place is read only when RunExitBackup will get as far as using it; -1 stands in for the
    // user when there is no main window.
    if (env.connectionOpen && env.makeBackup && !env.fromNetwork)
        env.place = ReadValue(UserValue::BackupDrive, program.mainWindow() ? program.currentUser() : -1);
    env.workingDate = WorkingDate;
    env.message = [](const QString &text, int kind) { return programEnvironment().message(text, kind); };
    env.cancelSetting = [] { ProgramSettings::setMakeBackup(false); };
    env.backup = exitBackupRoutine();
    env.startProgress = [](const QString &text, int step) {
        programEnvironment().startProcess(text, step);
    };
    env.endProgress = [](bool success) {
        programEnvironment().endProcess(success);
    };
    return env;
}
