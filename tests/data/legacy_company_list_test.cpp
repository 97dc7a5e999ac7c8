// The older program's Paradox company list, converted once into Databases.xml.
#include "data/session/DatabaseRegistry.h"
#include "data/session/LegacyCompanyList.h"
#include "tests/data/LegacyTableWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::LegacyRow;

namespace {

// A file that cannot be opened reads as empty bytes, the same as an empty file, so a comparison
// with empty content does not prove that the file exists; filesOf settles that.
QByteArray readFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sorted so that the comparison with a literal list does not hang on directory order. A stray
// visible file left in the directory fails such a comparison too.
QStringList filesOf(const QTemporaryDir &dir)
{
    QStringList names = QDir(dir.path()).entryList(QDir::Files);
    names.sort();
    return names;
}

// The values stand in the order SNam, SLabel, Year, Defa, Path, NTPath. Between them the rows
// cover a missing year, a path with a server name, leading blanks and empty fields.
const QVector<LegacyRow> kThreeCompanies{
    {"ALBORZ", QStringLiteral("شركت البرز"), 1385, "*", "", QStringLiteral("               admin")},
    {"N~T1", QStringLiteral("شعبه تهران ( شبكه )"), std::nullopt, "", "server:/srv/data/TEH.gdb", ""},
    {"DENA", QStringLiteral("دنا"), 1386, "", "", ""},
};

} // namespace

TEST(LegacyCompanyList, EveryRowIsCopiedFieldByFieldAndTheTableRenamed)
{
    QTemporaryDir dir;
    const QString table = dir.filePath("System.db");
    ASSERT_TRUE(testsupport::writeLegacyCompanyList(table, kThreeCompanies));
    const QString registryFile = dir.filePath("Databases.xml");

    const LegacyCompanyList::Outcome out = LegacyCompanyList::convertIfPending(registryFile);
    EXPECT_EQ(out.kind, LegacyCompanyList::Outcome::Converted);
    EXPECT_EQ(out.copied, 3);
    EXPECT_EQ(out.skipped, 0);
    EXPECT_TRUE(out.message.isEmpty());
    EXPECT_EQ(filesOf(dir), QStringList({"Databases.xml", "OldSystem.Db"}));

    DatabaseRegistry reg;
    ASSERT_EQ(reg.load(registryFile), DatabaseRegistry::LoadStatus::Ok);
    ASSERT_EQ(reg.rows().size(), 3);
    const RegistryRow &a = reg.rows()[0];
    EXPECT_EQ(a.SNam, "ALBORZ");
    EXPECT_EQ(a.SLabel, QStringLiteral("شركت البرز"));
    EXPECT_TRUE(a.hasYear);
    EXPECT_EQ(a.Year, 1385);
    EXPECT_EQ(a.Defa, "*");
    EXPECT_TRUE(a.Path.isEmpty());
    // The fifteen leading blanks must survive both the conversion and the trip through the XML;
    // trimming in either would fail here.
    EXPECT_EQ(a.NTPath, QStringLiteral("               admin"));
    const RegistryRow &n = reg.rows()[1];
    EXPECT_EQ(n.SNam, "N~T1");
    EXPECT_EQ(n.SLabel, QStringLiteral("شعبه تهران ( شبكه )"));
    // A year missing from the table stays missing, told by hasYear and not by a year of 0.
    EXPECT_FALSE(n.hasYear);
    EXPECT_EQ(n.Path, "server:/srv/data/TEH.gdb");
    EXPECT_EQ(reg.rows()[2].SLabel, QStringLiteral("دنا"));
    EXPECT_EQ(reg.rows()[2].Year, 1386);

    // Once converted it is not read again.
    const QByteArray written = readFile(registryFile);
    // By now the registry exists and the table has its new name. The byte comparison below shows
    // that the registry was not rewritten either.
    EXPECT_EQ(LegacyCompanyList::convertIfPending(registryFile).kind, LegacyCompanyList::Outcome::NothingToDo);
    EXPECT_EQ(readFile(registryFile), written);
}

