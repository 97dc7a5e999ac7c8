/*
 * Keeps the list of company databases in memory and reads and writes it as an XML rowset. load()
 * replaces the list and records a status, append(), update() and remove() edit it, and save()
 * merges it with what the file holds by then and replaces the file. rowKey() identifies a row in
 * that merge, and m_removed holds the keys that must not come back from disk. load() also sets the
 * file name, so save() fails until it has run.
 */
#include "data/session/DatabaseRegistry.h"
#include "shell/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>

namespace {

struct Field {
    const char *name;
    bool isString;
    int length;
};
// The order is shared: toXml() uses the position as index into fieldValue() and, plus one, as
// rs:number. A new field needs a case there, a higher loop limit in toXml() and a branch in
// fromRowset(). The lengths are only declared in the schema; longer values are not cut.
const Field kFields[] = {
    {"SNam", true, 30}, {"SLabel", true, 50}, {"Year", false, 2},
    {"Defa", true, 1},  {"Path", true, 255},  {"NTPath", true, 255},
};

// Line breaks and tabs become character references because an XML reader turns raw ones inside an
// attribute into spaces. The apostrophe must be escaped since toXml() quotes values with it: "A'B"
// becomes "A&apos;B".
QString attr(const QString &v)
{
    QString out;
    out.reserve(v.size());
    for (QChar c : v) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\n': out += QLatin1String("&#xA;"); break;
        case '\r': out += QLatin1String("&#xD;"); break;
        case '\t': out += QLatin1String("&#x9;"); break;
        default: out += c;
        }
    }
    return out;
}

QString fieldValue(const RegistryRow &r, int i, bool *present)
{
    *present = true;
    switch (i) {
    case 0: return r.SNam;
    case 1: return r.SLabel;
    // Only the year can be absent. The text fields are written even when empty, so Path='' appears
    // for a local database.
    case 2: *present = r.hasYear; return QString::number(r.Year);
    case 3: return r.Defa;
    case 4: return r.Path;
    default: return r.NTPath;
    }
}

} // namespace

QByteArray DatabaseRegistry::toXml(const QVector<RegistryRow> &rows)
{
    QString s;
    s += QLatin1String(
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
        "  xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
        "  xmlns:rs='urn:schemas-microsoft-com:rowset'\n"
        "  xmlns:z='#RowsetSchema'>\n"
        "  <s:Schema id='RowsetSchema'>\n"
        "    <s:ElementType name='row' content='eltOnly' rs:updatable='true'>\n");
    int number = 1;
    for (const Field &f : kFields) {
        s += QStringLiteral("      <s:AttributeType name='%1' rs:number='%2' rs:nullable='true' rs:writeunknown='true'>\n")
                 .arg(QLatin1String(f.name)).arg(number++);
        if (f.isString)
            s += QStringLiteral("        <s:datatype dt:type='string' dt:maxLength='%1' rs:dbtype='str'/>\n").arg(f.length);
        else
            s += QLatin1String("        <s:datatype dt:type='i2' dt:maxLength='2' rs:precision='5'/>\n");
        s += QLatin1String("      </s:AttributeType>\n");
    }
    s += QLatin1String("      <s:extends type='rs:rowbase'/>\n"
                       "    </s:ElementType>\n"
                       "  </s:Schema>\n"
                       "  <rs:data>\n");
    for (const RegistryRow &r : rows) {
        s += QLatin1String("    <z:row");
        // Six is the number of entries in kFields.
        for (int i = 0; i < 6; ++i) {
            bool present = false;
            const QString v = fieldValue(r, i, &present);
            if (present)
                s += QLatin1Char(' ') + QLatin1String(kFields[i].name) + QLatin1String("='") + attr(v) + QLatin1Char('\'');
        }
        s += QLatin1String("/>\n");
    }
    s += QLatin1String("  </rs:data>\n</xml>\n");
    return s.toUtf8();
}

bool DatabaseRegistry::fromXml(const QByteArray &text, QVector<RegistryRow> *rows, QString *why)
{
    // A list written by hand may hold its rows only ("<z:row .../>" lines):
    // they are read as the rows of a whole file.
    if (text.trimmed().startsWith("<z:row"))
        return fromRowset("<xml>\n<rs:data>\n" + text + "\n</rs:data>\n</xml>\n", rows, why);
    return fromRowset(text, rows, why);
}

