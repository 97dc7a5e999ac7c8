/*
 * Exercises the XML list of company databases and the parser for database connection strings.
 * Registry rows are turned into XML and back in memory, then loaded, changed and saved through
 * real files in temporary directories. A load fixes the path that a later save writes to, and its
 * status decides whether the old file is set aside first. Saving also merges with what the file
 * holds by then, which the test with two writers depends on. The location test at the end needs no
 * files.
 */
#include "data/session/DatabaseLocation.h"
#include "data/session/DatabaseRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fills in a year as well, so a test that wants a row without one must clear both hasYear and
// Year. Defa and NTPath keep their defaults.
RegistryRow row(const QString &snam, const QString &label, const QString &path = QString())
{
    RegistryRow r;
    r.SNam = snam;
    r.SLabel = label;
    r.Path = path;
    r.Year = 1403;
    r.hasYear = true;
    return r;
}

// Replaces the whole content, since WriteOnly truncates. The file is closed when f goes out of
// scope, so the bytes are there before the caller loads it. A failed ASSERT leaves this helper but
// not the calling test.
void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Registry, RoundTripKeepsEveryField)
{
    // The second label holds quotes, an ampersand and angle brackets, which the writer must escape
    // inside its single-quoted attributes.
    QVector<RegistryRow> rows{row("ALBORZ", QStringLiteral("شركت البرز"), QString()),
                              row("N~T1", QStringLiteral("شعبه 'یک' & <دو>"), "server/3051:/srv/db/a.gdb")};
    rows[0].Defa = "*";
    // Leading blanks are part of the value and must not be trimmed on the way through the file.
    rows[1].NTPath = QStringLiteral("              ali") + "keyring:0123456789abcdef";
    rows[1].hasYear = false;
    rows[1].Year = 0;
    const QByteArray xml = DatabaseRegistry::toXml(rows);
    EXPECT_TRUE(xml.contains("xmlns:rs='urn:schemas-microsoft-com:rowset'"));
    // Compared as text, so even a change of quotes or attribute order that is still good XML fails
    // here.
    EXPECT_TRUE(xml.contains("<s:AttributeType name='SNam' rs:number='1'"));
    EXPECT_TRUE(xml.contains("dt:type='i2' dt:maxLength='2' rs:precision='5'"));
    QVector<RegistryRow> back;
    ASSERT_TRUE(DatabaseRegistry::fromXml(xml, &back));
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0], rows[0]);
    EXPECT_EQ(back[1], rows[1]);
}

TEST(Registry, ReadsTheOlderProgramsFile)
{
    // As the older program wrote it (no Year, double-quoted attributes accepted too).
    const QByteArray text =
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'"
        " xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>\n"
        "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly' rs:updatable='true'>"
        "<s:AttributeType name='SNam' rs:number='1'><s:datatype dt:type='string' dt:maxLength='30'/></s:AttributeType>"
        "<s:extends type='rs:rowbase'/></s:ElementType></s:Schema>\n"
        "<rs:data><z:row SNam='DEMO' SLabel=\"\xd8\xaf\xd9\x85\xd9\x88\" Year='1399' Defa='*'/></rs:data></xml>";
    // The label bytes are UTF-8, which XML assumes when no encoding is declared.
    QVector<RegistryRow> rows;
    ASSERT_TRUE(DatabaseRegistry::fromXml(text, &rows));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].SNam, "DEMO");
    EXPECT_EQ(rows[0].SLabel, QStringLiteral("دمو"));
    EXPECT_EQ(rows[0].Year, 1399);
    EXPECT_EQ(rows[0].Defa, "*");
}

