#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace fb {
class Attachment;
class DbError;
}

// Whether a restore brought back the whole backup. The engine's restore may
// stop early on a cut or damaged file and still end without a failure: the
// restore is taken only when its verbose output ran to its closing lines
// with no error, and the restored database holds every object and every
// table's rows the output named.
class RestoreLog {
public:
    // One line of the restore service's verbose output.
    void take(const QString &line);

    // The backup's head was read: the file is a backup of the engine.
    bool backupRecognised() const { return recognised_; }
    // The closing lines of a whole restore came.
    bool finished() const { return finished_; }
    // The engine's error lines, for the log.
    QString errorText() const { return errors_.join(QLatin1Char('\n')); }
    bool hasErrors() const { return !errors_.isEmpty(); }

    // Records restored per table (upper-case names).
    const QHash<QString, qint64> &rows() const { return rows_; }
    // Objects named by the output, by kind ("TABLE", "PROCEDURE", "TRIGGER",
    // "GENERATOR", "INDEX"), upper-case names.
    const QHash<QString, QSet<QString>> &objects() const { return objects_; }

private:
    bool recognised_ = false;
    bool finished_ = false;
    QStringList errors_;
    QString currentTable_;
    QHash<QString, qint64> rows_;
    QHash<QString, QSet<QString>> objects_;
};

namespace RestoreCheck {

// What the restored database lacks of what `log` says was restored (English,
// for the log); empty when it holds all of it and the output ran to its end.
QString missing(fb::Attachment &restored, const RestoreLog &log);

// The Persian sentence for a backup that did not restore whole: not a
// backup at all, or a backup cut short or damaged.
QString notABackupText();
QString incompleteText();
// A backup written by a newer version of the database server than this one reads.
QString newerVersionText();
// A whole backup of a database that is not a company of this program.
QString foreignBackupText();
// The engine refused the backup's format as newer than it reads.
bool isNewerVersion(const fb::DbError &error);
// The sentence for a failed restore: a lost server's own sentence, a newer
// backup's, otherwise not a backup or incomplete by what the output showed.
QString failureText(const RestoreLog &log, const fb::DbError *error);

} // namespace RestoreCheck
