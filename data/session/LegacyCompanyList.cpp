/*
 * Turns the older program's Paradox company table into the XML registry. convertIfPending() looks
 * for the table, read() loads its rows through pxlib, and the rows are appended to a
 * DatabaseRegistry that is saved before the table is renamed. A row that does not fit is counted
 * and left out, while a table that cannot be opened stops the conversion before anything is
 * written.
 */
#include "data/session/LegacyCompanyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// pxlib's header has no C++ linkage block of its own.
extern "C" {
#include <paradox.h>
}

#include <cmath>
#include <cstring>
#include <optional>

namespace LegacyCompanyList {

namespace {

const QString kLegacyName = QStringLiteral("System.db");
// pendingTable() compares whole names, so a renamed table is not picked up again.
const QString kRenamedName = QStringLiteral("OldSystem.Db");

// pxlib reports through this instead of printing to the terminal.
void keepError(pxdoc_t *, int level, const char *msg, void *data)
{
    if (level == PX_Warning || !data || !msg)
        return;
    auto *why = static_cast<QString *>(data);
    // Only the first error is kept; later ones are often just its consequences.
    if (why->isEmpty())
        *why = QString::fromLocal8Bit(msg).trimmed();
}

// One field of a retrieved record as text; nullopt when the field is null.
std::optional<QString> fieldText(pxdoc_t *doc, const pxval_t *v, bool recoded)
{
    if (!v || v->isnull)
        return std::nullopt;
    switch (v->type) {
    case pxfShort:
    case pxfLong:
    case pxfAutoInc:
    case pxfLogical:
        return QString::number(v->value.lval);
    case pxfNumber:
    case pxfCurrency:
        if (std::floor(v->value.dval) != v->value.dval || std::fabs(v->value.dval) > 1e9)
            return QString(); // not a whole number: fails the copy below
        // Going through qint64 gives plain digits: 1234567.0 becomes "1234567", where formatting
        // the double directly would give "1.23457e+06".
        return QString::number(qint64(v->value.dval));
    case pxfAlpha: {
        const char *s = v->value.str.val;
        if (!s)
            return std::nullopt;
        // The text ends at the first NUL or at the stored length, whichever comes first; a
        // negative length counts as zero.
        const int len = int(::strnlen(s, size_t(std::max(0, v->value.str.len))));
        const QByteArray bytes(s, len);
        // When pxlib did not accept the UTF-8 target, the bytes are taken one to one as Latin-1.
        return recoded ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    }
    default:
        (void)doc;
        return std::nullopt; // blobs, dates and the like are not part of this table
    }
}

// Releases what PX_retrieve_record() gave, from the inside out: string, value, then the array. It
// uses the document's own free function, so it must run before PX_delete().
void freeRecord(pxdoc_t *doc, pxval_t **values, int count)
{
    if (!values)
        return;
    for (int i = 0; i < count; ++i) {
        pxval_t *v = values[i];
        if (!v)
            continue;
        // The value is a union, so str.val is a real pointer only for the types listed; for a
        // number the same bytes hold the number.
        if (!v->isnull && v->value.str.val
            && (v->type == pxfAlpha || v->type == pxfMemoBLOb || v->type == pxfBLOb || v->type == pxfFmtMemoBLOb
                || v->type == pxfOLE || v->type == pxfGraphic || v->type == pxfBCD || v->type == pxfBytes))
            doc->free(doc, v->value.str.val);
        doc->free(doc, v);
    }
    doc->free(doc, values);
}

// Column index of each registry field in this table; -1 means the table lacks the column.
struct FieldSlots {
    int sNam = -1, sLabel = -1, year = -1, defa = -1, path = -1, ntPath = -1;
};

// Columns are found by name, ignoring case and outer blanks, so their order in the table does not
// matter.
FieldSlots findFields(pxdoc_t *doc)
{
    FieldSlots found;
    const int n = PX_get_num_fields(doc);
    for (int i = 0; i < n; ++i) {
        const pxfield_t *f = PX_get_field(doc, i);
        if (!f || !f->px_fname)
            continue;
        const QString name = QString::fromLatin1(f->px_fname).trimmed();
        auto is = [&](const char *want) { return name.compare(QLatin1String(want), Qt::CaseInsensitive) == 0; };
        if (is("SNam")) found.sNam = i;
        else if (is("SLabel")) found.sLabel = i;
        else if (is("Year")) found.year = i;
        else if (is("Defa")) found.defa = i;
        else if (is("Path")) found.path = i;
        else if (is("NTPath")) found.ntPath = i;
    }
    return found;
}

// Copies one record into `row`; false when a value does not fit the registry's field.
bool copyRow(pxdoc_t *doc, pxval_t **values, const FieldSlots &at, bool recoded, RegistryRow *row)
{
    auto text = [&](int slot) -> std::optional<QString> {
        // A missing column reads like a null field and leaves the row's default in place.
        return slot < 0 ? std::nullopt : fieldText(doc, values[slot], recoded);
    };
    auto copyText = [&](int slot, int size, QString *to) {
        const std::optional<QString> v = text(slot);
        if (!v)
            return true;
        // An overlong text rejects the whole row instead of being cut: an SNam of 31 characters
        // fails against its limit of 30.
        if (v->size() > size)
            return false;
        *to = *v;
        return true;
    };
    if (!copyText(at.sNam, 30, &row->SNam) || !copyText(at.sLabel, 50, &row->SLabel)
        || !copyText(at.defa, 1, &row->Defa) || !copyText(at.path, 255, &row->Path)
        || !copyText(at.ntPath, 255, &row->NTPath))
        return false;
    if (const std::optional<QString> y = text(at.year)) {
        if (!y->trimmed().isEmpty()) {
            bool ok = false;
            const int year = y->trimmed().toInt(&ok);
            // The year must fit a signed 16-bit integer: 1385 passes, 40000 rejects the row.
            if (!ok || year < -32768 || year > 32767)
                return false;
            row->Year = year;
            row->hasYear = true;
        }
    }
    return true;
}

} // namespace

Rows read(const QString &file)
{
    Rows out;
    QString why;
    // The address of `why` goes to keepError(), so the string must live as long as the document.
    pxdoc_t *doc = PX_new3(keepError, nullptr, nullptr, nullptr, &why);
    if (!doc) {
        out.why = QStringLiteral("-");
        return out;
    }
    const QByteArray name = QFile::encodeName(file);
    if (PX_open_file(doc, name.constData()) < 0) {
        out.why = why.isEmpty() ? QStringLiteral("-") : why;
        PX_delete(doc);
        return out;
    }
    const FieldSlots at = findFields(doc);
    // One of the two name columns is enough; with neither, this is taken not to be a company list.
    if (at.sNam < 0 && at.sLabel < 0) {
        out.why = QStringLiteral("SNam, SLabel");
        PX_close(doc);
        PX_delete(doc);
        return out;
    }
    // Alpha fields come in the table's own code page; pxlib turns them into UTF-8.
    const bool recoded = PX_set_parameter(doc, "targetencoding", "UTF-8") == 0;
    why.clear();
    const int fields = PX_get_num_fields(doc);
    const int records = PX_get_num_records(doc);
    for (int r = 0; r < records; ++r) {
        pxval_t **values = PX_retrieve_record(doc, r);
        if (!values) {
            // A record pxlib cannot deliver costs only itself; the loop goes on with the next.
            ++out.skipped;
            continue;
        }
        RegistryRow row;
        if (copyRow(doc, values, at, recoded, &row))
            out.rows.push_back(row);
        else
            ++out.skipped;
        freeRecord(doc, values, fields);
    }
    out.readable = true;
    PX_close(doc);
    PX_delete(doc);
    return out;
}

QString pendingTable(const QString &workDir)
{
    const QDir dir(workDir);
    // An existing registry wins, so the old table cannot be merged into a newer list.
    if (QFileInfo::exists(dir.filePath(QStringLiteral("Databases.xml"))))
        return QString();
    // Copied over from the older program's folder the name may come in any case.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &n : names)
        if (n.compare(kLegacyName, Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    return QString();
}

Outcome convertIfPending(const QString &registryFile)
{
    Outcome out;
    const QFileInfo reg(registryFile);
    if (reg.exists())
        return out;
    const QString table = pendingTable(reg.absolutePath());
    if (table.isEmpty())
        return out;

    const Rows legacy = read(table);
    if (!legacy.readable) {
        out.kind = Outcome::Unreadable;
        out.message = QStringLiteral("فهرست قديمي شركتها (") + QFileInfo(table).fileName()
                      + QStringLiteral(") قابل خواندن نيست و تبديل نشد؛ هيچ فايلي تغيير نكرد.\n") + legacy.why;
        return out;
    }
    DatabaseRegistry registry;
    registry.load(registryFile);
    for (const RegistryRow &row : legacy.rows)
        registry.append(row);
    out.copied = int(legacy.rows.size());
    out.skipped = legacy.skipped;
    // When nothing was appended there may be nothing to save, yet the table is still renamed
    // below.
    if (registry.changed()) {
        QString error;
        // Returning here leaves the old table under its name, so a later call can try again as
        // long as no registry file exists.
        if (!registry.save(&error)) {
            out.kind = Outcome::NotSaved;
            out.message = error;
            return out;
        }
        registry.clearChanged();
    }
    const QString renamed = QDir(reg.absolutePath()).filePath(kRenamedName);
    // QFile::rename() does not overwrite, so an OldSystem.Db already in the folder also ends here,
    // after the registry was saved.
    if (!QFile::rename(table, renamed)) {
        out.kind = Outcome::NotSaved;
        out.message = QStringLiteral("فهرست قديمي شركتها تبديل شد اما نام فايل ") + QFileInfo(table).fileName()
                      + QStringLiteral(" به ") + kRenamedName + QStringLiteral(" تغيير نكرد");
        return out;
    }
    // Skipped rows do not make the conversion fail; with 5 records and 2 rejected, copied is 3,
    // skipped is 2 and the message names the 2.
    out.kind = Outcome::Converted;
    if (out.skipped > 0)
        out.message = QString::number(out.skipped)
                      + QStringLiteral(" رديف از فهرست قديمي شركتها قابل انتقال نبود و كنار گذاشته شد");
    return out;
}

} // namespace LegacyCompanyList
