/*
 * Checks that print layouts survive being stored, both as numbered slots in a company database and
 * as sections of ini files, and that unusable or missing values are replaced by defaults. The
 * first two tests work on settings and slot names in memory. The store tests write the layout from
 * persianLayout and read it back, comparing either its full list of lines or chosen keys. Order
 * matters in the slot test: the export is taken before the slots are changed, so the import has
 * something to undo.
 */
#include "PrintFixtures.h"
#include "tests/common/CompanyFixture.h"
#include "printing/PrintSettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

PrintLayoutSettings persianLayout()
{
    PrintLayoutSettings s = PrintLayoutSettings::defaults(PrintLayoutSettings::Mode::Database);
    s.setValue(u"E_Onvan"_s, u"دفتر روزنامه"_s);
    s.setValue(u"E_ZirNevis"_s, u"پانوشت: مبالغ به ريال"_s);
    s.setValue(u"LeftMargin"_s, u"12"_s);
    s.setFlag(u"PageSum"_s, true);
    // A column's line is kept under its caption. The tests compare the whole text, so padding
    // zeros and empty fields must come back as written.
    s.setColumnLines({{u"شرح سند"_s, u"Y,00030,1,,,N,N,N,-1,شرح,,N"_s}, {u"بدهكار"_s, u"N,00015,0,,,Y,N,N,2,,,N"_s}});
    return s;
}

} // namespace

TEST(PrintLayoutSettingsTest, DefaultsOfTheTwoModesAndUnusableValues)
{
    const auto db = PrintLayoutSettings::fromLines({}, PrintLayoutSettings::Mode::Database);
    const auto file = PrintLayoutSettings::fromValues({}, PrintLayoutSettings::Mode::File);
    EXPECT_EQ(db.value(u"PicTop"_s), u"50"_s);
    EXPECT_EQ(file.value(u"PicTop"_s), u"10"_s);
    EXPECT_FALSE(db.flag(u"PrintDate"_s));
    EXPECT_TRUE(file.flag(u"PrintDate"_s));
    const auto stored = PrintLayoutSettings::fromLines(
        {u"Column_Fields=0"_s, u"FontSize=abc"_s, u"PicArz=5000"_s, u"E_Sign1="_s, u"FontName="_s,
         u"ChapSafhe=x"_s, u"TopMargin=7"_s, u"TopMargin=9"_s},
        PrintLayoutSettings::Mode::Database);
    // Values are repaired key by key: 0 is raised to 1, 5000 is cut to 999, and the text abc gives
    // 10. An empty signature or font name counts as unset and takes its default.
    EXPECT_EQ(stored.value(u"Column_Fields"_s), u"1"_s);
    EXPECT_EQ(stored.value(u"FontSize"_s), u"10"_s);
    EXPECT_EQ(stored.value(u"PicArz"_s), u"999"_s);
    EXPECT_EQ(stored.value(u"E_Sign1"_s), u"تنظيم كننده"_s);
    EXPECT_EQ(stored.value(u"FontName"_s), u"Microsoft Sans Serif"_s);
    EXPECT_TRUE(stored.flag(u"ChapSafhe"_s));
    EXPECT_EQ(stored.value(u"TopMargin"_s), u"7"_s) << "the first line of a key wins";
}

TEST(PrintLayoutSettingsTest, SlotNames)
{
    // The title is trimmed before it is joined with a dot. A title of blanks leaves no dot, and
    // slot 0 keeps its fixed name whatever title is passed.
    EXPECT_EQ(printsettings::slotNameFor(3, u" ترازنامه "_s), u"فرم 3.ترازنامه"_s);
    EXPECT_EQ(printsettings::slotNameFor(3, u"  "_s), u"فرم 3"_s);
    EXPECT_EQ(printsettings::slotNameFor(0, u"ترازنامه"_s), u"فرم اصلي"_s);
}

