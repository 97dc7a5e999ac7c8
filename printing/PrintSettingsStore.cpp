/*
 * Stores and fetches print layouts as text lines, either in the XMEMO column of RPTSETTINGS rows
 * found by LABEL and TAG, or as key and value pairs in an INI group named after the report. Both
 * routes end in PrintLayoutSettings: it parses the lines or values on loading, and its toLines()
 * supplies what is saved. The functions share no state, so the caller passes the connection or
 * path each time. Whole-table export writes a label line, a Tag line and the layout lines for each
 * row.
 */
#include "printing/PrintSettingsStore.h"
#include "shell/PrivateFiles.h"
#include "data/admin/ReportSettingsImport.h"
#include "data/fb/Attachment.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "printing/ReportExport.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace printsettings {

namespace {

// Takes both CRLF and bare LF. Empty lines at the end are dropped, so an empty blob gives an empty
// list, while blank lines in the middle stay.
QStringList splitLines(const QByteArray &blob)
{
    QStringList lines = QString::fromUtf8(blob).split(QRegularExpression(u"\r?\n"_s));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray joinLines(const QStringList &lines) { return lines.join(u"\r\n"_s).toUtf8(); }

} // namespace

QString exportDoneText() { return u" عملیات ذخیره اطلاعات   تنظیم گزارشها به پایان رسید "_s; }
QString importDoneText() { return u" عملیات بازیابی تنظیم گزارشها به پایان رسید "_s; }

// Slot 0 keeps its fixed caption whatever the title. Slot 2 with the title " A " becomes "فرم
// 2.A", and with a blank title just "فرم 2".
QString slotNameFor(int slot, const QString &title)
{
    if (slot == 0)
        return PrintSlotCaption(0);
    const QString t = title.trimmed();
    return t.isEmpty() ? u"فرم "_s + QString::number(slot) : u"فرم "_s + QString::number(slot) + u'.' + t;
}

PrintLayoutSettings load(fb::Attachment &db, const QString &reportId, int slot)
{
    // A null value converts to an empty byte array, so fromLines() then receives no lines.
    const QVariant blob =
        fb::queryValue(db, u"SELECT XMEMO FROM RPTSETTINGS WHERE LABEL = ? AND TAG = ?"_s, {reportId, slot});
    return PrintLayoutSettings::fromLines(splitLines(blob.toByteArray()), PrintLayoutSettings::Mode::Database);
}

QString save(fb::Attachment &db, const QString &reportId, int slot, const PrintLayoutSettings &settings)
{
    const QString name = slotNameFor(slot, settings.value(u"E_Onvan"_s));
    // MATCHING on LABEL and TAG makes a second save of the same slot overwrite its row instead of
    // adding another.
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        fb::executeSql(db, tr,
                       u"UPDATE OR INSERT INTO RPTSETTINGS (LABEL, TAG, NAME, XMEMO) VALUES (?, ?, ?, ?) "
                       u"MATCHING (LABEL, TAG)"_s,
                       {reportId, slot, name, joinLines(settings.toLines())});
    });
    return name;
}

QList<QPair<int, QString>> storedSlots(fb::Attachment &db, const QString &reportId)
{
    QList<QPair<int, QString>> out;
    for (const QVariantList &row :
         fb::queryRows(db, u"SELECT TAG, NAME FROM RPTSETTINGS WHERE LABEL = ? ORDER BY TAG"_s, {reportId}))
        out.append({row.value(0).toInt(), row.value(1).toString().trimmed()});
    return out;
}

QStringList slotNames(fb::Attachment &db, const QString &reportId)
{
    QStringList names;
    // All six places are filled first, so slots without a row still show; stored names then
    // replace them by index.
    for (int s = 0; s <= 5; ++s)
        names << (s == 0 ? PrintSlotCaption(0) : u"فرم "_s + QString::number(s) + u" (خالي)"_s);
    // A TAG outside 0 to 5 would index past the list, so such rows are left out here, though
    // storedSlots() returns them.
    for (const auto &[slot, name] : storedSlots(db, reportId))
        if (slot >= 0 && slot <= 5)
            names[slot] = name.isEmpty() ? PrintSlotCaption(slot) : name;
    return names;
}

bool deleteSlot(fb::Attachment &db, const QString &reportId, int slot)
{
    qint64 n = 0;
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        n = fb::executeSql(db, tr, u"DELETE FROM RPTSETTINGS WHERE LABEL = ? AND TAG = ?"_s, {reportId, slot});
    });
    return n > 0;
}

bool exportAll(fb::Attachment &db, const QString &path, QString *message)
{
    QStringList lines;
    for (const QVariantList &row : fb::queryRows(db, u"SELECT LABEL, TAG, XMEMO FROM RPTSETTINGS ORDER BY LABEL, TAG"_s)) {
        lines << u'[' + row.value(0).toString().trimmed() + u']';
        lines << u"Tag = "_s + QString::number(row.value(1).toInt());
        lines << splitLines(row.value(2).toByteArray());
    }
    QSaveFile f(path);
    // The tests run left to right, so commit() is reached only after a good open and write; until
    // then QSaveFile leaves the old file in place. joinLines() puts breaks only between lines,
    // hence the extra one at the end.
    if (!f.open(QIODevice::WriteOnly) || f.write(joinLines(lines) + "\r\n") < 0 || !f.commit()) {
        *message = reportexport::cannotWriteText(path);
        return false;
    }
    return true;
}

bool importAll(fb::Attachment &db, const QString &path, QString *message)
{
    return ReportSettingsImport::importFile(db, path, message);
}

PrintLayoutSettings loadFromFile(const QString &iniPath, const QString &reportId)
{
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(reportId);
    QHash<QString, QString> values;
    for (const QString &key : ini.childKeys())
        values.insert(key, ini.value(key).toString());
    return PrintLayoutSettings::fromValues(values, PrintLayoutSettings::Mode::File);
}

bool saveToFile(const QString &iniPath, const QString &reportId, const PrintLayoutSettings &settings,
                QString *message)
{
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(reportId);
    for (const QString &line : settings.toLines()) {
        // Splits at the first "=" only, so a value may hold the sign itself: "A=b=c" is stored as
        // key A with value "b=c".
        const int eq = int(line.indexOf(u'='));
        ini.setValue(line.left(eq), line.mid(eq + 1));
    }
    ini.endGroup();
    // Forces the write now, so that status() below can report a failure and the file exists before
    // restrict() is applied to it.
    ini.sync();
    PrivateFiles::restrict(iniPath);
    if (ini.status() != QSettings::NoError) {
        *message = reportexport::cannotWriteText(iniPath);
        return false;
    }
    return true;
}

PrintLayoutSettings shippedDefaults(const QString &seedPath, const QString &reportId)
{
    QFile f(seedPath);
    std::vector<ReportSettingsImport::Layout> layouts;
    // An unreadable seed file, one that does not parse and one without this label all fall through
    // to the plain defaults.
    if (f.open(QIODevice::ReadOnly) && ReportSettingsImport::parse(QString::fromUtf8(f.readAll()), &layouts))
        for (const auto &l : layouts)
            if (l.label == reportId)
                return PrintLayoutSettings::fromLines(l.lines, PrintLayoutSettings::Mode::File);
    return PrintLayoutSettings::defaults(PrintLayoutSettings::Mode::File);
}

} // namespace printsettings