TEST(Registry, AFileOfRowsOnlyIsReadAndSavedWhole)
{
    // A workstation's list written by hand: the row lines without the schema.
    const struct {
        const char *what;
        QByteArray text;
        int rows;
    } cases[] = {
        {"one row", "<z:row SNam='N~TACME' SLabel='ACME ( \xd8\xb4\xd8\xa8\xd9\x83\xd9\x87 )' "
                    "Path='server-name:/srv/pelmaraan/Data/ACME.gdb'/>\n", 1},
        {"two rows, blank lines", "\n  <z:row SNam='N~TA' SLabel='A' Path='h:/a.gdb'/>\n\n<z:row SNam='N~TB' SLabel='B' "
                                  "Path='h/3051:/b.gdb' Year='1403'/>\n", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, so the check for a damaged copy cannot see one left by
        // another case.
        QTemporaryDir dir;
        const QString file = dir.filePath("Databases.xml");
        writeFile(file, c.text);
        DatabaseRegistry reg;
        // A strict XML parser would refuse these texts: the z prefix is not declared, and the
        // second case has two root elements. The load has to accept them all the same.
        ASSERT_EQ(reg.load(file), DatabaseRegistry::LoadStatus::Ok) << reg.loadMessage().toStdString();
        ASSERT_EQ(reg.rows().size(), c.rows);
        EXPECT_TRUE(reg.rows()[0].SNam.startsWith("N~T"));
        EXPECT_TRUE(reg.rows()[0].Path.contains(":/"));
        // The next save writes the whole layout, the rows kept.
        ASSERT_TRUE(reg.save());
        const QByteArray saved = readFile(file);
        EXPECT_TRUE(saved.startsWith("<xml xmlns:s="));
        EXPECT_TRUE(saved.contains("<s:Schema id='RowsetSchema'>"));
        DatabaseRegistry again;
        ASSERT_EQ(again.load(file), DatabaseRegistry::LoadStatus::Ok);
        EXPECT_EQ(again.rows().size(), c.rows);
        EXPECT_FALSE(QFile::exists(dir.filePath("Databases.xml.damaged")));
    }
    // A row broken by hand is still a damaged file.
    QVector<RegistryRow> rows;
    // The quote of SLabel is never closed, so leniency about the missing schema must not extend to
    // broken rows.
    EXPECT_FALSE(DatabaseRegistry::fromXml("<z:row SNam='A' SLabel='x", &rows));
}

TEST(Registry, MissingEmptyAndDamagedFiles)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Databases.xml");
    DatabaseRegistry reg;
    // One registry object goes through the states in turn, so each load must replace the status
    // and message of the one before.
    EXPECT_EQ(reg.load(file), DatabaseRegistry::LoadStatus::Missing);
    EXPECT_TRUE(reg.loadMessage().contains("Databases.xml"));

    writeFile(file, "");
    EXPECT_EQ(reg.load(file), DatabaseRegistry::LoadStatus::Empty);
    EXPECT_FALSE(reg.loadMessage().isEmpty());

    const QByteArray junk = "this is not xml <<<";
    writeFile(file, junk);
    EXPECT_EQ(reg.load(file), DatabaseRegistry::LoadStatus::Damaged);
    // The message already names the copy, but it is made by the save; until then the file stays as
    // it was.
    EXPECT_TRUE(reg.loadMessage().contains("Databases.xml.damaged"));
    EXPECT_TRUE(reg.rows().isEmpty());
    // Nothing is written by reading.
    EXPECT_EQ(readFile(file), junk);
    // Saving keeps the unreadable file beside the new one.
    reg.append(row("NEW", "new"));
    ASSERT_TRUE(reg.save());
    EXPECT_EQ(readFile(dir.filePath("Databases.xml.damaged")), junk);
    DatabaseRegistry again;
    ASSERT_EQ(again.load(file), DatabaseRegistry::LoadStatus::Ok);
    EXPECT_EQ(again.rows().size(), 1);

    // Another XML document is not a registry either.
    writeFile(file, "<?xml version='1.0'?><html><body/></html>");
    EXPECT_EQ(reg.load(file), DatabaseRegistry::LoadStatus::Damaged);
    // The save above took the plain .damaged name for the junk, so the next copy gets -2 and the
    // first is not overwritten.
    EXPECT_TRUE(reg.loadMessage().contains("Databases.xml.damaged-2"));
}

TEST(Registry, SaveNeverDropsRowsItDidNotRemove)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Databases.xml");
    DatabaseRegistry first;
    // Needed although the file does not exist yet: save takes no path and uses the one given here.
    first.load(file);
    first.append(row("A", "a"));
    first.append(row("B", "b"));
    ASSERT_TRUE(first.save());

    // A second writer holding an old list adds its own row.
    DatabaseRegistry second;
    second.load(file);
    first.append(row("C", "c"));
    ASSERT_TRUE(first.save());
    second.append(row("D", "d"));
    ASSERT_TRUE(second.save());

    DatabaseRegistry check;
    check.load(file);
    QStringList names;
    for (const auto &r : check.rows())
        names << r.SNam;
    // The second writer loaded A and B, then added D. Its save finds C in the file, a row it never
    // held, and puts it after its own: A, B, D, C.
    EXPECT_EQ(names, QStringList({"A", "B", "D", "C"}));

    // A removal on purpose does reach the file; a relabel does not duplicate the row.
    check.remove(0);
    // With A removed, B has moved up to index 0. The row is edited as a copy, and update puts it
    // back.
    RegistryRow b = check.rows()[0];
    b.SLabel = "renamed";
    check.update(0, b);
    EXPECT_TRUE(check.changed());
    ASSERT_TRUE(check.save());
    DatabaseRegistry last;
    last.load(file);
    // B, D and C remain. A was still in the file at the save but is not merged back, because this
    // registry had loaded and removed it.
    ASSERT_EQ(last.rows().size(), 3);
    EXPECT_EQ(last.rows()[0].SLabel, "renamed");
    // no temporary files left behind
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"Databases.xml"}));
}

TEST(DatabaseLocation, ConnectionStrings)
{
    struct Case { const char *text; bool server; const char *host; int port; const char *path; bool other; bool valid; };
    const Case cases[] = {
        {"/srv/data/a.gdb", false, "", 0, "/srv/data/a.gdb", false, true},
        {"a.gdb", false, "", 0, "a.gdb", false, true},
        {"C:\\Data\\A.GDB", false, "", 0, "C:\\Data\\A.GDB", false, true},
        {"server:/srv/a.gdb", true, "server", 0, "/srv/a.gdb", true, true},
        {"server/3051:/srv/a.gdb", true, "server", 3051, "/srv/a.gdb", true, true},
        {"192.168.1.5:C:\\Data\\A.GDB", true, "192.168.1.5", 0, "C:\\Data\\A.GDB", true, true},
        {"localhost:/srv/a.gdb", true, "localhost", 0, "/srv/a.gdb", false, true},
        {"127.0.0.1/3050:/srv/a.gdb", true, "127.0.0.1", 3050, "/srv/a.gdb", false, true},
        {"server:", true, "server", 0, "", true, false},
        {"", false, "", 0, "", false, false},
    };
    for (const Case &c : cases) {
        const DatabaseLocation l = DatabaseLocation::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(l.viaServer, c.server) << c.text;
        // Qt treats a null and an empty QString as equal, so "" also fits a host that was never
        // set.
        EXPECT_EQ(l.host, QString::fromUtf8(c.host)) << c.text;
        EXPECT_EQ(l.port, c.port) << c.text;
        EXPECT_EQ(l.path, QString::fromUtf8(c.path)) << c.text;
        EXPECT_EQ(l.otherMachine, c.other) << c.text;
        EXPECT_EQ(l.valid, c.valid) << c.text;
    }
}
