#include "vouchers/VoucherRowFile.h"
#include "tests/common/TestSupport.h"
#include "shell/AppPaths.h"
#include "tests/shell/ShellFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

VoucherFileRow persianRow()
{
    VoucherFileRow r;
    r.kcod = 101;
    r.mcod = 3;
    r.tcod = 1020304;
    r.bcod = 987654321012LL;
    // Arabic and Persian yeh and kaf must come back as typed.
    r.shrh = u"بابت كالاي يك مشتري / بابت کالای یک مشتری «ویژه» & <1>\"'"_s;
    r.bedh = Money::fromCents(999'999'999'999'999'999);
    r.vale = 12.345678901234567;
    r.pcod = u"ك-ی۱۲"_s;
    r.pdat = 14030215;
    r.typz = 2;
    r.bedz = Money::fromCents(1);
    return r;
}

VoucherFileRow creditRow()
{
    VoucherFileRow r;
    r.kcod = 5;
    r.mcod = 1;
    r.best = Money::fromCents(50000);
    r.besz = Money::fromCents(-12345);
    return r;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using VoucherRowFileTest = WorkDirFixture;

} // namespace

TEST_F(VoucherRowFileTest, NamesAndFolders)
{
    EXPECT_EQ(VoucherRowFile::fileName(1024), u"SanadArticlesSave_1024.CDS"_s);
    EXPECT_EQ(VoucherRowFile::recoveryPath(77), AppPaths::saveTmpDir() + u"SanadArticlesSave_77.CDS"_s);
    EXPECT_EQ(VoucherRowFile::saveDir(), AppPaths::workDir() + u"Save/"_s);
}

TEST_F(VoucherRowFileTest, ASavedRowFileIsTheUsersAlone)
{
    const QString path = VoucherRowFile::saveDir() + VoucherRowFile::fileName(5);
    ASSERT_TRUE(VoucherRowFile::write(path, 5, {}));
    EXPECT_EQ(testsupport::fileMode(path), 0600);
    EXPECT_EQ(testsupport::fileMode(VoucherRowFile::saveDir()), 0700);
}

TEST_F(VoucherRowFileTest, RoundTripKeepsTextAndAmountsExactly)
{
    const QList<VoucherFileRow> rows{persianRow(), creditRow(), VoucherFileRow{}};
    const QString path = VoucherRowFile::saveDir() + VoucherRowFile::fileName(1024);
    QString error;
    ASSERT_TRUE(VoucherRowFile::write(path, 1024, rows, &error)) << error.toStdString();

    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.contains("xmlns:rs=\"urn:schemas-microsoft-com:rowset\""));
    EXPECT_TRUE(bytes.contains("<s:AttributeType name=\"SHRH\""));
    // UTF-8 on disk, Persian text not escaped into character references.
    EXPECT_TRUE(bytes.contains(u"كالاي يك"_s.toUtf8()));
    EXPECT_TRUE(bytes.contains(u"کالای یک"_s.toUtf8()));

    const VoucherRowFileRead back = VoucherRowFile::read(path, 1024);
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    EXPECT_EQ(back.voucherCode, 1024);
    ASSERT_EQ(back.rows.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(back.rows[i], rows[i]) << "row " << i;
    // Same file as the reuse command reads it (no voucher expected).
    EXPECT_TRUE(VoucherRowFile::read(path).ok);
}

TEST_F(VoucherRowFileTest, EmptyVoucherRoundTrips)
{
    const VoucherRowFileRead back = VoucherRowFile::fromXml(VoucherRowFile::toXml(5, {}), u"f.CDS"_s, 5);
    ASSERT_TRUE(back.ok);
    EXPECT_TRUE(back.rows.isEmpty());
}

TEST_F(VoucherRowFileTest, ColumnsAreReadByNameWhateverTheCase)
{
    const QByteArray xml = R"(<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'
 xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>
<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>
<s:AttributeType name='kcod'/><s:AttributeType name='mcod'/><s:AttributeType name='Radf'/>
<s:AttributeType name='bedh'/><s:AttributeType name='best'/><s:AttributeType name='vale'/><s:AttributeType name='PDat'/>
</s:ElementType></s:Schema>
<rs:data><z:row kcod='7' MCOD='2' Radf='9' bedh='0' best='500' vale='0.4' PDat='14030101'/></rs:data></xml>)";
    const VoucherRowFileRead back = VoucherRowFile::fromXml(xml, u"x.CDS"_s);
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    ASSERT_EQ(back.rows.size(), 1);
    EXPECT_EQ(back.rows[0].kcod, 7);
    EXPECT_EQ(back.rows[0].mcod, 2);
    EXPECT_EQ(back.rows[0].best, Money::fromCents(50000));
    EXPECT_TRUE(back.rows[0].bedh.isZero());
    EXPECT_EQ(back.rows[0].vale, 0.4);
    EXPECT_EQ(back.rows[0].pdat, 14030101);
    EXPECT_EQ(back.voucherCode, 0);
}

