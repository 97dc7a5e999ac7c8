/*
 * Writes rows to a Paradox table through pxlib, whose C interface wants hand-built field and value
 * arrays. The table is created first, then the rows go in one by one with their text turned into
 * Windows-1256 by toCp1256(), and closing the document ends the work.
 */
#include "tests/data/LegacyTableWriter.h"

#include <QFile>

// pxlib's header has no C++ linkage block of its own.
extern "C" {
#include <paradox.h>
}

#include <cstdlib>
#include <cstring>
#include <iconv.h>

namespace testsupport {

namespace {

// Falls back to the UTF-8 bytes when iconv has no such converter.
QByteArray toCp1256(const QString &text)
{
    QByteArray in = text.toUtf8();
    iconv_t cd = iconv_open("CP1256", "UTF-8");
    if (cd == iconv_t(-1))
        return in;
    QByteArray out(in.size() * 2 + 4, '\0');
    char *src = in.data();
    size_t srcLeft = size_t(in.size());
    char *dst = out.data();
    size_t dstLeft = size_t(out.size());
    iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // iconv() lowers `dstLeft` by what it wrote: 4 bytes of UTF-8 get a buffer of 12, and 2
    // letters leave 10 of it, so 2 bytes remain.
    out.truncate(out.size() - int(dstLeft));
    return out;
}

} // namespace

bool writeLegacyCompanyList(const QString &file, const QVector<LegacyRow> &rows, int defaSize)
{
    pxdoc_t *doc = PX_new();
    if (!doc)
        return false;
    // Names, types and sizes run in the same order as the values of a row below; index 2 is the
    // year, the one number.
    const char *names[6] = {"SNam", "SLabel", "Year", "Defa", "Path", "NTPath"};
    const char types[6] = {pxfAlpha, pxfAlpha, pxfShort, pxfAlpha, pxfAlpha, pxfAlpha};
    const int sizes[6] = {30, 50, 2, defaSize, 255, 255};
    // The field list is handed over to pxlib with the table.
    auto *fields = static_cast<pxfield_t *>(std::malloc(6 * sizeof(pxfield_t)));
    for (int i = 0; i < 6; ++i) {
        fields[i].px_fname = strdup(names[i]);
        fields[i].px_ftype = types[i];
        fields[i].px_flen = sizes[i];
        fields[i].px_fdc = 0;
    }
    const QByteArray name = QFile::encodeName(file);
    if (PX_create_file(doc, fields, 6, name.constData(), pxfFileTypNonIndexDB) < 0) {
        PX_delete(doc);
        return false;
    }
    doc->px_head->px_doscodepage = 1256;
    bool ok = true;
    for (const LegacyRow &r : rows) {
        // The values below point into these arrays, so they must live until the record is
        // inserted.
        QByteArray text[6] = {toCp1256(r.sNam), toCp1256(r.sLabel), QByteArray(), toCp1256(r.defa),
                              toCp1256(r.path), toCp1256(r.ntPath)};
        pxval_t *values[6];
        for (int i = 0; i < 6; ++i) {
            values[i] = static_cast<pxval_t *>(std::calloc(1, sizeof(pxval_t)));
            values[i]->type = types[i];
            if (i == 2) {
                // A missing year is stored as null, which keeps it apart from a year 0.
                values[i]->isnull = r.year ? 0 : 1;
                values[i]->value.lval = r.year.value_or(0);
            } else {
                // Empty text becomes null, so the table does not tell the two apart.
                values[i]->isnull = text[i].isEmpty() ? 1 : 0;
                values[i]->value.str.val = text[i].data();
                values[i]->value.str.len = int(text[i].size());
            }
        }
        // A failed row does not stop the rest; it only makes the result false.
        if (PX_insert_record(doc, values) < 0)
            ok = false;
        // Frees the value structs alone: their text belongs to the byte arrays.
        for (pxval_t *v : values)
            std::free(v);
    }
    PX_close(doc);
    PX_delete(doc);
    return ok;
}

} // namespace testsupport
