/*
 * Helpers that keep no state between calls, for text, mask bits, processes, the host address and
 * settings groups. The text functions leave their arguments alone and return new values, turning
 * 1-based positions into Qt's 0-based ones inside. The process check reads /proc, and the address
 * comes from the system's resolver.
 */
#include "shell/Varzan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QSettings>
#include <QSysInfo>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Start of the first occurrence at or after from (0-based), -1 when none.
qsizetype findFrom(const QString &text, const QString &sub, qsizetype from)
{
    // Qt finds an empty string at every position, so that case is ruled out here.
    return sub.isEmpty() ? -1 : text.indexOf(sub, from);
}

} // namespace

int PosNth(const QString &text, const QString &sub, int n)
{
    qsizetype pos = findFrom(text, sub, 0);
    // Stepping by one lets matches overlap: for "aaa", "aa" and n 2 the matches are at 0 and 1,
    // and the result is 2. A failed search leaves -1, which becomes 0 below.
    for (int i = 1; i < n && pos >= 0; ++i)
        pos = findFrom(text, sub, pos + 1);
    return int(pos + 1);
}

QString TranslateChars(const QString &text, const QString &fromSet, const QString &toSet)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // The first match counts when fromSet repeats a character. With "abc" and "xy", "cab"
        // becomes "xy": c has no partner and is dropped.
        const qsizetype i = fromSet.indexOf(c);
        if (i < 0)
            out += c;
        else if (i < toSet.size())
            out += toSet[i];
    }
    return out;
}

QString ReplaceChar(const QString &text, QChar character, const QString &replacement)
{
    QString out = text;
    return out.replace(character, replacement);
}

QString ReplaceText(const QString &text, const QString &oldText, const QString &newText, int limit)
{
    if (oldText.isEmpty())
        return text;
    // The limit refers to positions in the original text, not in the result. Replacing "a" by "bb"
    // in "a-a-a" with limit 3 gives "bb-bb-a", as the last "a" starts at 5.
    const qsizetype last = limit == 0 ? text.size() : limit; // 1-based last start allowed
    QString out;
    qsizetype from = 0;
    for (qsizetype pos = text.indexOf(oldText); pos >= 0 && pos + 1 <= last; pos = text.indexOf(oldText, from)) {
        out += QStringView(text).mid(from, pos - from);
        out += newText;
        // The search goes on in the original text behind the match, so a newText that contains
        // oldText is not replaced again.
        from = pos + oldText.size();
    }
    out += QStringView(text).mid(from);
    return out;
}

QString LeftChars(const QString &text, int n) { return n < 1 ? QString() : text.left(n); }

QString RightChars(const QString &text, int n) { return n < 1 ? QString() : text.right(n); }

QString MidChars(const QString &text, int start, int n)
{
    if (n < 0)
        return {};
    // A start below 1 counts as 1. For "abcdef", start 3 and n 2 give "cd".
    const qsizetype from = qMax(start, 1) - 1;
    if (from >= text.size())
        return {};
    return n == 0 ? text.mid(from) : text.mid(from, n);
}

QString DelimitedField(const QString &text, const QString &delimiter, int n)
{
    const QChar delim = delimiter.isEmpty() ? QChar(u';') : delimiter[0];
    if (n < 1)
        return {};
    // Empty fields keep their number, so field 3 of "a;;c" is "c"; value() returns an empty text
    // past the last field.
    return text.split(delim).value(n - 1);
}

int CountOccurrences(const QString &text, const QString &sub)
{
    const QString s = sub.isEmpty() ? QStringLiteral(";") : sub;
    int count = 0;
    for (qsizetype pos = text.indexOf(s); pos >= 0; pos = text.indexOf(s, pos + 1))
        ++count;
    return count;
}

QString TextBeforeDot(const QString &text)
{
    const qsizetype dot = text.indexOf(u'.');
    return dot <= 0 ? QString() : text.left(dot);
}

int DigitAt(qint64 number, int n)
{
    // The smallest qint64 has no positive counterpart, so 1 is added before negating and again
    // afterwards as unsigned: -5 becomes 4, then 5. Zeros fill up to nine digits.
    QString text = QString::number(number < 0 ? -(number + 1) + quint64(1) : quint64(number)).rightJustified(9, u'0');
    if (number < 0)
        text.prepend(u'-');
    if (n < 1 || n > text.size())
        return 0;
    const QChar c = text[text.size() - n];
    return c.isDigit() ? c.digitValue() : 0;
}

QString PadRight(const QString &text, int n)
{
    if (n < 1)
        return {};
    return text.size() > n ? text.left(n) : text.leftJustified(n, u' ');
}

QString PadLeft(const QString &text, int n, const QString &fill)
{
    if (n < 1)
        return {};
    if (text.size() > n)
        return text.left(n);
    const QString f = fill.isEmpty() ? QStringLiteral(" ") : fill;
    QString out = text;
    // A fill of several characters goes in whole and may overshoot: "7" padded to 4 with "ab"
    // becomes "abab7".
    while (out.size() < n)
        out.prepend(f);
    return out;
}