TEST_F(VoucherRowFileTest, BadFilesAreRefusedWithoutRows)
{
    const QByteArray good = VoucherRowFile::toXml(1024, {persianRow(), creditRow()});
    QByteArray badAmount = good;
    badAmount.replace("BEST=\"500\"", "BEST=\"5x0\"");
    ASSERT_NE(badAmount, good);
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"truncated", good.left(good.size() - 20)},
        {"cut in the data part", good.left(good.indexOf("<z:row") + 30)},
        {"not xml", QByteArray("kcod,mcod\n1,2\n")},
        {"other xml", QByteArray("<?xml version='1.0'?><html><body/></html>")},
        {"no schema", QByteArray("<xml><rs:data xmlns:rs='urn:schemas-microsoft-com:rowset'/></xml>")},
        {"bad amount", badAmount},
    };
    for (const auto &c : cases) {
        const VoucherRowFileRead r = VoucherRowFile::fromXml(c.bytes, u"a.CDS"_s, 1024);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_TRUE(r.rows.isEmpty()) << c.what;
        EXPECT_EQ(r.error, VoucherRowFile::loadErrorText(u"a.CDS"_s)) << c.what;
    }
    EXPECT_EQ(VoucherRowFile::loadErrorText(u"a.CDS"_s), u" امکان بازيابي رديفهاي سند از فايل a.CDS وجود ندارد "_s);

    const VoucherRowFileRead missing = VoucherRowFile::read(work.path() + u"/none.CDS"_s);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, VoucherRowFile::loadErrorText(u"none.CDS"_s));
}

TEST_F(VoucherRowFileTest, RecoveryFileOfAnotherVoucherIsRefused)
{
    const VoucherRowFileRead r = VoucherRowFile::fromXml(VoucherRowFile::toXml(78, {creditRow()}), u"b.CDS"_s, 77);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.rows.isEmpty());
    EXPECT_TRUE(r.error.contains(u"سند ديگري"_s));
}

TEST_F(VoucherRowFileTest, RecoveryFileIsFoundOnlyForItsVoucherAndDeleted)
{
    EXPECT_TRUE(VoucherRowFile::existingRecoveryFile(77).isEmpty());
    EXPECT_TRUE(VoucherRowFile::deleteRecoveryFile(77)); // nothing to delete
    ASSERT_TRUE(VoucherRowFile::write(VoucherRowFile::recoveryPath(77), 77, {creditRow()}));
    EXPECT_EQ(VoucherRowFile::existingRecoveryFile(77), VoucherRowFile::recoveryPath(77));
    EXPECT_TRUE(VoucherRowFile::existingRecoveryFile(78).isEmpty());
    EXPECT_TRUE(VoucherRowFile::deleteRecoveryFile(77));
    EXPECT_TRUE(VoucherRowFile::existingRecoveryFile(77).isEmpty());
}

TEST_F(VoucherRowFileTest, FailedWriteSaysSo)
{
    // A folder where the file should go: the write fails and says so.
    ASSERT_TRUE(AppPaths::ensureDir(VoucherRowFile::recoveryPath(9)));
    QString error;
    EXPECT_FALSE(VoucherRowFile::write(VoucherRowFile::recoveryPath(9), 9, {persianRow()}, &error));
    EXPECT_TRUE(error.contains(u"SanadArticlesSave_9.CDS"_s));
}