// Collects rows in a local vector and hands them over only after the whole text has parsed, so on
// failure *rows is untouched and a file cut off halfway gives no partial list. A well-formed file
// without rows is a success with an empty list.
bool DatabaseRegistry::fromRowset(const QByteArray &text, QVector<RegistryRow> *rows, QString *why)
{
    QXmlStreamReader x(text);
    x.setNamespaceProcessing(false); // names are matched as the file writes them
    QVector<RegistryRow> out;
    bool sawRoot = false, sawData = false;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const QStringView name = x.qualifiedName();
        // The first element must be <xml>; anything else is refused before a row is read.
        if (!sawRoot) {
            if (name != QLatin1String("xml")) {
                if (why)
                    *why = QStringLiteral("root element is not <xml>");
                return false;
            }
            sawRoot = true;
            continue;
        }
        if (name == QLatin1String("rs:data")) {
            // Rows count only once rs:data has been opened; a z:row before it is ignored.
            sawData = true;
        } else if (name == QLatin1String("z:row") && sawData) {
            RegistryRow r;
            const QXmlStreamAttributes a = x.attributes();
            for (const QXmlStreamAttribute &at : a) {
                const QStringView n = at.qualifiedName();
                const QString v = at.value().toString();
                if (n == QLatin1String("SNam")) r.SNam = v;
                else if (n == QLatin1String("SLabel")) r.SLabel = v;
                else if (n == QLatin1String("Year")) {
                    // " 1385 " reads as 1385. Text that is not a number leaves hasYear false and
                    // the year 0, and toXml() then omits the attribute.
                    bool ok = false;
                    const int y = v.trimmed().toInt(&ok);
                    r.hasYear = ok;
                    r.Year = ok ? y : 0;
                } else if (n == QLatin1String("Defa")) r.Defa = v;
                else if (n == QLatin1String("Path")) r.Path = v;
                else if (n == QLatin1String("NTPath")) r.NTPath = v;
            }
            out.push_back(r);
        }
    }
    if (x.hasError() || !sawRoot) {
        if (why)
            *why = x.hasError() ? x.errorString() : QStringLiteral("no root element");
        return false;
    }
    *rows = out;
    return true;
}

// The label is not part of the key, so relabelling a row keeps its identity. A row " acme" without
// a Path gives "ACME|".
QString DatabaseRegistry::rowKey(const RegistryRow &r)
{
    return r.SNam.trimmed().toUpper() + QLatin1Char('|') + r.Path.trimmed();
}

// Only picks a name and creates nothing: "Databases.xml.damaged" first, then
// "Databases.xml.damaged-2" and so on.
static QString firstFreeName(const QString &base)
{
    QString name = base + QLatin1String(".damaged");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QLatin1String(".damaged-") + QString::number(n);
    return name;
}

// Everything from an earlier load is dropped first, removals and unsaved edits included. A file
// holding only white space is Empty, not Damaged, so no copy of it is planned.
DatabaseRegistry::LoadStatus DatabaseRegistry::load(const QString &fileName)
{
    m_fileName = fileName;
    m_rows.clear();
    m_removed.clear();
    m_changed = false;
    m_damagedCopy.clear();
    m_parseError.clear();
    QFile f(fileName);
    if (!f.exists()) {
        m_status = LoadStatus::Missing;
        return m_status;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        m_status = LoadStatus::Damaged;
        m_parseError = f.errorString();
        m_damagedCopy = firstFreeName(fileName);
        return m_status;
    }
    const QByteArray text = f.readAll();
    if (text.trimmed().isEmpty()) {
        m_status = LoadStatus::Empty;
        return m_status;
    }
    if (!fromXml(text, &m_rows, &m_parseError)) {
        m_rows.clear();
        m_status = LoadStatus::Damaged;
        // The name is chosen now so that loadMessage() can show it; the copy itself is made in
        // save().
        m_damagedCopy = firstFreeName(fileName);
        return m_status;
    }
    m_status = LoadStatus::Ok;
    return m_status;
}