QString TrimCommas(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // A comma is kept only after some other character, so ",a,,b," becomes "a,b," here and loses
    // its last comma below.
    for (QChar c : text)
        if (c != u',' || (!out.isEmpty() && !out.endsWith(u',')))
            out += c;
    if (out.endsWith(u','))
        out.chop(1);
    return out;
}

bool IsBitSet(qint64 value, int n)
{
    // The bound on n keeps the shift within the 64-bit value. For value 5 and n 3, 5 >> 2 is 1, so
    // the bit is set.
    if (value < 0 || value > 256 || n < 1 || n > 62)
        return false;
    return (value >> (n - 1)) & 1;
}

QVariant valueIf(bool flag, const QVariant &a, const QVariant &b) { return flag ? a : b; }

bool InheritsFromClass(const QObject *object, const QMetaObject &cls)
{
    if (!object)
        return false;
    // Comparing names as well accepts a class whose meta-object is a different copy under the same
    // name.
    for (const QMetaObject *mo = object->metaObject(); mo; mo = mo->superClass())
        if (mo == &cls || qstrcmp(mo->className(), cls.className()) == 0)
            return true;
    return false;
}

QString FilePathOf(const QString &fileName)
{
    const QString name = fileName.trimmed();
    const qsizetype slash = name.lastIndexOf(u'/');
    if (slash < 0)
        return QStringLiteral("./"); // a bare name lives in the current folder
    return name.left(slash + 1).trimmed();
}

bool IsProcessRunning(const QString &name)
{
    if (name.isEmpty())
        return false;
    // An empty path, as from a link that cannot be read, matches nothing.
    auto matches = [&](const QString &path) {
        if (path.isEmpty())
            return false;
        return path.compare(name, Qt::CaseInsensitive) == 0 ||
               QFileInfo(path).fileName().compare(name, Qt::CaseInsensitive) == 0;
    };
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : entries) {
        bool numeric = false;
        // Processes are the entries of /proc named by a number; the rest is skipped.
        pid.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QString base = proc.filePath(pid);
        // The executable's path needs the right to read the link; the command
        // line and the short name do not.
        if (matches(QFile::symLinkTarget(base + QStringLiteral("/exe"))))
            return true;
        QFile cmdline(base + QStringLiteral("/cmdline"));
        if (cmdline.open(QIODevice::ReadOnly)) {
            const QByteArray all = cmdline.readAll();
            // Arguments are separated by zero bytes; the first is the program as it was started.
            if (matches(QString::fromLocal8Bit(all.left(all.indexOf('\0')))))
                return true;
        }
        QFile comm(base + QStringLiteral("/comm"));
        // The kernel cuts this name to 15 characters and ends it with a newline, so longer names
        // can match only through the two checks above.
        if (comm.open(QIODevice::ReadOnly) && matches(QString::fromLocal8Bit(comm.readAll()).trimmed()))
            return true;
    }
    return false;
}

int RunProgram(const QString &program, const QStringList &arguments, bool wait)
{
    if (!wait)
        return QProcess::startDetached(program, arguments) ? 0 : -1;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels); // its output goes where ours goes
    // A program that reads its input gets end of file at once instead of waiting for typing.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return -1;
    // No time limit: the calling thread is blocked until the program ends.
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit)
        return -1; // a crash is no success
    return process.exitCode();
}

QString ComputerName() { return QSysInfo::machineHostName(); }

QString LocalIPAddress()
{
    char host[256] = {};
    // One byte is held back because a truncated host name may arrive without its closing zero.
    if (gethostname(host, sizeof host - 1) != 0)
        return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Asking for one socket type avoids getting the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return {};
    QString last;
    for (addrinfo *a = found; a; a = a->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        const auto *in = reinterpret_cast<const sockaddr_in *>(a->ai_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            last = QString::fromLatin1(text);
    }
    freeaddrinfo(found);
    return last;
}

// "\A\B\" becomes "A/B".
QString RegistryKeyToSettingsGroup(const QString &keyPath)
{
    QString group = keyPath;
    group.replace(u'\\', u'/');
    while (group.startsWith(u'/'))
        group.remove(0, 1);
    while (group.endsWith(u'/'))
        group.chop(1);
    return group;
}

bool HKLMKeyExists(const QString &keyPath)
{
    QSettings settings;
    if (!settings.isWritable())
        return false;
    const QString group = RegistryKeyToSettingsGroup(keyPath);
    // An empty path means the root of the settings, which needs no lookup.
    if (group.isEmpty())
        return true;
    const qsizetype slash = group.lastIndexOf(u'/');
    // Looks for the last part among the groups of its parent: for "A/B/C" it enters "A/B" and
    // searches for "C". Without a slash, the whole name is sought at the root. A plain value of
    // that name does not count.
    if (slash >= 0)
        settings.beginGroup(group.left(slash));
    return settings.childGroups().contains(group.mid(slash + 1));
}
