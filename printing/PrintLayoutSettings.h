#pragma once
// The remembered print settings of one report identifier: the boxes of the
// print manager as texts under their setting keys, with the defaults of the
// two storage modes, and the stored column layouts ("F_" + label).
#include <QHash>
#include <QString>
#include <QStringList>

class PrintLayoutSettings {
public:
    enum class Mode { Database, File };

    // The setting keys in the order the stored lines are written.
    static const QStringList &keys();
    // Every key at the mode's default.
    static PrintLayoutSettings defaults(Mode mode);
    // Settings read from stored "key=value" lines (the first line of a key
    // wins); missing or unusable values take the mode's defaults.
    static PrintLayoutSettings fromLines(const QStringList &lines, Mode mode);
    // Settings from a section read as key/value pairs (file mode: texts as stored).
    static PrintLayoutSettings fromValues(const QHash<QString, QString> &values, Mode mode);
    // The stored lines: every key in order, then the columns in list order.
    QStringList toLines() const;

    QString value(const QString &key) const { return m_values.value(key); }
    void setValue(const QString &key, const QString &value) { m_values.insert(key, value); }
    // A box's number, `fallback` when it holds none.
    int number(const QString &key, int fallback) const;
    bool flag(const QString &key) const { return m_values.value(key) == QLatin1String("1"); }
    void setFlag(const QString &key, bool on) { m_values.insert(key, on ? QStringLiteral("1") : QStringLiteral("0")); }

    // Stored column forms by display label (without the "F_").
    const QHash<QString, QString> &storedColumns() const { return m_columns; }
    // The column lines in list order, as the column list gives them on save.
    void setColumnLines(const QList<QPair<QString, QString>> &labelAndStored);
    const QList<QPair<QString, QString>> &columnLines() const { return m_columnOrder; }

private:
    QHash<QString, QString> m_values;
    QHash<QString, QString> m_columns;
    QList<QPair<QString, QString>> m_columnOrder;
};

// Names of the layout slots: 0 "فرم اصلي", 1..5 "فرم n".
QString PrintSlotCaption(int slot);
