/*
 * Converts voucher rows to and from a rowset XML document and keeps that document on disk. On the
 * way out, rowsOf takes the rows from the dataset, including values not yet posted, toXml builds
 * the document and write stores it. On the way in, read loads the bytes and fromXml checks and
 * parses them. Reading is all or nothing: a result carries either the rows with ok set or an error
 * text and no rows. The functions share no changing state, only the namespace names and the column
 * table.
 */
#include "vouchers/VoucherRowFile.h"
#include "shell/PrivateFiles.h"

#include "data/fb/Dataset.h"
#include "data/fb/Decimal.h"
#include "data/fb/FieldValues.h"
#include "shell/Digits.h"
#include "shell/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The reader matches elements by the schema, rowset and row namespaces, not by prefix, so changing
// one of those would make files already saved unreadable.
const QString NsSchema = u"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"_s;
const QString NsDatatype = u"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882"_s;
const QString NsRowset = u"urn:schemas-microsoft-com:rowset"_s;
const QString NsRow = u"#RowsetSchema"_s;

// Selects the datatype attributes that the schema part declares for a column.
enum class Kind { Int, SmallInt, Float, Money, Text };

struct Column
{
    // Serves both as the name declared in the schema part and as the attribute name on the row
    // elements.
    const char *name;
    Kind kind;
    int length; // characters of a text column
};

// The row table's columns as the file lists them. SHOM records the voucher the
// rows came from; the reader takes only the row columns back.
constexpr std::array<Column, 14> Columns{{
    {"SHOM", Kind::Int, 0},
    {"KCOD", Kind::SmallInt, 0},
    {"MCOD", Kind::SmallInt, 0},
    {"TCOD", Kind::Float, 0},
    {"BCOD", Kind::Float, 0},
    {"SHRH", Kind::Text, 200},
    {"BEDH", Kind::Money, 0},
    {"BEST", Kind::Money, 0},
    {"VALE", Kind::Float, 0},
    {"PCOD", Kind::Text, 15},
    {"PDAT", Kind::Int, 0},
    {"TYPZ", Kind::SmallInt, 0},
    {"BEDZ", Kind::Money, 0},
    {"BESZ", Kind::Money, 0},
}};

// The s:datatype attributes of each column kind.
QList<std::pair<QString, QString>> datatypeOf(const Column &c)
{
    // Only a text column takes its length from the column table; the number kinds have fixed
    // lengths and precisions. Money is declared with 18 digits, 2 of them decimals.
    switch (c.kind) {
    case Kind::Int:
        return {{u"dt:type"_s, u"int"_s}, {u"dt:maxLength"_s, u"4"_s}, {u"rs:precision"_s, u"10"_s},
                {u"rs:fixedlength"_s, u"true"_s}};
    case Kind::SmallInt:
        return {{u"dt:type"_s, u"i2"_s}, {u"dt:maxLength"_s, u"2"_s}, {u"rs:precision"_s, u"5"_s},
                {u"rs:fixedlength"_s, u"true"_s}};
    case Kind::Float:
        return {{u"dt:type"_s, u"float"_s}, {u"dt:maxLength"_s, u"8"_s}, {u"rs:precision"_s, u"15"_s},
                {u"rs:fixedlength"_s, u"true"_s}};
    case Kind::Money:
        return {{u"dt:type"_s, u"number"_s}, {u"rs:dbtype"_s, u"numeric"_s}, {u"dt:maxLength"_s, u"19"_s},
                {u"rs:scale"_s, u"2"_s}, {u"rs:precision"_s, u"18"_s}, {u"rs:fixedlength"_s, u"true"_s}};
    case Kind::Text:
        return {{u"dt:type"_s, u"string"_s}, {u"dt:maxLength"_s, QString::number(c.length)}};
    }
    // Reached only by a value outside the enumeration.
    return {};
}

void writeDatatype(QXmlStreamWriter &w, const Column &c)
{
    // The names from datatypeOf carry their prefix as plain text, so this works only below an
    // element where toXml has declared s, dt and rs under exactly those prefixes.
    w.writeEmptyElement(u"s:datatype"_s);
    for (const auto &[name, value] : datatypeOf(c))
        w.writeAttribute(name, value);
}

// Values of a row in column order; a null QString leaves the attribute out.
std::array<QString, Columns.size()> rowValues(qint64 code, const VoucherFileRow &r)
{
    auto num = [](qint64 v) { return QString::number(v); };
    auto amount = [](Money m) { return m.toEditText(); };
    // The order must follow Columns, because toXml pairs the two by index; a forgotten last entry
    // would still compile and silently drop its attribute. VALE is written with 17 significant
    // digits, enough for a double to read back unchanged.
    return {num(code),        num(r.kcod),       num(r.mcod),   num(r.tcod),
            num(r.bcod),      r.shrh,            amount(r.bedh), amount(r.best),
            QString::number(r.vale, 'g', 17),   r.pcod,        num(r.pdat),
            num(r.typz),      amount(r.bedz),    amount(r.besz)};
}

