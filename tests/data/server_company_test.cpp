// The list entry of a company a server serves, and the connection strings a
// workstation may add (the connection itself is tested over the tests' server).
#include "data/session/DatabaseRegistry.h"
#include "data/session/ServerCompany.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A string is accepted when a server name, with or without a port, is followed by a colon and an
// absolute path. Blanks around it are cut.
TEST(ServerCompany, ConnectionStringsAndTheirEntries)
{
    const struct {
        const char *text;
        bool accepted;
        // Expected short name: N~T and the file name in capitals without its last extension, so
        // acme.copy.gdb keeps the inner dot and gives ACME.COPY.
        const char *snam;
    } cases[] = {
        {"server-name:/srv/pelmaraan/Data/ACME.gdb", true, "N~TACME"},
        {"  10.0.0.5/3051:/srv/pelmaraan/Data/acme.copy.gdb ", true, "N~TACME.COPY"},
        {"localhost:/srv/Data/Shop.GDB", true, "N~TSHOP"},
        {"/srv/pelmaraan/Data/ACME.gdb", false, ""},  // a file of this machine, no server
        {"ACME.gdb", false, ""},
        {"server-name:", false, ""},
        {"server-name:ACME.gdb", false, ""},            // an alias or a relative path
        {"", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(ServerCompany::connectionRefusal(text).isEmpty(), c.accepted);
        // A refused string has no entry worth checking; entry() is called just for strings that
        // connectionRefusal let through.
        if (!c.accepted)
            continue;
        const RegistryRow row = ServerCompany::entry(text, QStringLiteral("  شرکت  "));
        EXPECT_EQ(row.SNam, QString::fromUtf8(c.snam));
        EXPECT_EQ(row.SLabel, QStringLiteral("شرکت"));
        EXPECT_EQ(row.Path, text.trimmed());
        EXPECT_TRUE(row.Defa.isEmpty());
    }
    EXPECT_EQ(ServerCompany::defaultLabel(QStringLiteral(" ACME ")), QStringLiteral("ACME ( شبكه )"));
}

// add() returns an empty string on success and the reason for the refusal otherwise. The list file
// does not exist at first, so the first call has to create it.
TEST(ServerCompany, AddRefusesAPathOrALabelAlreadyListed)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Databases.xml");
    const QString path = QStringLiteral("srv:/d/A.gdb");
    EXPECT_EQ(ServerCompany::add(file, ServerCompany::entry(path, QStringLiteral("الف"))), QString());
    EXPECT_FALSE(ServerCompany::add(file, ServerCompany::entry(path, QStringLiteral("دیگر"))).isEmpty());
    // A new path under a label already in use is refused. The same path is accepted further down
    // under a free label, so a refused try must leave nothing in the file.
    EXPECT_FALSE(ServerCompany::add(file, ServerCompany::entry(QStringLiteral("srv:/d/B.gdb"), QStringLiteral("الف"))).isEmpty());
    EXPECT_FALSE(ServerCompany::add(file, ServerCompany::entry(QStringLiteral("srv:/d/C.gdb"), QStringLiteral(" "))).isEmpty());
    EXPECT_EQ(ServerCompany::add(file, ServerCompany::entry(QStringLiteral("srv:/d/B.gdb"), QStringLiteral("ب"))), QString());
    DatabaseRegistry list;
    ASSERT_EQ(list.load(file), DatabaseRegistry::LoadStatus::Ok);
    // Five calls, three of them refused, leave two rows. knownConnections gives their paths in the
    // order they were added.
    ASSERT_EQ(list.rows().size(), 2);
    EXPECT_EQ(ServerCompany::knownConnections(list), (QStringList{path, QStringLiteral("srv:/d/B.gdb")}));
}