TEST(LegacyCompanyList, ARowThatDoesNotFitIsSkippedAndTheRestCopied)
{
    QTemporaryDir dir;
    QVector<LegacyRow> rows = kThreeCompanies;
    rows[1].defa = "**"; // wider than the registry's one-character field
    ASSERT_TRUE(testsupport::writeLegacyCompanyList(dir.filePath("System.db"), rows, 2));
    const LegacyCompanyList::Outcome out = LegacyCompanyList::convertIfPending(dir.filePath("Databases.xml"));
    EXPECT_EQ(out.kind, LegacyCompanyList::Outcome::Converted);
    EXPECT_EQ(out.copied, 2);
    EXPECT_EQ(out.skipped, 1);
    // A partial copy still counts as Converted, so the kind alone does not tell of the loss: the
    // message is filled here but empty when every row was copied.
    EXPECT_FALSE(out.message.isEmpty());
    DatabaseRegistry reg;
    reg.load(dir.filePath("Databases.xml"));
    ASSERT_EQ(reg.rows().size(), 2);
    EXPECT_EQ(reg.rows()[0].SNam, "ALBORZ");
    EXPECT_EQ(reg.rows()[1].SNam, "DENA");
    // The table is renamed even though a row was left out, so the skipped row remains only in the
    // renamed table.
    EXPECT_TRUE(QFile::exists(dir.filePath("OldSystem.Db")));
}

TEST(LegacyCompanyList, IgnoredWhenDatabasesXmlExists)
{
    QTemporaryDir dir;
    const QString table = dir.filePath("System.db");
    ASSERT_TRUE(testsupport::writeLegacyCompanyList(table, kThreeCompanies));
    const QString registryFile = dir.filePath("Databases.xml");
    RegistryRow mine;
    mine.SNam = "MINE";
    mine.SLabel = "MINE";
    QFile f(registryFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A valid registry with one row of its own, so that a merge or an overwrite by the three old
    // rows would change its bytes.
    f.write(DatabaseRegistry::toXml({mine}));
    f.close();
    const QByteArray before = readFile(registryFile), tableBefore = readFile(table);

    EXPECT_EQ(LegacyCompanyList::convertIfPending(registryFile).kind, LegacyCompanyList::Outcome::NothingToDo);
    EXPECT_EQ(readFile(registryFile), before);
    EXPECT_EQ(readFile(table), tableBefore);
    // The table keeps its name as well: an existing registry stops the conversion before the
    // rename.
    EXPECT_EQ(filesOf(dir), QStringList({"Databases.xml", "System.db"}));
}

TEST(LegacyCompanyList, ADamagedTableIsToldAndChangesNothing)
{
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    QByteArray truncated;
    {
        QTemporaryDir scratch;
        ASSERT_TRUE(testsupport::writeLegacyCompanyList(scratch.filePath("t.db"), kThreeCompanies));
        // The first 40 bytes of a genuine table: it starts as a real one does and then breaks off.
        // The bytes outlive the scratch directory, which goes at the end of this block.
        truncated = readFile(scratch.filePath("t.db")).left(40);
    }
    // The text case is 35 bytes repeated 20 times, 700 in all, so unlike the other two it is not
    // refused merely for being short.
    const Case cases[] = {
        {"not a table", QByteArray("this is not a Paradox table at all\n").repeated(20)},
        {"empty", QByteArray()},
        {"cut short", truncated},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString table = dir.filePath("System.db");
        {
            // The inner block closes the file, which puts the bytes on disk before the conversion
            // reads them.
            QFile f(table);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        const LegacyCompanyList::Outcome out = LegacyCompanyList::convertIfPending(dir.filePath("Databases.xml"));
        EXPECT_EQ(out.kind, LegacyCompanyList::Outcome::Unreadable);
        EXPECT_TRUE(out.message.contains("System.db"));
        // No registry is written and the table is not renamed, so a failed conversion leaves the
        // directory as it found it.
        EXPECT_EQ(filesOf(dir), QStringList({"System.db"}));
        EXPECT_EQ(readFile(table), c.bytes);
    }
}
