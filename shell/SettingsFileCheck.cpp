/*
 * Finds the first reason why an installation settings file cannot be used and returns it as a
 * message, or an empty text when there is none. problem() goes from coarse to fine: the file
 * exists, can be opened, is text, is accepted by QSettings, and then firstUnreadLine() compares it
 * line by line with the table in layout(). That table is the single list of known sections and
 * keys; the checks and the lists of names inside the messages both come from it, so a new setting
 * has to be entered there or its line is refused.
 */
#include "shell/SettingsFileCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>
#include <QStringList>

namespace SettingsFileCheck {

namespace {

// What the program reads of the file, section by section. The readers are
// shell/DbService (Server, Port, StartProgram, StartArguments),
// data/session/InstallSettings and InstallSecrets (the sign-ins and the
// marks of passwords moved into the keyring), shell/KeyboardLayout and the
// login's first supervisor password.
enum class ValueKind { Text, Port, KeyboardGroup };

struct KeyRule {
    QString name;
    ValueKind kind = ValueKind::Text;
};

struct SectionRule {
    QString name;
    QList<KeyRule> keys;
};

const QList<SectionRule> &layout()
{
    // Names are spelled here exactly as the file must spell them. The first section also serves as
    // the suggestion for an unknown key that stands outside any section.
    static const QList<SectionRule> sections = {
        {QStringLiteral("Database"),
         {{QStringLiteral("Server")},
          {QStringLiteral("Port"), ValueKind::Port},
          {QStringLiteral("StartProgram")},
          {QStringLiteral("StartArguments")},
          {QStringLiteral("AdminUser")},
          {QStringLiteral("AdminPassword")},
          {QStringLiteral("AdminPasswordInKeyring")},
          {QStringLiteral("User")},
          {QStringLiteral("Password")},
          {QStringLiteral("PasswordInKeyring")}}},
        {QStringLiteral("Keyboard"),
         {{QStringLiteral("PersianGroup"), ValueKind::KeyboardGroup},
          {QStringLiteral("LatinGroup"), ValueKind::KeyboardGroup}}},
        {QStringLiteral("Login"), {{QStringLiteral("SupervisorInitialPassword")}}},
    };
    return sections;
}

// The comparison is case-sensitive, so "[database]" is unknown. The pointer leads into the static
// table and stays valid for the life of the program; nullptr means no such section.
const SectionRule *sectionNamed(const QString &name)
{
    for (const SectionRule &s : layout())
        if (s.name == name)
            return &s;
    return nullptr;
}

// Case-sensitive as well, and limited to the one section: "Port" under [Keyboard] is not found.
const KeyRule *keyNamed(const SectionRule &section, const QString &name)
{
    for (const KeyRule &k : section.keys)
        if (k.name == name)
            return &k;
    return nullptr;
}

// The section a key belongs to, by its name in any letter case; empty when
// no section has it.
QString sectionOfKey(const QString &key)
{
    // Letter case is ignored because the result is just a hint: "port" outside a section still
    // leads the user to [Database].
    for (const SectionRule &s : layout())
        for (const KeyRule &k : s.keys)
            if (k.name.compare(key, Qt::CaseInsensitive) == 0)
                return s.name;
    return {};
}

QString bracketed(const QString &section) { return u'[' + section + u']'; }

QString listed(const QStringList &items) { return items.join(QStringLiteral(" ، ")); }

QString sectionList()
{
    QStringList names;
    for (const SectionRule &s : layout())
        names << bracketed(s.name);
    return listed(names);
}

QString keyList(const SectionRule &section)
{
    QStringList names;
    for (const KeyRule &k : section.keys)
        names << k.name;
    return listed(names);
}

// A line's text as the user typed it, short enough for a message.
QString shown(const QString &text)
{
    const QString t = text.trimmed();
    // Up to 40 characters appear whole; a longer text is cut to 40 and gets dots.
    return QStringLiteral("«") + (t.size() > 40 ? t.left(40) + QStringLiteral("...") : t) + QStringLiteral("»");
}

// A value as the settings reader takes it: up to a comment, without its quotes.
QString plainValue(const QString &raw)
{
    QString v;
    bool quoted = false;
    // Quotes switch the state and are dropped, and a semicolon ends the value only outside them:
    // "a;b" in quotes followed by ;c gives a;b.
    for (const QChar c : raw) {
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (c == u';' && !quoted)
            break;
        v += c;
    }
    return v.trimmed();
}

// Why the value of `key` cannot be read as it means; empty when it can.
QString valueProblem(const KeyRule &key, const QString &raw)
{
    const QString value = plainValue(raw);
    bool number = false;
    // An empty or non-numeric text leaves number false and n at 0, so n means something only
    // together with number.
    const int n = value.toInt(&number);
    switch (key.kind) {
    case ValueKind::Port:
        // "5432 ; main" passes, since the comment is cut off first; an empty value, 0 and 65536
        // are refused.
        if (!number || n < 1 || n > 65535)
            return QStringLiteral("مقدار ") + key.name + u' ' + shown(value)
                + QStringLiteral(" شماره درگاه سرور نيست و بايد عددي از 1 تا 65535 باشد");
        return {};
    case ValueKind::KeyboardGroup:
        if (value.isEmpty() || !number || n < -1 || n > 3)
            return QStringLiteral("مقدار ") + key.name + u' ' + shown(value)
                + QStringLiteral(" شماره گروه صفحه کليد نيست و بايد عددي از 0 تا 3 (يا 1- براي هيچکدام) باشد");
        return {};
    case ValueKind::Text:
        return {};
    }
    return {};
}

QString lineProblem(const QString &file, int line, const QString &reason)
{
    return QStringLiteral("فايل تنظيمات ") + file + QStringLiteral(" در سطر ") + QString::number(line)
        + QStringLiteral(" : ") + reason + QStringLiteral(" ، تا اصلاح آن هيچ شرکتي ايجاد يا بازيابي نمي شود");
}

// The first line of `text` the program would not read as written; empty when none.
QString firstUnreadLine(const QString &file, const QString &text)
{
    // Returns at the first fault, so a file with several is corrected one message at a time.
    const QStringList lines = text.split(u'\n');
    // section is non-null whenever inSection is true, because an unknown section name returns at
    // once. The key lookup further down relies on this when it dereferences the pointer.
    const SectionRule *section = nullptr;
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        // Taken before continuation lines are joined, so a message names the line where the entry
        // begins.
        const int number = i + 1;
        QString line = lines[i];
        // A backslash at the end carries the line on into the next.
        while (line.trimmed().endsWith(u'\\') && i + 1 < lines.size()) {
            // The backslash is dropped and i moves on, so the joined line is not examined a second
            // time. The loop goes on while the result again ends in a backslash; one on the last
            // line of the file stays.
            line = line.trimmed().chopped(1) + lines[++i];
        }
        // Trimming also removes the carriage return left by Windows line ends.
        line = line.trimmed();
        // A byte order mark would hide the '[' or comment sign behind it.
        if (number == 1 && line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const int close = line.indexOf(u']');
            // Without a closing bracket close is -1 and name is unused, as the next test returns.
            const QString name = line.mid(1, close - 1).trimmed();
            if (close < 0)
                return lineProblem(file, number, shown(line) + QStringLiteral(" نه نام بخش است و نه کليد=مقدار"));
            section = sectionNamed(name);
            inSection = true;
            if (!section)
                return lineProblem(file, number,
                                   QStringLiteral("بخش ") + bracketed(name)
                                       + QStringLiteral(" شناخته نيست ؛ بخشهاي اين فايل ") + sectionList()
                                       + QStringLiteral(" هستند و نام آنها با همين حروف بزرگ و کوچک نوشته مي شود"));
            continue;
        }
        const int equals = line.indexOf(u'=');
        // Covers both a line without '=' (-1) and one without a key before it, such as "=5" (0).
        if (equals <= 0)
            return lineProblem(file, number, shown(line) + QStringLiteral(" نه نام بخش است و نه کليد=مقدار"));
        const QString key = line.left(equals).trimmed();
        if (!inSection) {
            // A key found in the table names its own section; an unknown one falls back to the
            // first.
            QString home = sectionOfKey(key);
            if (home.isEmpty())
                home = layout().front().name;
            return lineProblem(file, number,
                               QStringLiteral("کليد ") + key + QStringLiteral(" بيرون از هر بخشي آمده است و خوانده نمي شود ؛ سطر ")
                                   + bracketed(home) + QStringLiteral(" را پيش از آن بنويسيد"));
        }
        const KeyRule *rule = keyNamed(*section, key);
        if (!rule)
            return lineProblem(file, number,
                               QStringLiteral("کليد ") + key + QStringLiteral(" در بخش ") + bracketed(section->name)
                                   + QStringLiteral(" شناخته نيست ؛ کليدهاي اين بخش ") + keyList(*section)
                                   + QStringLiteral(" هستند و با همين حروف بزرگ و کوچک نوشته مي شوند"));
        // The split is at the first '=', so a value may hold more of them, as program arguments
        // often do.
        const QString why = valueProblem(*rule, line.mid(equals + 1));
        if (!why.isEmpty())
            return lineProblem(file, number, why);
    }
    return {};
}

} // namespace

QString problem(const QString &file)
{
    const QFileInfo info(file);
    // A missing file is not a problem: the settings are optional.
    if (!info.exists())
        return {};
    QFile f(file);
    // isFile() turns away a folder of that name.
    if (!info.isFile() || !f.open(QIODevice::ReadOnly))
        return QStringLiteral("فايل تنظيمات ") + file
            + QStringLiteral(" قابل خواندن نيست ، مالك فايل و دسترسي آن را بررسي نمائيد");
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes); // decoding sets hasError()
    // A zero byte is valid UTF-8 and would pass the decoder, so it is looked for separately.
    const bool textual = !utf8.hasError() && !bytes.contains('\0');
    // QSettings opens the file only when the bytes were text; its status then covers both access
    // and format errors.
    if (!textual || QSettings(file, QSettings::IniFormat).status() != QSettings::NoError)
        return QStringLiteral("فايل تنظيمات ") + file
            + QStringLiteral(" معتبر نيست و خوانده نشد ، آن را اصلاح يا حذف نمائيد");
    return firstUnreadLine(file, text);
}

} // namespace SettingsFileCheck
