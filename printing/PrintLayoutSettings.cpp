/*
 * Turns a report's stored print settings, read as lines or as key/value pairs, into a complete set
 * of texts and back into lines. One static table of keys, defaults and kinds drives the defaults,
 * the checking of stored values and the order of writing. Reading starts from the mode's defaults
 * and lets each usable stored value replace its default, so every key of the table has an entry
 * afterwards. Column layouts travel beside the table under the "F_" prefix, once as a lookup by
 * label and once as an ordered list.
 */
#include "printing/PrintLayoutSettings.h"

using namespace Qt::StringLiterals;

namespace {

// A row of the setting table: adding one gives a setting its defaults, its checking in fromValues
// and its place in the written lines, with no further code.
struct KeyDefault {
    const char *key;
    QString database;
    QString file;
    enum Kind { Text, Number, Flag, FontName, Logo } kind = Text;
};

const QList<KeyDefault> &keyTable()
{
    static const QString font = u"Microsoft Sans Serif"_s;
    // Row order is the order of keys() and so of the lines toLines writes. The two default columns
    // differ in a few rows: PrintDate starts as "0" in database mode and as "1" in file mode.
    static const QList<KeyDefault> table = {
        {"PicDarj", u"0"_s, u"0"_s, KeyDefault::Flag},
        {"PicArz", u"50"_s, u"50"_s, KeyDefault::Logo},
        {"PicErt", u"50"_s, u"50"_s, KeyDefault::Logo},
        {"PicTop", u"50"_s, u"10"_s, KeyDefault::Logo},
        {"PicLeft", u"50"_s, u"10"_s, KeyDefault::Logo},
        {"PaperType", u"1"_s, u"1"_s, KeyDefault::Number},
        {"Print_Type", u"0"_s, u"0"_s, KeyDefault::Number},
        {"PaperHeight", u"297"_s, u"297"_s, KeyDefault::Number},
        {"Titr_Size", u"0"_s, u"0"_s, KeyDefault::Number},
        {"PaperWidth", u"210"_s, u"210"_s, KeyDefault::Number},
        {"CrossType", u"0"_s, u"0"_s, KeyDefault::Number},
        {"FontName", font, font, KeyDefault::FontName},
        {"FontSize", u"10"_s, u"10"_s, KeyDefault::Number},
        {"FontName_Title", font, font, KeyDefault::FontName},
        {"FontSize_Title", u"12"_s, u"12"_s, KeyDefault::Number},
        {"FontName_ColumnHeader", font, font, KeyDefault::FontName},
        {"FontSize_ColumnHeader", u"10"_s, u"10"_s, KeyDefault::Number},
        {"FontName_Company", font, font, KeyDefault::FontName},
        {"FontSize_Company", u"12"_s, u"12"_s, KeyDefault::Number},
        {"FontName_PageFooter", font, font, KeyDefault::FontName},
        {"FontSize_PageFooter", u"10"_s, u"10"_s, KeyDefault::Number},
        {"FontName_PageHeader", font, font, KeyDefault::FontName},
        {"FontSize_PageHeader", u"10"_s, u"10"_s, KeyDefault::Number},
        {"FontColor", u"-1"_s, u"-1"_s, KeyDefault::Number},
        {"Copy_Number", u"1"_s, u"1"_s, KeyDefault::Number},
        {"TopMargin", u"5"_s, u"5"_s, KeyDefault::Number},
        {"BottomMargin", u"10"_s, u"10"_s, KeyDefault::Number},
        {"RightMargin", u"5"_s, u"5"_s, KeyDefault::Number},
        {"LeftMargin", u"5"_s, u"5"_s, KeyDefault::Number},
        {"HorizonLine", u"0"_s, u"0"_s, KeyDefault::Flag},
        {"Dist_Bet_Rows", u"10"_s, u"10"_s, KeyDefault::Number},
        {"Header_Height", u"22"_s, u"22"_s, KeyDefault::Number},
        {"Footer_Height", u"8"_s, u"8"_s, KeyDefault::Number},
        {"ColumnHeader_Height", u"6"_s, u"6"_s, KeyDefault::Number},
        {"ColumnHeader_Count", u"1"_s, u"1"_s, KeyDefault::Number},
        {"Column_Fields", u"1"_s, u"1"_s, KeyDefault::Number},
        {"E_CompName", {}, {}},
        {"E_Onvan", {}, {}},
        {"E_Sign1", u"تنظيم كننده"_s, u"تنظيم كننده"_s},
        {"E_Sign2", u"بازبين كننده"_s, u"بازبين كننده"_s},
        {"E_Sign3", u"تائيد كننده"_s, u"تائيد كننده"_s},
        {"E_Sign4", {}, {}},
        {"E_Sign5", {}, {}},
        {"E_ZirNevis", {}, {}},
        {"TedadSafhe", u"0"_s, u"0"_s, KeyDefault::Flag},
        {"ChapSafhe", u"1"_s, u"1"_s, KeyDefault::Flag},
        {"PrintDate", u"0"_s, u"1"_s, KeyDefault::Flag},
        {"PrintSaat", u"0"_s, u"1"_s, KeyDefault::Flag},
        {"UserName", u"1"_s, u"1"_s, KeyDefault::Flag},
        {"PageSum", u"0"_s, u"0"_s, KeyDefault::Flag},
        {"ComulateSum", u"0"_s, u"0"_s, KeyDefault::Flag},
        {"Serial", u"1"_s, u"1"_s, KeyDefault::Flag},
        {"Motlagh", u"1"_s, u"1"_s, KeyDefault::Flag},
        {"Atf", u"1"_s, u"1"_s, KeyDefault::Flag},
        {"NewPageGroup", u"1"_s, u"1"_s, KeyDefault::Flag},
    };
    return table;
}

bool isWholeNumber(const QString &t)
{
    bool ok = false;
    t.trimmed().toInt(&ok);
    return ok;
}

} // namespace