Money moneyOf(const QVariant &v)
{
    if (v.isNull())
        return {};
    // The exact type is tested as well, because canConvert alone also accepts types that merely
    // have a conversion to Decimal. A decimal is taken over by its scaled integer, without a
    // detour through text.
    if (v.canConvert<fb::Decimal>() && v.metaType() == QMetaType::fromType<fb::Decimal>()) {
        const auto d = v.value<fb::Decimal>();
        return Money::fromScaled(d.value, d.scale);
    }
    return Money::parse(v.toString());
}

} // namespace

QString VoucherRowFile::fileName(qint64 voucherCode)
{
    // Voucher 15 gives SanadArticlesSave_15.CDS.
    return u"SanadArticlesSave_"_s + QString::number(voucherCode) + u".CDS"_s;
}

QString VoucherRowFile::saveDir()
{
    // The folder name is joined on directly, so workDir() has to end with a separator;
    // recoveryPath relies on the same for saveTmpDir().
    return AppPaths::workDir() + u"Save/"_s;
}

QString VoucherRowFile::recoveryPath(qint64 voucherCode)
{
    return AppPaths::saveTmpDir() + fileName(voucherCode);
}

QString VoucherRowFile::existingRecoveryFile(qint64 voucherCode)
{
    const QString path = recoveryPath(voucherCode);
    // An empty string means there is nothing to recover; a folder of that name does not count as a
    // file.
    return QFileInfo(path).isFile() ? path : QString();
}

bool VoucherRowFile::deleteRecoveryFile(qint64 voucherCode)
{
    const QString path = recoveryPath(voucherCode);
    // A file that is not there counts as deleted, so false means that something is still at the
    // path.
    return !QFileInfo::exists(path) || QFile::remove(path);
}

QString VoucherRowFile::loadErrorText(const QString &fileName)
{
    return u" امکان بازيابي رديفهاي سند از فايل "_s + fileName + u" وجود ندارد "_s;
}

QByteArray VoucherRowFile::toXml(qint64 voucherCode, const QList<VoucherFileRow> &rows)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    // Namespaces written before the first start element are declared on that element, so the root
    // carries all four prefixes for the whole document.
    w.writeNamespace(NsSchema, u"s"_s);
    w.writeNamespace(NsDatatype, u"dt"_s);
    w.writeNamespace(NsRowset, u"rs"_s);
    w.writeNamespace(NsRow, u"z"_s);
    w.writeStartElement(u"xml"_s);

    w.writeStartElement(NsSchema, u"Schema"_s);
    w.writeAttribute(u"id"_s, u"RowsetSchema"_s);
    w.writeStartElement(NsSchema, u"ElementType"_s);
    w.writeAttribute(u"name"_s, u"row"_s);
    w.writeAttribute(u"content"_s, u"eltOnly"_s);
    w.writeAttribute(NsRowset, u"updatable"_s, u"true"_s);
    int number = 1;
    for (const Column &c : Columns) {
        w.writeStartElement(NsSchema, u"AttributeType"_s);
        w.writeAttribute(u"name"_s, QString::fromLatin1(c.name));
        // Column numbers start at 1 and follow the order of Columns.
        w.writeAttribute(NsRowset, u"number"_s, QString::number(number++));
        w.writeAttribute(NsRowset, u"nullable"_s, u"true"_s);
        w.writeAttribute(NsRowset, u"write"_s, u"true"_s);
        // Must come before the end of the AttributeType element, as the datatype is its child.
        writeDatatype(w, c);
        w.writeEndElement();
    }
    w.writeEmptyElement(NsSchema, u"extends"_s);
    w.writeAttribute(u"type"_s, u"rs:rowbase"_s);
    w.writeEndElement(); // ElementType
    w.writeEndElement(); // Schema

    w.writeStartElement(NsRowset, u"data"_s);
    for (const VoucherFileRow &r : rows) {
        w.writeEmptyElement(NsRow, u"row"_s);
        const auto values = rowValues(voucherCode, r);
        // Zero numbers are written out; only a null text, possible for SHRH and PCOD, leaves its
        // attribute away.
        for (size_t i = 0; i < Columns.size(); ++i)
            if (!values[i].isNull())
                w.writeAttribute(QString::fromLatin1(Columns[i].name), values[i]);
    }
    w.writeEndElement(); // data
    w.writeEndElement(); // xml
    w.writeEndDocument();
    return out;
}