TEST(PrintSettingsStoreTest, SlotsRoundTripWithPersianTextExportImportAndDelete)
{
    testsupport::TempCompany company;
    auto dm = company.makeDataModule();
    fb::Attachment &db = dm->DB;
    const PrintLayoutSettings s = persianLayout();
    printsettings::save(db, u"Daftar_معين"_s, 0, s);
    EXPECT_EQ(printsettings::save(db, u"Daftar_معين"_s, 2, s), u"فرم 2.دفتر روزنامه"_s);

    const PrintLayoutSettings back = printsettings::load(db, u"Daftar_معين"_s, 2);
    EXPECT_EQ(back.toLines(), s.toLines());
    EXPECT_EQ(back.storedColumns().value(u"شرح سند"_s), u"Y,00030,1,,,N,N,N,-1,شرح,,N"_s);
    // Slots 0 to 5 are listed even when nothing is stored in them. Slot 0 shows no title although
    // a titled layout was saved there.
    EXPECT_EQ(printsettings::slotNames(db, u"Daftar_معين"_s),
              (QStringList{u"فرم اصلي"_s, u"فرم 1 (خالي)"_s, u"فرم 2.دفتر روزنامه"_s, u"فرم 3 (خالي)"_s,
                           u"فرم 4 (خالي)"_s, u"فرم 5 (خالي)"_s}));

    QTemporaryDir dir;
    const QString file = dir.filePath(u"all.ini"_s);
    QString message;
    ASSERT_TRUE(printsettings::exportAll(db, file, &message));
    // Slot 4 was never saved, so deleting it reports false.
    EXPECT_FALSE(printsettings::deleteSlot(db, u"Daftar_معين"_s, 4));
    EXPECT_TRUE(printsettings::deleteSlot(db, u"Daftar_معين"_s, 2));
    printsettings::save(db, u"XSearch"_s, 0, PrintLayoutSettings::defaults(PrintLayoutSettings::Mode::Database));
    ASSERT_TRUE(printsettings::importAll(db, file, &message)) << message.toStdString();
    EXPECT_EQ(printsettings::load(db, u"Daftar_معين"_s, 0).toLines(), s.toLines());
    EXPECT_TRUE(printsettings::storedSlots(db, u"XSearch"_s).isEmpty()) << "the import replaces every row";

    // A damaged file changes nothing.
    QFile bad(dir.filePath(u"bad.ini"_s));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("[XSearch]\r\nTag = x\r\nFontSize=12\r\n");
    bad.close();
    // The file has no section for Daftar_معين, so an import that cleared the rows before checking
    // the file would lose the layout reloaded below.
    EXPECT_FALSE(printsettings::importAll(db, bad.fileName(), &message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(printsettings::load(db, u"Daftar_معين"_s, 0).toLines(), s.toLines());
}

TEST(PrintSettingsStoreTest, FileModeAndShippedDefaults)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(u"RptSettings.ini"_s);
    PrintLayoutSettings s = persianLayout();
    // FontSize_PageHeader begins with the name of another key, FontSize, which must keep its own
    // 10.
    s.setValue(u"FontSize_PageHeader"_s, u"14"_s);
    QString message;
    ASSERT_TRUE(printsettings::saveToFile(ini, u"List_معين"_s, s, &message));
    const PrintLayoutSettings back = printsettings::loadFromFile(ini, u"List_معين"_s);
    EXPECT_EQ(back.value(u"FontSize_PageHeader"_s), u"14"_s);
    EXPECT_EQ(back.value(u"FontSize"_s), u"10"_s);
    EXPECT_EQ(back.value(u"E_ZirNevis"_s), u"پانوشت: مبالغ به ريال"_s);
    EXPECT_EQ(back.storedColumns().value(u"بدهكار"_s), u"N,00015,0,,,Y,N,N,2,,,N"_s);

    QFile seed(dir.filePath(u"ReportSettings.Ini"_s));
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    // The line Tag0 has no equals sign, and the keys after it must still be read.
    seed.write(QStringLiteral("[XSearch]\r\nTag0\r\nLeftMargin=20\r\nE_Onvan=نتيجه\r\n").toUtf8());
    seed.close();
    const PrintLayoutSettings shipped = printsettings::shippedDefaults(seed.fileName(), u"XSearch"_s);
    EXPECT_EQ(shipped.value(u"LeftMargin"_s), u"20"_s);
    EXPECT_EQ(shipped.value(u"E_Onvan"_s), u"نتيجه"_s);
    EXPECT_TRUE(shipped.flag(u"PrintDate"_s)) << "file-mode defaults for the rest";
    // A file that does not exist gives the plain file-mode defaults.
    EXPECT_EQ(printsettings::shippedDefaults(dir.filePath(u"none.ini"_s), u"XSearch"_s).toLines(),
              PrintLayoutSettings::defaults(PrintLayoutSettings::Mode::File).toLines());
}
