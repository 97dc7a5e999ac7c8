#pragma once
#include <QSet>
#include <QString>
#include <QVector>

// One registered company database (a row of Databases.xml).
struct RegistryRow {
    QString SNam;    // short name; for a database in Data/ also its file name
    QString SLabel;  // label shown in the company box
    int Year = 0;    // default fiscal year
    bool hasYear = false;
    QString Defa;    // "*" for the default company
    QString Path;    // empty for Data/<SNam>.gdb, else the Firebird connection string
    QString NTPath;  // remembered login: user name right-aligned in 20, then a keyring reference
    bool operator==(const RegistryRow &) const = default;
};

// The list of registered company databases, kept in Databases.xml in the
// working folder in the rowset layout the older program wrote (so existing
// files are read as they are).
//
// Safety: the file is written to a temporary file and renamed over the old
// one; a file that cannot be read is kept under another name before a new
// one is written; rows that the file on disk holds and this list neither has
// nor removed on purpose are kept, so a write never leaves the file with
// less than it held.
class DatabaseRegistry {
public:
    enum class LoadStatus { Ok, Missing, Empty, Damaged };

    LoadStatus load(const QString &fileName);
    LoadStatus status() const { return m_status; }
    // A clear Persian message for a status other than Ok (empty for Ok).
    QString loadMessage() const;
    QString fileName() const { return m_fileName; }
    // Where a damaged file is kept when the list is saved.
    QString damagedCopyName() const { return m_damagedCopy; }

    // Writes the whole list; false with a Persian message on failure.
    bool save(QString *error = nullptr);

    QVector<RegistryRow> &rows() { return m_rows; }
    const QVector<RegistryRow> &rows() const { return m_rows; }
    // Changes that should reach the file go through these (RegistryChanged).
    void append(const RegistryRow &row);
    void update(int index, const RegistryRow &row);
    // Removing a registration on purpose (database deleted).
    void remove(int index);

    bool changed() const { return m_changed; }
    void clearChanged() { m_changed = false; }

    int indexOfLabel(const QString &label) const; // first match, -1 when none

    // The file's text for these rows, and its reading. fromXml returns false
    // on text that is not this layout; a text of rows only (z:row elements
    // without the rest) is read as their list.
    static QByteArray toXml(const QVector<RegistryRow> &rows);
    static bool fromXml(const QByteArray &text, QVector<RegistryRow> *rows, QString *why = nullptr);

    static QString rowKey(const RegistryRow &row);

private:
    static bool fromRowset(const QByteArray &text, QVector<RegistryRow> *rows, QString *why);

    QString m_fileName;
    LoadStatus m_status = LoadStatus::Missing;
    QString m_damagedCopy;
    QString m_parseError;
    QVector<RegistryRow> m_rows;
    QSet<QString> m_removed;
    bool m_changed = false;
};