bool VoucherRowFile::write(const QString &path, qint64 voucherCode, const QList<VoucherFileRow> &rows,
                           QString *error)
{
    // QSaveFile does not create missing folders.
    AppPaths::ensureDir(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const QByteArray bytes = toXml(voucherCode, rows);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so an earlier
    // file at the path survives a failed or short write. The order of the conditions keeps an
    // incomplete write from being committed.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) {
        // Works on the path, so it has to follow the commit that puts the new file there.
        PrivateFiles::restrict(path);
        return true;
    }
    // The caller may pass null when it does not need the text.
    if (error)
        *error = u"امکان ذخيره رديفهاي سند در فايل "_s + QFileInfo(path).fileName() + u" وجود ندارد"_s;
    return false;
}

VoucherRowFileRead VoucherRowFile::read(const QString &path, qint64 expectedCode)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        VoucherRowFileRead bad;
        bad.error = loadErrorText(name);
        return bad;
    }
    // The bare file name is passed along for the error messages only. An expectedCode of 0 accepts
    // the rows of whichever voucher the file names.
    return fromXml(file.readAll(), name, expectedCode);
}

VoucherRowFileRead VoucherRowFile::fromXml(const QByteArray &xml, const QString &fileName,
                                           qint64 expectedCode)
{
    VoucherRowFileRead result;
    auto fail = [&](const QString &message) {
        // Clears whatever was gathered, so that an error is never returned together with rows.
        result = {};
        result.error = message;
        return result;
    };

    QXmlStreamReader r(xml);
    QStringList declared; // column names of the schema part, lower case
    bool inData = false, sawData = false, sawRoot = false, sawOtherVoucher = false;
    qint64 fileCode = 0;
    QList<VoucherFileRow> rows;
    // A bad value does not stop the parsing; it is noted here and fails the whole file at the end.
    bool valuesOk = true;

    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // The first element decides: a root other than xml is refused at once.
            if (!sawRoot) {
                if (r.name() != u"xml"_s)
                    return fail(loadErrorText(fileName));
                sawRoot = true;
            } else if (r.namespaceUri() == NsSchema && r.name() == u"AttributeType"_s) {
                declared << r.attributes().value(u"name"_s).toString().toLower();
            } else if (r.namespaceUri() == NsRowset && r.name() == u"data"_s) {
                inData = sawData = true;
            } else if (inData && r.namespaceUri() == NsRow && r.name() == u"row"_s) {
                // Keyed by lower case names, so the case of the attribute names in the file does
                // not matter.
                QHash<QString, QString> values;
                for (const QXmlStreamAttribute &a : r.attributes())
                    values.insert(a.name().toString().toLower(), a.value().toString());
                auto integer = [&](const char *col) -> qint64 {
                    const QString text = values.value(QString::fromLatin1(col));
                    if (text.isEmpty())
                        return 0;
                    bool ok = false;
                    // Codes of float columns come back as "12" or "12.0".
                    const double d = text.toDouble(&ok);
                    // "12.0" passes as 12, while "12.5" fails the file. The limit of 9e15 lies
                    // just below 2^53, up to which a double holds whole numbers exactly; it also
                    // catches infinity, and NaN fails the comparison with its truncated value.
                    if (!ok || d != std::trunc(d) || std::fabs(d) > 9e15)
                        valuesOk = false;
                    return ok ? qint64(d) : 0;
                };
                auto amount = [&](const char *col) -> Money {
                    const QString text = values.value(QString::fromLatin1(col));
                    // A missing or empty attribute is a zero amount, not an error.
                    if (text.isEmpty())
                        return {};
                    bool ok = false;
                    const Money m = Money::parse(text, &ok);
                    // A thousands separator fails the file, whatever Money::parse makes of it.
                    if (!ok || text.contains(u','))
                        valuesOk = false;
                    return m;
                };
                VoucherFileRow row;
                row.kcod = int(integer("kcod"));
                row.mcod = int(integer("mcod"));
                row.tcod = integer("tcod");
                row.bcod = integer("bcod");
                row.shrh = values.value(u"shrh"_s);
                row.bedh = amount("bedh");
                row.best = amount("best");
                if (const QString vale = values.value(u"vale"_s); !vale.isEmpty()) {
                    bool ok = false;
                    row.vale = vale.toDouble(&ok);
                    // The quantity may have decimals, so it skips the whole-number test, but text
                    // such as "inf" or "nan" is refused.
                    valuesOk = valuesOk && ok && std::isfinite(row.vale);
                }
                row.pcod = values.value(u"pcod"_s);
                row.pdat = int(integer("pdat"));
                row.typz = int(integer("typz"));
                row.bedz = amount("bedz");
                row.besz = amount("besz");
                // Rows without the attribute are not checked against a voucher.
                if (values.contains(u"shom"_s)) {
                    const qint64 shom = integer("shom");
                    if (fileCode == 0)
                        fileCode = shom;
                    // The first code found is the measure for the rows after it: codes 7, 7, 9
                    // mark the file as another voucher's even when no code is expected.
                    if (shom != fileCode || (expectedCode != 0 && shom != expectedCode))
                        sawOtherVoucher = true;
                }
                rows << row;
            }
        } else if (r.isEndElement() && r.namespaceUri() == NsRowset && r.name() == u"data"_s) {
            inData = false;
        }
    }
    // Truncated or malformed files end in a reader error; a document without
    // the schema's row columns or the data part is not a row file.
    if (r.hasError() || !sawRoot || !sawData || !declared.contains(u"kcod"_s)
        || !declared.contains(u"mcod"_s) || !valuesOk)
        return fail(loadErrorText(fileName));
    // Tested after the general check, so a damaged file is reported as unreadable rather than as
    // belonging to another voucher.
    if (sawOtherVoucher)
        return fail(u"فايل "_s + fileName
                    + u" مربوط به سند ديگري است، امکان بازيابي رديفهاي سند از آن وجود ندارد"_s);
    result.ok = true;
    // Stays 0 when no row named a voucher, as in a file without rows, which is still accepted.
    result.voucherCode = fileCode;
    result.rows = std::move(rows);
    return result;
}

