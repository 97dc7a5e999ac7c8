/*
 * Turns the registry's rows into the login's company list and carries the user's choice back into
 * them. build() fills the list and appends rows for unregistered files, choose() moves the default
 * mark, target() works out where a row's database is, and confirm() stores the year, mark and
 * login. Changes go through the registry's append() and update() and stay in memory until the
 * caller saves the registry.
 */
#include "data/session/CompanyList.h"
#include "data/session/DatabaseLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace CompanyList {

static const QString kUnknownPrefix = QStringLiteral(" نام نامشخص :");

QString unknownLabel(const QString &fileBase)
{
    return kUnknownPrefix + QLatin1Char('<') + fileBase + QLatin1Char('>');
}

bool isUnknownLabel(const QString &label)
{
    return label.left(kUnknownPrefix.size()) == kUnknownPrefix;
}

// Data/<SNam>.gdb (an upper-case extension is accepted as well).
static QString localFile(const QString &dataDir, const QString &snam)
{
    const QString lower = QDir(dataDir).filePath(snam.trimmed() + QStringLiteral(".gdb"));
    const QString upper = QDir(dataDir).filePath(snam.trimmed() + QStringLiteral(".GDB"));
    // The upper-case name is used only when it alone exists. With neither file present the ".gdb"
    // name comes back, and build() reports that one as missing.
    return !QFileInfo::exists(lower) && QFileInfo::exists(upper) ? upper : lower;
}

Built build(DatabaseRegistry &reg, const QString &dataDir)
{
    Built b;
    for (const RegistryRow &r : reg.rows()) {
        if (r.SLabel.trimmed().isEmpty())
            continue;
        // A row with a Path is listed without testing whether its database can be reached; only
        // local files are checked.
        if (r.Path.isEmpty()) {
            if (r.SNam.trimmed().isEmpty())
                continue;
            const QString file = localFile(dataDir, r.SNam);
            if (!QFileInfo::exists(file)) {
                b.missingFiles << file;
                continue;
            }
        }
        b.labels << r.SLabel;
        // Any non-empty Defa counts as the mark here, and with two marked rows the later one wins.
        if (!r.Defa.isEmpty()) {
            b.defaultLabel = r.SLabel;
            b.defaultYear = r.Year;
            b.hasDefault = true;
        }
    }
    // Databases in Data/ with no row yet.
    QSet<QString> known;
    // Includes the rows skipped above, so a file whose row has a blank label is not registered a
    // second time. Names are compared in upper case: a row "acme" covers "ACME.gdb".
    for (const RegistryRow &r : reg.rows())
        known.insert(r.SNam.trimmed().toUpper());
    const QFileInfoList files = QDir(dataDir).entryInfoList({QStringLiteral("*.gdb"), QStringLiteral("*.GDB")},
                                                           QDir::Files, QDir::Name);
    for (const QFileInfo &fi : files) {
        // The short name keeps the file's own case so that Data/<SNam>.gdb
        // finds the file again; only "name.gdb" files can be reached that way.
        const QString base = fi.fileName().section(QLatin1Char('.'), 0, 0);
        // "acme.old.gdb" is passed over: its base is "acme" but its complete base name is
        // "acme.old", so Data/acme.gdb would not lead back to it.
        if (base.isEmpty() || known.contains(base.toUpper()) || fi.suffix().compare("gdb", Qt::CaseInsensitive) != 0
            || fi.completeBaseName() != base)
            continue;
        RegistryRow r;
        r.SNam = base;
        r.SLabel = unknownLabel(base.toUpper());
        reg.append(r);
        known.insert(base.toUpper());
        // Offered at once: a company just restored or copied into Data/ is
        // chosen in the same showing of the login.
        b.labels << r.SLabel;
    }
    return b;
}

int choose(DatabaseRegistry &reg, const QString &label, bool makeDefault, int *year)
{
    for (int i = 0; i < reg.rows().size(); ++i) {
        // Work on a copy: update() compares it with the stored row, so an edit made directly in
        // rows() would look like no change and not be recorded.
        RegistryRow r = reg.rows()[i];
        if (r.SLabel != label) {
            if (!r.Defa.isEmpty()) {
                r.Defa.clear();
                reg.update(i, r);
            }
            continue;
        }
        if (makeDefault && r.Defa != QLatin1String("*"))
            r.Defa = QStringLiteral("*");
        else if (!makeDefault && !r.Defa.isEmpty())
            r.Defa.clear();
        reg.update(i, r);
        if (year)
            *year = r.Year;
        return i;
    }
    // No row matched: *year keeps its value, and the default marks of the rows passed over have
    // already been cleared.
    return -1;
}

Target target(const RegistryRow &row, const QString &dataDir)
{
    Target t;
    if (!row.Path.isEmpty()) {
        t.connection = row.Path;
        const DatabaseLocation loc = DatabaseLocation::parse(row.Path);
        t.network = loc.viaServer && loc.otherMachine;
        t.badAddress = loc.viaServer && !loc.valid;
    } else if (!row.SNam.trimmed().isEmpty()) {
        t.connection = localFile(dataDir, row.SNam);
    }
    t.hint = row.SNam.startsWith(QLatin1String("N~T")) || row.Path.size() ? t.connection
                                                                        : localFile(dataDir, row.SNam);
    t.alias = row.SNam.trimmed();
    // Without a short name the alias is the connection text up to its first dot: "/data/acme.gdb"
    // gives "/data/acme", and text without a dot gives an empty alias.
    if (t.alias.isEmpty()) {
        const int dot = t.connection.indexOf(QLatin1Char('.'));
        t.alias = dot < 0 ? QString() : t.connection.left(dot);
    }
    return t;
}

QString freeLabel(const DatabaseRegistry &reg, const QString &companyName)
{
    // Labels are compared trimmed. With "Acme" and "Acme (2)" taken, the name " Acme " becomes
    // "Acme (3)".
    auto taken = [&](const QString &l) {
        for (const RegistryRow &r : reg.rows())
            if (r.SLabel.trimmed() == l)
                return true;
        return false;
    };
    const QString base = companyName.trimmed();
    QString candidate = base;
    for (int n = 2; taken(candidate); ++n)
        candidate = base + QStringLiteral(" (%1)").arg(n);
    return candidate;
}

void confirm(DatabaseRegistry &reg, const QString &label, bool makeDefault, int year, const QString &ntPath)
{
    for (int i = 0; i < reg.rows().size(); ++i) {
        RegistryRow r = reg.rows()[i];
        if (r.SLabel == label) {
            if (makeDefault) {
                // hasYear is tested as well, so a year of 0 is still stored in a row that had
                // none.
                if (r.Year != year || !r.hasYear) {
                    r.Year = year;
                    r.hasYear = true;
                }
                if (r.Defa != QLatin1String("*"))
                    r.Defa = QStringLiteral("*");
            }
            // The login is replaced even without makeDefault, and an empty ntPath clears it.
            if (r.NTPath != ntPath)
                r.NTPath = ntPath;
        } else if (!r.Defa.isEmpty()) {
            r.Defa.clear();
        }
        reg.update(i, r);
    }
}

} // namespace CompanyList