const QStringList &PrintLayoutSettings::keys()
{
    static const QStringList list = [] {
        QStringList l;
        for (const KeyDefault &k : keyTable())
            l << QLatin1String(k.key);
        return l;
    }();
    return list;
}

PrintLayoutSettings PrintLayoutSettings::defaults(Mode mode)
{
    PrintLayoutSettings s;
    for (const KeyDefault &k : keyTable())
        s.m_values.insert(QLatin1String(k.key), mode == Mode::Database ? k.database : k.file);
    return s;
}

PrintLayoutSettings PrintLayoutSettings::fromLines(const QStringList &lines, Mode mode)
{
    QHash<QString, QString> values;
    QList<QPair<QString, QString>> columns;
    for (const QString &line : lines) {
        const int eq = int(line.indexOf(u'='));
        // Lines without "=" or with nothing before it are skipped. Only the first "=" divides the
        // line, so "E_Onvan=a=b" gives the value "a=b". The key is trimmed, the value keeps its
        // spaces.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (values.contains(key))
            continue;
        values.insert(key, line.mid(eq + 1));
        if (key.startsWith(u"F_"_s))
            columns.append({key.mid(2), line.mid(eq + 1)});
    }
    // fromValues fills the lookup from a hash, which has no order; setColumnLines then restores
    // the order of the lines. Settings made by fromValues alone have no ordered columns, and
    // toLines writes no "F_" lines for them.
    PrintLayoutSettings s = fromValues(values, mode);
    s.setColumnLines(columns);
    return s;
}

PrintLayoutSettings PrintLayoutSettings::fromValues(const QHash<QString, QString> &values, Mode mode)
{
    PrintLayoutSettings s = defaults(mode);
    const bool db = mode == Mode::Database;
    for (const KeyDefault &k : keyTable()) {
        const QString key = QLatin1String(k.key);
        if (!values.contains(key))
            continue;
        const QString v = values.value(key);
        switch (k.kind) {
        // The mode's own default decides how odd text reads. PrintDate stored as "2" becomes "0"
        // in database mode, where only "1" turns it on, and "1" in file mode, where only "0" turns
        // it off.
        case KeyDefault::Flag:
            // Defaults that are on stay on unless "0" is stored, and the reverse.
            s.m_values.insert(key, (db ? k.database : k.file) == u"1"_s ? (v.trimmed() == u"0"_s ? u"0"_s : u"1"_s)
                                                                         : (v.trimmed() == u"1"_s ? u"1"_s : u"0"_s));
            break;
        case KeyDefault::Number:
        case KeyDefault::Logo:
            // Database mode drops text that is no whole number and writes the rest in plain form,
            // " 07" as "7"; logo boxes are also held to 0..999, so "1200" becomes "999". File mode
            // keeps the text untouched, which is why number() must cope with unreadable values.
            if (!db || isWholeNumber(v)) {
                QString t = v.trimmed();
                if (db && k.kind == KeyDefault::Logo)
                    t = QString::number(qBound(0, t.toInt(), 999));
                s.m_values.insert(key, db ? QString::number(t.toInt()) : v);
            }
            break;
        case KeyDefault::FontName:
            if (!db || !v.trimmed().isEmpty())
                s.m_values.insert(key, v);
            break;
        case KeyDefault::Text:
            // The first three signatures keep their captions in database mode
            // also when the stored text is empty.
            if (!(db && v.isEmpty() && key.startsWith(u"E_Sign"_s) && !k.database.isEmpty()))
                s.m_values.insert(key, v);
            break;
        }
    }
    // Zero items per column becomes one in both modes, after the loop so that it covers whatever
    // text was stored.
    if (s.m_values.value(u"Column_Fields"_s).trimmed() == u"0"_s)
        s.m_values.insert(u"Column_Fields"_s, u"1"_s);
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key().startsWith(u"F_"_s))
            s.m_columns.insert(it.key().mid(2), it.value());
    }
    return s;
}

QStringList PrintLayoutSettings::toLines() const
{
    QStringList lines;
    // Going through keys() rather than the hash gives a fixed order; a key set through setValue
    // that is not in the table is held in memory but not written.
    for (const QString &k : keys())
        lines << k + u'=' + m_values.value(k);
    for (const auto &c : m_columnOrder)
        lines << u"F_"_s + c.first + u'=' + c.second;
    return lines;
}

int PrintLayoutSettings::number(const QString &key, int fallback) const
{
    bool ok = false;
    const int n = m_values.value(key).trimmed().toInt(&ok);
    return ok ? n : fallback;
}

void PrintLayoutSettings::setColumnLines(const QList<QPair<QString, QString>> &labelAndStored)
{
    m_columnOrder = labelAndStored;
    m_columns.clear();
    for (const auto &c : labelAndStored)
        m_columns.insert(c.first, c.second);
}

QString PrintSlotCaption(int slot) { return slot == 0 ? u"فرم اصلي"_s : u"فرم "_s + QString::number(slot); }