// The typed text as the value of its field; nothing when it is not one yet.
static std::optional<QVariant> typedValue(const fb::Dataset &ds, int field, const QString &text)
{
    // The field index must be valid; rowsOf calls this only for a field it has found.
    const fb::FieldDef &def = ds.fieldDef(field);
    const bool textField = def.type == fb::ColumnType::Char || def.type == fb::ColumnType::VarChar
        || def.type == fb::ColumnType::TextBlob;
    if (textField)
        return fb::convertForField(def, text);
    // A number cell reads Persian digits and thousands separators as its box does.
    const QString number = ToLatinDigits(text).remove(u',').trimmed();
    // An emptied number cell gives a null value, which replaces the stored one; that differs from
    // returning nothing, where rowsOf keeps reading the dataset. Persian digits with a separator,
    // "۱۲,۵۰۰", become "12500".
    if (number.isEmpty())
        return QVariant();
    return fb::convertForField(def, number);
}

QList<VoucherFileRow> VoucherRowFile::rowsOf(const fb::Dataset &ds, const std::optional<TypedCell> &typed)
{
    QList<VoucherFileRow> rows;
    const int current = ds.recNo();
    // A column the dataset lacks gives a negative index, which at() below turns into a null, so
    // the row gets zero or an empty text there.
    auto column = [&](const char *name) { return ds.fieldIndex(QString::fromLatin1(name)); };
    const int kcod = column("KCOD"), mcod = column("MCOD"), tcod = column("TCOD"), bcod = column("BCOD"),
              shrh = column("SHRH"), bedh = column("BEDH"), best = column("BEST"), vale = column("VALE"),
              pcod = column("PCOD"), pdat = column("PDAT"), typz = column("TYPZ"), bedz = column("BEDZ"),
              besz = column("BESZ");
    const int typedField = typed ? ds.fieldIndex(typed->field) : -1;
    const std::optional<QVariant> typedAs = typedField >= 0 ? typedValue(ds, typedField, typed->text) : std::nullopt;
    for (int i = 0; i < ds.recordCount(); ++i) {
        // The current row may hold an edit not yet posted: read its buffer;
        // the cell being typed into, its text.
        auto at = [&](int field) {
            if (field < 0)
                return QVariant();
            // The typed text comes first, because it is newer than both the edit buffer and the
            // stored row.
            if (typedAs && field == typedField && i == typed->row)
                return *typedAs;
            return i == current ? ds.value(field) : ds.valueAt(i, field);
        };
        VoucherFileRow r;
        r.kcod = at(kcod).toInt();
        r.mcod = at(mcod).toInt();
        // These codes are held in float columns, so they are rounded to the nearest whole number
        // instead of being cut off.
        r.tcod = qint64(std::llround(at(tcod).toDouble()));
        r.bcod = qint64(std::llround(at(bcod).toDouble()));
        r.shrh = at(shrh).toString();
        r.bedh = moneyOf(at(bedh));
        r.best = moneyOf(at(best));
        r.vale = at(vale).toDouble();
        // Surrounding blanks are dropped here, while SHRH is kept exactly as entered.
        r.pcod = at(pcod).toString().trimmed();
        r.pdat = at(pdat).toInt();
        r.typz = at(typz).toInt();
        r.bedz = moneyOf(at(bedz));
        r.besz = moneyOf(at(besz));
        rows << r;
    }
    return rows;
}
