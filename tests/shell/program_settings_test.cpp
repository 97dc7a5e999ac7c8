// The settings file, the program font, the exit backup and the background picture.
#include "shell/AppPaths.h"
#include "shell/BackgroundPicture.h"
#include "shell/ExitBackup.h"
#include "shell/JpegDecoder.h"
#include "mainwindow/MainWindow.h"
#include "shell/ProgramFont.h"
#include "shell/ProgramSettings.h"
#include "shell/ProgramValues.h"
#include "shell/RegistryValues.h"
#include "shell/UserValues.h"
#include "tests/shell/ShellFixtures.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSettings>
#include <QTabBar>
#include <cstdio>
#include <gtest/gtest.h>
#include <jpeglib.h>

using namespace Qt::StringLiterals;

namespace {

// Gives each test its own working folder and a ProgramSettings that remembers nothing from the
// test before. ProgramSettings keeps state for the whole process, so without the resets a value
// read in one test could answer for the file of the next.
class SettingsFile : public WorkDirFixture {
protected:
    void SetUp() override
    {
        // The base class goes first so that the reset happens with the new working folder in
        // place. TearDown runs in the opposite order.
        WorkDirFixture::SetUp();
        ProgramSettings::reset();
    }
    void TearDown() override
    {
        ProgramSettings::reset();
        WorkDirFixture::TearDown();
    }
    QString file() const { return AppPaths::settingsFile(); }
    void writeFile(const QByteArray &bytes) const
    {
        QFile f(file());
        // ASSERT_TRUE needs a function that returns void. When it fails it ends this helper, not
        // the test that called it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Takes a name instead of using file(), because the copy kept of a damaged file is read with
    // it too.
    QByteArray readFile(const QString &name) const
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// A JPEG made with libjpeg: left half red, right half blue.
QByteArray makeJpeg(int w, int h)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself and enlarges it as needed. It stays
    // the caller's to release, hence the free() below.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so the input format must be set before this call. The
    // quality must come after it, or the defaults would overwrite it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    // One row serves for the whole picture because its lines are all alike. With w = 40, x 0-19
    // get 255,0,0 and x 20-39 get 0,0,255.
    std::vector<unsigned char> row(size_t(w) * 3);
    for (int x = 0; x < w; ++x) {
        row[x * 3] = x < w / 2 ? 255 : 0;
        row[x * 3 + 1] = 0;
        row[x * 3 + 2] = x < w / 2 ? 0 : 255;
    }
    // jpeg_write_scanlines advances next_scanline, which ends the loop after h lines.
    // jpeg_finish_compress requires that all of them have been written.
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // buffer and size hold their final values only after jpeg_finish_compress. Destroying the
    // compressor does not free the buffer, so the bytes can still be copied here.
    QByteArray out(reinterpret_cast<const char *>(buffer), int(size));
    free(buffer);
    return out;
}

} // namespace

// ---- the settings file -----------------------------------------------------------

TEST_F(SettingsFile, SeededFromTheProgramsFileAndNeverOverwritten)
{
    QTemporaryDir program;
    const QString seed = program.path() + u"/ReportSettings.Ini"_s;
    {
        // The inner scope closes the file, so its bytes are on disk before seedFrom reads it.
        QFile f(seed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // There is no FontName or FontSize here, so the values found below must come from
        // ProgramFont::load. Report1 shows that another section outlives that write.
        f.write("[Root]\nDisplayToolBar=1\n[Report1]\nFont=Tahoma\n");
    }
    ProgramSettings::seedFrom(seed);
    ASSERT_TRUE(QFile::exists(file()));
    // Then the font defaults are written into the copy; its other sections stay.
    ProgramFont::load();
    QSettings s(file(), QSettings::IniFormat);
    EXPECT_EQ(s.value(u"Root/FontName"_s).toString(), ProgramFont::defaultName());
    EXPECT_EQ(s.value(u"Root/FontSize"_s).toInt(), ProgramFont::defaultSize());
    EXPECT_EQ(s.value(u"Report1/Font"_s).toString(), u"Tahoma"_s);
    // An existing file is never replaced by the seed.
    {
        QFile f(seed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The seed now names a different font. Had the second seedFrom copied it, the last check
        // would read "Other" instead of the default.
        f.write("[Root]\nFontName=Other\n");
    }
    ProgramSettings::seedFrom(seed);
    EXPECT_EQ(QSettings(file(), QSettings::IniFormat).value(u"Root/FontName"_s).toString(), ProgramFont::defaultName());
}

TEST_F(SettingsFile, LayoutLinesOfTheShippedSeedAreNoFault)
{
    MessageRecorder messages;
    QTemporaryDir program;
    const QString seed = program.path() + u"/ReportSettings.Ini"_s;
    {
        QFile f(seed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // "Tag0" is a line without an equals sign and Title holds raw bytes outside ASCII. Neither
        // may count as damage, so no message is expected after the load and the save.
        f.write("[PrintCoding]\nTag0\nTitle=\xd9\x83\xd8\xaf\nOrientation=Portrait\n");
    }
    ProgramSettings::seedFrom(seed);
    ProgramFont::load();
    ASSERT_TRUE(ProgramSettings::setMakeBackup(true));
    EXPECT_TRUE(messages.shown.empty());
    // Drops the remembered value, so that makeBackup has to find it in the file.
    ProgramSettings::reset();
    EXPECT_TRUE(ProgramSettings::makeBackup());
    EXPECT_EQ(QSettings(file(), QSettings::IniFormat).value(u"PrintCoding/Orientation"_s).toString(), u"Portrait"_s);
}

TEST_F(SettingsFile, ValuesSurviveARestart)
{
    MessageRecorder messages;
    ProgramFont::load();
    QFont f(u"Noto Sans"_s);
    f.setPointSize(13);
    ASSERT_TRUE(ProgramFont::choose(f));
    ASSERT_TRUE(ProgramSettings::setMakeBackup(true));
    // A new run reads them from the file.
    ProgramFontName.clear();
    // The font globals and the state inside ProgramSettings still hold the chosen values. They are
    // cleared so that the checks below can succeed only by reading the file.
    ProgramFontSize = 0;
    ProgramSettings::reset();
    ProgramFont::load();
    EXPECT_EQ(ProgramFontName, u"Noto Sans"_s);
    EXPECT_EQ(ProgramFontSize, 13);
    EXPECT_TRUE(ProgramSettings::makeBackup());
    EXPECT_EQ(ProgramSettings::displayToolBar(), 1); // missing: 1
    EXPECT_TRUE(messages.shown.empty());
    ProgramFont::load(); // leave the usual font for the other tests
}

TEST_F(SettingsFile, DamagedFileIsKeptAndItsReadableValuesStay)
{
    MessageRecorder messages;
    // The first header lacks its closing bracket and the last line is no key and value. Between
    // them stands a proper [Root] section, whose FontSize and MakeBackup must be recovered.
    const QByteArray damaged = "[Root\nFontName=Vazir\n[Root]\nFontSize=12\nMakeBackup=True\ngarbage line\n";
    writeFile(damaged);
    // The check does three things on damage: it keeps a byte-for-byte copy, shows one message
    // naming that copy, and leaves a settings file that QSettings reads without error.
    EXPECT_EQ(ProgramSettings::check(), ProgramSettings::Status::Damaged);
    const QString kept = ProgramSettings::keptCopy();
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_EQ(readFile(kept), damaged); // nothing lost
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, int(MsgErrorIn));
    EXPECT_TRUE(messages.shown[0].text.contains(QFileInfo(kept).fileName()));
    // The file is readable again and holds what could be read.
    QSettings s(file(), QSettings::IniFormat);
    EXPECT_EQ(s.status(), QSettings::NoError);
    EXPECT_EQ(s.value(u"Root/FontSize"_s).toInt(), 12);
    EXPECT_TRUE(ProgramSettings::makeBackup());
    // Once kept, the file is not reported again.
    EXPECT_EQ(ProgramSettings::check(true), ProgramSettings::Status::Ok);
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(SettingsFile, BinaryGarbageIsDamaged)
{
    MessageRecorder messages;
    // The length is given because the data begins with a zero byte, where a plain C string would
    // end. It counts four binary bytes, seven for the header line and three for "A=1"; the last
    // line break falls outside.
    writeFile(QByteArray("\x00\x01\xff\xfe[Root]\nA=1\n", 14));
    EXPECT_EQ(ProgramSettings::check(), ProgramSettings::Status::Damaged);
    EXPECT_EQ(readFile(ProgramSettings::keptCopy()).size(), 14);
}

TEST_F(SettingsFile, ASavedSettingsFileIsTheUsersAlone)
{
    MessageRecorder messages;
    writeFile("[Root]\nDisplayToolBar=1\n");
    // Starts from a file that group and others can read. The next check confirms 0644, so the 0600
    // found later is the work of writeRoot and not of the file's creation.
    ASSERT_TRUE(QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                  | QFileDevice::ReadOther));
    ASSERT_EQ(testsupport::fileMode(file()), 0644);
    EXPECT_TRUE(ProgramSettings::writeRoot(u"DisplayToolBar"_s, u"0"_s));
    EXPECT_EQ(testsupport::fileMode(file()), 0600);
    ProgramSettings::reset();
    EXPECT_EQ(ProgramSettings::readRoot(u"DisplayToolBar"_s).toString(), u"0"_s);
}

TEST_F(SettingsFile, MissingAndUnreadable)
{
    MessageRecorder messages;
    // Missing (first start): defaults, silently written.
    EXPECT_EQ(ProgramSettings::check(), ProgramSettings::Status::Missing);
    EXPECT_FALSE(ProgramSettings::makeBackup());
    // A missing file is a normal state: the write creates it and no message appears.
    EXPECT_TRUE(ProgramSettings::writeRoot(u"DisplayToolBar"_s, u"0"_s));
    EXPECT_TRUE(messages.shown.empty());
    // A file that cannot be read (here a folder in its place) is left alone:
    // defaults are used and nothing is written.
    QFile::remove(file());
    // The file written above had to be removed first, since mkpath cannot make a folder where a
    // file stands. Opening a folder as a file fails whatever rights the user has.
    ASSERT_TRUE(QDir().mkpath(file()));
    ProgramSettings::reset();
    EXPECT_EQ(ProgramSettings::check(), ProgramSettings::Status::Unreadable);
    EXPECT_EQ(messages.shown.size(), 1u);
    // The write reports failure and the setting keeps its default of false. The folder must still
    // be there afterwards, so an unreadable path is not replaced the way a damaged file is.
    EXPECT_FALSE(ProgramSettings::writeRoot(u"MakeBackup"_s, u"True"_s));
    EXPECT_FALSE(ProgramSettings::makeBackup());
    EXPECT_TRUE(QFileInfo(file()).isDir());
}

// ---- the exit backup ----------------------------------------------------------------

TEST(ExitBackupFolder, OfTheWorkingDate)
{
    // The working date is one number, year then month then day: 13910521 becomes 1391_05_21, with
    // the leading zeros kept. A bare drive letter stands for the home folder.
    EXPECT_EQ(ExitBackupFolder(u"D"_s, 13910521), QDir::homePath() + u"/Tavelsan_BackUp/1391_05_21/"_s);
    // The place already ends in a slash, which is not doubled.
    EXPECT_EQ(ExitBackupFolder(u"/srv/backup/"_s, 14030105), u"/srv/backup/Tavelsan_BackUp/1403_01_05/"_s);
    EXPECT_EQ(BackupPlaceFolder(u"c:"_s), QDir::homePath());
}

namespace {

struct BackupRun {
    QTemporaryDir place;
    ExitBackupEnv env;
    QList<int> asked;
    QList<bool> ended;
    QStringList backedUpTo;
    bool settingCancelled = false;
    int answer = MsgYes;
    bool backupSucceeds = true;

    BackupRun()
    {
        // The starting values allow a backup to go through, so a test changes just the one
        // condition it is about.
        env.connectionOpen = true;
        env.makeBackup = true;
        env.place = place.path();
        env.workingDate = 13910521;
        env.message = [this](const QString &, int kind) {
            asked << kind;
            // Only a question receives the prepared answer; other kinds of message are simply
            // acknowledged. The kind is recorded either way, so asked also shows when nothing was
            // said.
            return kind == MsgWarningAsk ? answer : int(MsgOk);
        };
        env.cancelSetting = [this] { settingCancelled = true; };
        // Records the folder before deciding the outcome, so a failed attempt is listed in
        // backedUpTo as well. On failure the reason goes back through why.
        env.backup = [this](const QString &folder, QString *why) {
            backedUpTo << folder;
            if (!backupSucceeds)
                *why = u"disk full"_s;
            return backupSucceeds;
        };
        env.startProgress = [](const QString &, int) {};
        env.endProgress = [this](bool ok) { ended << ok; };
    }
};

} // namespace

TEST(ExitBackup, BacksUpIntoTheDatedFolder)
{
    BackupRun r;
    EXPECT_EQ(RunExitBackup(r.env), ExitBackupResult::Done);
    const QString folder = r.place.path() + u"/Tavelsan_BackUp/1391_05_21/"_s;
    EXPECT_EQ(r.backedUpTo, QStringList{folder});
    // The backup callback here creates nothing, so the folder exists only because RunExitBackup
    // made it beforehand.
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(r.ended, QList<bool>{true});
    EXPECT_TRUE(r.asked.isEmpty());
}

TEST(ExitBackup, FailureIsReportedAsFailure)
{
    BackupRun r;
    r.backupSucceeds = false;
    EXPECT_EQ(RunExitBackup(r.env), ExitBackupResult::Failed);
    EXPECT_EQ(r.ended, QList<bool>{false}); // never "finished"
    EXPECT_EQ(r.asked, QList<int>{MsgErrorIn});

    // A routine that throws, and no routine at all, are failures too.
    BackupRun t;
    // The exception must be caught inside RunExitBackup and turned into Failed; here it would
    // otherwise end the test.
    t.env.backup = [](const QString &, QString *) -> bool { throw std::runtime_error("x"); };
    EXPECT_EQ(RunExitBackup(t.env), ExitBackupResult::Failed);
    BackupRun n;
    n.env.backup = nullptr;
    EXPECT_EQ(RunExitBackup(n.env), ExitBackupResult::Failed);
    // Even without a routine to call, the progress is ended, and with false.
    EXPECT_EQ(n.ended, QList<bool>{false});

    // A folder that cannot be made (a file in the way).
    BackupRun f;
    // A plain file takes the name of the folder to be made. The failure comes before the backup
    // step, so backedUpTo stays empty and one error message is shown.
    QFile block(f.place.path() + u"/Tavelsan_BackUp"_s);
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    EXPECT_EQ(RunExitBackup(f.env), ExitBackupResult::Failed);
    EXPECT_TRUE(f.backedUpTo.isEmpty());
    EXPECT_EQ(f.asked, QList<int>{MsgErrorIn});
}

TEST(ExitBackup, WhenNotToBackUp)
{
    BackupRun off;
    off.env.makeBackup = false;
    EXPECT_EQ(RunExitBackup(off.env), ExitBackupResult::Off);
    BackupRun closed;
    closed.env.connectionOpen = false;
    EXPECT_EQ(RunExitBackup(closed.env), ExitBackupResult::Off);
    // No place for the user: no backup and no message.
    BackupRun noPlace;
    noPlace.env.place.clear();
    // A missing place has its own result, distinct from Off, though both pass without a backup.
    EXPECT_EQ(RunExitBackup(noPlace.env), ExitBackupResult::NoPlace);
    EXPECT_TRUE(noPlace.asked.isEmpty());
    EXPECT_TRUE(noPlace.backedUpTo.isEmpty());
    // Over the network: only the question; No keeps the setting.
    BackupRun net;
    net.env.fromNetwork = true;
    // No is tried before Yes because settingCancelled is never set back; the other order would
    // leave nothing to check for No.
    net.answer = MsgNo;
    EXPECT_EQ(RunExitBackup(net.env), ExitBackupResult::SettingKept);
    EXPECT_FALSE(net.settingCancelled);
    net.answer = MsgYes;
    EXPECT_EQ(RunExitBackup(net.env), ExitBackupResult::SettingCancelled);
    EXPECT_TRUE(net.settingCancelled);
    // Yes cancels the setting but does not start a backup either.
    EXPECT_TRUE(net.backedUpTo.isEmpty());
}

// ---- pictures -------------------------------------------------------------------------

TEST(Jpeg, DecodedWithLibjpeg)
{
    const QByteArray jpeg = makeJpeg(40, 20);
    QString why;
    const QImage img = DecodeJpeg(jpeg, &why);
    ASSERT_FALSE(img.isNull()) << why.toStdString();
    EXPECT_EQ(img.size(), QSize(40, 20));
    // The points lie well away from the colour change at x = 20, where compression blends the two
    // halves. The limits 200 and 60 leave room for the small losses of JPEG.
    const QColor left = img.pixelColor(5, 10), right = img.pixelColor(35, 10);
    EXPECT_GT(left.red(), 200);
    EXPECT_LT(left.blue(), 60);
    EXPECT_GT(right.blue(), 200);
    EXPECT_LT(right.red(), 60);
}

TEST(Jpeg, DamagedFilesGiveNoPicture)
{
    const QByteArray jpeg = makeJpeg(40, 20);
    // In order: a file cut off after 30 bytes, the opening bytes of a JPEG followed by filler, the
    // start of another format, and no bytes at all. They must give a null image together with a
    // reason.
    const QByteArray cases[] = {jpeg.left(30), QByteArray("\xff\xd8\xff") + QByteArray(200, '\x42'), QByteArray("BM12"),
                                QByteArray()};
    for (const QByteArray &bytes : cases) {
        QString why;
        EXPECT_TRUE(DecodeJpeg(bytes, &why).isNull());
        EXPECT_FALSE(why.isEmpty());
    }
    // A truncated body still gives what libjpeg could read, or nothing; never a crash.
    DecodeJpeg(jpeg.left(jpeg.size() - 40));
}

TEST(BackgroundPictureLayout, StretchCentreCorner)
{
    QImage pic(10, 10, QImage::Format_RGB32);
    pic.fill(Qt::black);
    const QImage stretched = BackgroundPicture::compose(pic, QSize(100, 50), true, false, true);
    // The last pixel of the 100x50 area is black only if the 10x10 picture was enlarged to fill
    // it.
    EXPECT_EQ(stretched.pixelColor(99, 49), QColor(Qt::black));
    const QImage centred = BackgroundPicture::compose(pic, QSize(100, 50), false, true, true);
    // Centred, the picture covers x 45-54 and y 20-29, so (50, 25) lies inside it and the corner
    // shows the white ground.
    EXPECT_EQ(centred.pixelColor(50, 25), QColor(Qt::black));
    EXPECT_EQ(centred.pixelColor(0, 0), QColor(Qt::white));
    // At the top corner of the reading side: the right in a right-to-left window.
    const QImage corner = BackgroundPicture::compose(pic, QSize(100, 50), false, false, true);
    // On the right the picture covers x 90-99 and y 0-9.
    EXPECT_EQ(corner.pixelColor(95, 5), QColor(Qt::black));
    EXPECT_EQ(corner.pixelColor(5, 5), QColor(Qt::white));
}

// ---- the main window's user values -----------------------------------------------------

TEST_F(SettingsFile, MainWindowKeepsThePicturesAndTabsOfTheUser)
{
    MessageRecorder messages;
    QHash<QPair<int, int>, QString> values;
    // The store is shared by the whole process, and its callbacks refer to the local map values.
    // It must be put back before that map goes out of scope, which the last line of the test does.
    UserValueStore &store = userValueStore();
    store.isOpen = [] { return true; };
    store.read = [&](int p, int u) { return values.value({p, u}); };
    // The key pairs the number of the value with the number of the user, so 101 for user 7 and 101
    // for user 8 are separate entries.
    store.write = [&](int p, int u, const QString &v) { values[{p, u}] = v; };
    store.remove = [&](int p, int u) { values.remove({p, u}); };

    const QString picture = work.path() + u"/pic.jpg"_s;
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(makeJpeg(16, 16));
    }
    {
        MainWindow main;
        main.setAskOnExit(false);
        // The user is set before anything is chosen, since the choices are stored under this
        // number.
        main.CurrentUser = 7;
        main.choosePicture(picture);
        main.toggleStretch();
        main.chooseTabPlace(MainWindow::TabPlace::Left);
        EXPECT_EQ(values.value({101, 7}), picture);
        EXPECT_EQ(values.value({102, 7}), u"Y"_s);
        EXPECT_EQ(values.value({701, 7}), u"Left"_s);

        // An unreadable picture is refused with a message and changes nothing.
        const QString bad = work.path() + u"/bad.jpg"_s;
        QFile b(bad);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write("\xff\xd8\xff not really");
        // Closing writes out the buffered bytes before choosePicture opens the file.
        b.close();
        main.choosePicture(bad);
        EXPECT_EQ(values.value({101, 7}), picture);
        EXPECT_EQ(messages.shown.size(), 1u);
    }
    {
        // The next login of the user restores them; removing touches only this user.
        values[{101, 8}] = u"other"_s;
        // A fresh window holds nothing from the first one, so what it shows after applyUserValues
        // was read from the store.
        MainWindow main;
        main.setAskOnExit(false);
        main.CurrentUser = 7;
        main.applyUserValues();
        EXPECT_TRUE(main.backgroundPicture->hasPicture());
        EXPECT_TRUE(main.backgroundPicture->stretch());
        EXPECT_TRUE(main.backgroundPicture->visible());
        EXPECT_EQ(main.Tab_MDI->shape(), QTabBar::RoundedWest); // the tabs on the left
        main.removePicture();
        // Removing deletes the entry instead of storing an empty path.
        EXPECT_FALSE(values.contains({101, 7}));
        EXPECT_EQ(values.value({101, 8}), u"other"_s);
    }
    store = UserValueStore();
}

TEST(RegistryValues, WrittenAndReadBack)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // Sends the settings of the user scope to a temporary folder, so the test neither finds nor
    // changes the real ones.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    EXPECT_EQ(GetRegistryValue(u"HKEY_LOCAL_MACHINE"_s, u"Software\\Tavelsansoft\\Pelmaran"_s, u"Path"_s), QString());
    EXPECT_TRUE(SetRegistryValue(u"HKEY_LOCAL_MACHINE"_s, u"Software\\Tavelsansoft\\Pelmaran"_s, u"Path"_s, u"/opt/p"_s));
    EXPECT_EQ(GetRegistryValue(u"HKEY_LOCAL_MACHINE"_s, u"Software\\Tavelsansoft\\Pelmaran"_s, u"Path"_s), u"/opt/p"_s);
    // The root key is part of the address: the same path and name under another root still give an
    // empty string.
    EXPECT_EQ(GetRegistryValue(u"HKEY_CURRENT_USER"_s, u"Software\\Tavelsansoft\\Pelmaran"_s, u"Path"_s), QString());
}