QString DatabaseRegistry::loadMessage() const
{
    switch (m_status) {
    case LoadStatus::Ok:
        return QString();
    case LoadStatus::Missing:
        return QStringLiteral("فهرست بانكهاي اطلاعاتي (Databases.xml) در پوشه كاري وجود ندارد، فهرست از بانكهاي موجود در پوشه Data ساخته مي شود");
    case LoadStatus::Empty:
        return QStringLiteral("فايل فهرست بانكهاي اطلاعاتي (Databases.xml) خالي است، فهرست از بانكهاي موجود در پوشه Data ساخته مي شود");
    case LoadStatus::Damaged:
        return QStringLiteral("فايل فهرست بانكهاي اطلاعاتي (Databases.xml) قابل خواندن نيست، فهرست از بانكهاي موجود در پوشه Data ساخته مي شود و فايل قبلي با نام ")
               + QFileInfo(m_damagedCopy).fileName() + QStringLiteral(" نگهداري خواهد شد");
    }
    return QString();
}

void DatabaseRegistry::append(const RegistryRow &row)
{
    m_rows.push_back(row);
    m_changed = true;
}

void DatabaseRegistry::update(int index, const RegistryRow &row)
{
    // An index out of range or an identical row does nothing, which lets callers pass every row
    // through here without setting the changed flag needlessly.
    if (index < 0 || index >= m_rows.size() || m_rows[index] == row)
        return;
    // The old key counts as removed; otherwise save() would find the old row on disk and add it
    // again beside the renamed one.
    if (rowKey(m_rows[index]) != rowKey(row))
        m_removed.insert(rowKey(m_rows[index]));
    m_rows[index] = row;
    m_changed = true;
}

void DatabaseRegistry::remove(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    // The key is taken before removeAt(), while the index still points at this row. Without it
    // save() would bring the row back from the file.
    m_removed.insert(rowKey(m_rows[index]));
    m_rows.removeAt(index);
}

int DatabaseRegistry::indexOfLabel(const QString &label) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].SLabel == label)
            return i;
    return -1;
}

bool DatabaseRegistry::save(QString *error)
{
    auto fail = [&](const QString &detail) {
        if (error)
            *error = QStringLiteral("ذخيره فهرست بانكهاي اطلاعاتي (Databases.xml) امكانپذير نيست: ") + detail;
        return false;
    };
    if (m_fileName.isEmpty())
        return fail(QStringLiteral("-"));
    // This list's own rows come first and rows found only on disk are added behind them, so
    // indexes callers hold stay valid after saving.
    QVector<RegistryRow> toWrite = m_rows;
    QFile old(m_fileName);
    if (old.exists()) {
        QByteArray text;
        if (old.open(QIODevice::ReadOnly)) {
            text = old.readAll();
            old.close();
        }
        QVector<RegistryRow> onDisk;
        if (!text.trimmed().isEmpty() && fromXml(text, &onDisk)) {
            // Rows somebody else wrote meanwhile stay in the file.
            QSet<QString> mine;
            for (const RegistryRow &r : std::as_const(m_rows))
                mine.insert(rowKey(r));
            for (const RegistryRow &r : std::as_const(onDisk)) {
                const QString k = rowKey(r);
                // If the file holds "A|", "B|" and "C|", this list has "A|" and "B|" was removed,
                // only "C|" is added. Where both have a key, this list's row wins.
                if (!mine.contains(k) && !m_removed.contains(k)) {
                    toWrite.push_back(r);
                    // Two rows with the same key on disk are added once.
                    mine.insert(k);
                }
            }
        } else if (!text.trimmed().isEmpty()) {
            // Unreadable: keep it beside the new one.
            const QString keep = m_damagedCopy.isEmpty() || QFileInfo::exists(m_damagedCopy)
                                     ? firstFreeName(m_fileName) : m_damagedCopy;
            // QFile::copy() does not overwrite, hence the fresh name above when the planned one is
            // taken. If the copy fails, saving stops here and the unreadable file stays in place.
            if (!QFile::copy(m_fileName, keep))
                return fail(QStringLiteral("نگهداري فايل قبلي ممكن نشد"));
            m_damagedCopy = keep;
        }
    }
    // QSaveFile writes to a temporary file and puts it in place at commit(). Errors during write()
    // also make commit() fail, so its result covers both, and the old file remains on failure.
    QSaveFile out(m_fileName);
    if (!out.open(QIODevice::WriteOnly))
        return fail(out.errorString());
    out.write(toXml(toWrite));
    if (!out.commit())
        return fail(out.errorString());
    // Runs after commit(), because until then the name still refers to the old file.
    PrivateFiles::restrict(m_fileName);
    // The merged list becomes the current one, so rows taken over from disk can be listed and
    // edited too. The removals are now in the file and need no further record.
    m_rows = toWrite;
    m_removed.clear();
    m_changed = false;
    m_status = LoadStatus::Ok;
    return true;
}
