/*
 * Checks a set of general helpers: text and digit routines, bit tests, class tests, starting and
 * finding programs, settings keys and machine details. The text and number routines are checked
 * with tables, where each row holds a label, the actual result and the expected one, and expectAll
 * compares them. The remaining tests work against the real system, with real child processes, the
 * process list and a settings file in a temporary folder. Positions in these helpers count from 1,
 * and a position of 0 means not found.
 */
#include "shell/Varzan.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include "tests/shell/QStringPrint.h"

#include <gtest/gtest.h>

namespace {

// One call of a routine with what it gave and what it should give.
template <typename T>
struct Case {
    // Label printed when the row fails, since the row itself carries no other hint of which call
    // it was.
    const char *call;
    // Both values are ready when the table is built, so the routine has already run before
    // expectAll sees the row.
    T got, expected;
};

// Taking the array by reference lets the compiler work out N, so rows can be added without keeping
// a count.
template <typename T, size_t N>
void expectAll(const Case<T> (&cases)[N])
{
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.expected) << c.call;
}

TEST(Varzan, TextRoutines)
{
    const QString abc = QStringLiteral("abc");
    // Edge cases matter most here. Counts that are too large give the whole text and negative ones
    // an empty text. MidChars starts at 1, so ("abcdef", 2, 3) is "bcd", and a count of 0 means
    // the rest. ReplaceText does not scan its own output: "aaa" with "aa" to "a" gives "aa". Its
    // last argument is not a number of replacements, as 3 changes only two of three letters, and 0
    // means no limit. PadLeft adds whole fill texts, so "abab7" is longer than the 4 asked for,
    // and it cuts long text on the right.
    const Case<QString> cases[] = {
        {"TranslateChars", TranslateChars(QStringLiteral("a-b/c"), QStringLiteral("-/c"), QStringLiteral("+")), "a+b"},
        {"TranslateChars none", TranslateChars(abc, QString(), QString()), "abc"},
        {"ReplaceChar", ReplaceChar(QStringLiteral("1403/01/02"), u'/', QString()), "14030102"},
        {"ReplaceChar text", ReplaceChar(QStringLiteral("a,b"), u',', QStringLiteral("--")), "a--b"},
        {"ReplaceText all", ReplaceText(QStringLiteral("aXaXa"), QStringLiteral("a"), QStringLiteral("bb"), 0), "bbXbbXbb"},
        {"ReplaceText limit", ReplaceText(QStringLiteral("aXaXa"), QStringLiteral("a"), QStringLiteral("b"), 3), "bXbXa"},
        {"ReplaceText no rescan", ReplaceText(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("a"), 0), "aa"},
        {"ReplaceText empty old", ReplaceText(abc, QString(), QStringLiteral("x"), 0), "abc"},
        {"LeftChars", LeftChars(abc, 2), "ab"},
        {"LeftChars longer", LeftChars(abc, 5), "abc"},
        {"LeftChars negative", LeftChars(abc, -1), ""},
        {"RightChars", RightChars(abc, 2), "bc"},
        {"RightChars longer", RightChars(abc, 5), "abc"},
        {"RightChars zero", RightChars(abc, 0), ""},
        {"RightChars empty", RightChars(QString(), 3), ""},
        {"MidChars", MidChars(QStringLiteral("abcdef"), 2, 3), "bcd"},
        {"MidChars rest", MidChars(QStringLiteral("abcdef"), 3, 0), "cdef"},
        {"MidChars cut", MidChars(QStringLiteral("abcdef"), 5, 10), "ef"},
        {"MidChars past end", MidChars(abc, 4, 1), ""},
        {"DelimitedField", DelimitedField(QStringLiteral("a,b,c"), QStringLiteral(","), 2), "b"},
        {"DelimitedField last", DelimitedField(QStringLiteral("a,b,c"), QStringLiteral(","), 3), "c"},
        {"DelimitedField missing", DelimitedField(QStringLiteral("a,b,c"), QStringLiteral(","), 4), ""},
        {"DelimitedField zero", DelimitedField(QStringLiteral("a,b,c"), QStringLiteral(","), 0), ""},
        {"DelimitedField default", DelimitedField(QStringLiteral("a;b,c"), QString(), 2), "b,c"},
        {"DelimitedField empty field", DelimitedField(QStringLiteral("a,,c"), QStringLiteral(","), 2), ""},
        {"TextBeforeDot", TextBeforeDot(QStringLiteral("report.qrp.bak")), "report"},
        {"TextBeforeDot none", TextBeforeDot(abc), ""},
        {"TextBeforeDot leading", TextBeforeDot(QStringLiteral(".abc")), ""},
        {"PadRight", PadRight(abc, 5), "abc  "},
        {"PadRight cut", PadRight(QStringLiteral("abcdef"), 4), "abcd"},
        {"PadLeft", PadLeft(QStringLiteral("7"), 3, QStringLiteral("0")), "007"},
        {"PadLeft blank", PadLeft(QStringLiteral("7"), 3, QString()), "  7"},
        {"PadLeft wide fill", PadLeft(QStringLiteral("7"), 4, QStringLiteral("ab")), "abab7"},
        {"PadLeft cut", PadLeft(QStringLiteral("12345"), 3, QStringLiteral("0")), "123"},
        {"TrimCommas", TrimCommas(QStringLiteral(",a,,b,")), "a,b"},
        {"TrimCommas runs", TrimCommas(QStringLiteral(",,,a,,,b,,,")), "a,b"},
        {"TrimCommas only", TrimCommas(QStringLiteral(",,")), ""},
        {"TrimCommas clean", TrimCommas(QStringLiteral("a,b")), "a,b"},
        {"FilePathOf", FilePathOf(QStringLiteral("/opt/pel/pelmaraan")), "/opt/pel/"},
        {"FilePathOf trimmed", FilePathOf(QStringLiteral("  /opt/pel/pelmaraan ")), "/opt/pel/"},
        {"FilePathOf folder", FilePathOf(QStringLiteral("/opt/pel/")), "/opt/pel/"},
        {"FilePathOf bare", FilePathOf(QStringLiteral("pelmaraan")), "./"},
        {"RegistryKeyToSettingsGroup", RegistryKeyToSettingsGroup(QStringLiteral("\\Software\\Maker\\Program\\")),
         "Software/Maker/Program"},
    };
    expectAll(cases);
}

TEST(Varzan, PositionsCountsDigitsAndBits)
{
    const QString text = QStringLiteral("aaXaa");
    // Matches may overlap: "aa" starts at 1, 2 and 3 in "aaaa", so the third is at 3 and the count
    // is 3. In the quoted message the third quotation mark is character 27, where the second name
    // begins. DigitAt counts from the right, so digit 2 of 42 is 4, and it ignores the sign. Bit n
    // has the value 2 to the power n-1: 8 has bit 4. A mask of 256 is still accepted, but 257 and
    // negative numbers give 0 for each bit tested, even those set in binary.
    const Case<int> cases[] = {
        {"PosNth first", PosNth(text, QStringLiteral("a"), 1), 1},
        {"PosNth n=0", PosNth(text, QStringLiteral("a"), 0), 1},
        {"PosNth third", PosNth(text, QStringLiteral("a"), 3), 4},
        {"PosNth overlapping", PosNth(QStringLiteral("aaaa"), QStringLiteral("aa"), 3), 3},
        {"PosNth too many", PosNth(text, QStringLiteral("a"), 5), 0},
        {"PosNth none", PosNth(text, QStringLiteral("b"), 1), 0},
        {"PosNth longer", PosNth(QStringLiteral("a"), QStringLiteral("aa"), 1), 0},
        {"PosNth quoted name", PosNth(QStringLiteral("violation of \"PK_KOLL\" on \"KOLL\""), QStringLiteral("\""), 3), 27},
        {"CountOccurrences", CountOccurrences(QStringLiteral("aaaa"), QStringLiteral("aa")), 3},
        {"CountOccurrences default", CountOccurrences(QStringLiteral("a;b;c"), QString()), 2},
        {"CountOccurrences longer", CountOccurrences(QStringLiteral("a"), QStringLiteral("ab")), 0},
        {"DigitAt units", DigitAt(123456789, 1), 9},
        {"DigitAt ninth", DigitAt(123456789, 9), 1},
        {"DigitAt padded", DigitAt(42, 5), 0},
        {"DigitAt tens", DigitAt(42, 2), 4},
        {"DigitAt negative", DigitAt(-42, 1), 2},
        {"DigitAt sign position", DigitAt(-42, 10), 0},
        {"DigitAt zero n", DigitAt(42, 0), 0},
        {"IsBitSet 8/4", IsBitSet(8, 4), 1},
        {"IsBitSet 8/3", IsBitSet(8, 3), 0},
        {"IsBitSet 1/1", IsBitSet(1, 1), 1},
        {"IsBitSet 256/9", IsBitSet(256, 9), 1},
        {"IsBitSet 257/1", IsBitSet(257, 1), 0},
        {"IsBitSet 257/9", IsBitSet(257, 9), 0},
        {"IsBitSet negative", IsBitSet(-1, 1), 0},
        {"IsBitSet n=0", IsBitSet(63, 0), 0},
        {"IsBitSet n=100", IsBitSet(63, 100), 0},
    };
    expectAll(cases);
}

TEST(Varzan, VarIfThenAndClassTests)
{
    // The two choices have different types, so the result is a QVariant that keeps the type of the
    // one chosen.
    EXPECT_EQ(valueIf(true, 1, QStringLiteral("b")), QVariant(1));
    EXPECT_EQ(valueIf(false, 1, QStringLiteral("b")), QVariant(QStringLiteral("b")));

    QTimer timer;
    // An object counts as its own class and as each of its base classes; a null object belongs to
    // none.
    EXPECT_TRUE(InheritsFromClass(&timer, QTimer::staticMetaObject));
    EXPECT_TRUE(InheritsFromClass(&timer, QObject::staticMetaObject));
    EXPECT_FALSE(InheritsFromClass(&timer, QCoreApplication::staticMetaObject));
    EXPECT_FALSE(InheritsFromClass(nullptr, QObject::staticMetaObject));
}

TEST(Varzan, RunProgramPassesArgumentsWithoutAShell)
{
    // An argument with blanks and shell characters arrives as one word, untouched.
    const QString odd = QStringLiteral("a b; $(false) 'c'");
    // The test program returns 0 when both words are equal and 1 when they differ. If the blanks
    // split the argument, it would get too many words and return 2, so the 0 shows that the text
    // arrived whole.
    EXPECT_EQ(RunProgram(QStringLiteral("/usr/bin/test"), {odd, QStringLiteral("="), odd}, true), 0);
    EXPECT_EQ(RunProgram(QStringLiteral("/usr/bin/test"), {odd, QStringLiteral("="), QStringLiteral("a")}, true), 1);
    // When waiting, the exit code of the program is passed on; 1 is an ordinary result and not a
    // failure to start.
    EXPECT_EQ(RunProgram(QStringLiteral("/bin/false"), {}, true), 1);
    EXPECT_EQ(RunProgram(QStringLiteral("/no/such/program"), {}, true), -1);
    // A program that cannot start gives -1 even without waiting, so a caller notices a wrong path
    // in both modes.
    EXPECT_EQ(RunProgram(QStringLiteral("/no/such/program"), {}, false), -1);
    // Without waiting, 0 only means that the program was started, as its exit code is not yet
    // known.
    EXPECT_EQ(RunProgram(QStringLiteral("/bin/true"), {}, false), 0);
    // A program killed by a signal is not reported as a success.
    EXPECT_EQ(RunProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("kill -KILL $$")}, true), -1);
}

TEST(Varzan, IsProcessRunningFindsThisProgram)
{
    // The test program looks for itself, the one process sure to be running.
    const QString self = QCoreApplication::applicationFilePath();
    EXPECT_TRUE(IsProcessRunning(self));
    // The bare file name in capitals is found too, so neither the folder nor the case of the
    // letters matters.
    EXPECT_TRUE(IsProcessRunning(QFileInfo(self).fileName().toUpper()));
    EXPECT_FALSE(IsProcessRunning(QStringLiteral("no-such-program-7f3a")));
    // An empty name must not match every process.
    EXPECT_FALSE(IsProcessRunning(QString()));
}

TEST(Varzan, HKLMKeyExistsReadsTheSettingsWithoutCreatingKeys)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Sends the user's settings into the temporary folder. This and the two names below must be
    // set before a QSettings object is made, since they decide which file it opens.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QCoreApplication::setOrganizationName(QStringLiteral("PelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("VarzanTest"));
    {
        // The object is destroyed at the end of the block, which writes the value before the
        // lookups start.
        QSettings s;
        s.setValue(QStringLiteral("Software/Maker/Program/Path"), QStringLiteral("x"));
    }
    EXPECT_TRUE(HKLMKeyExists(QStringLiteral("Software\\Maker\\Program")));
    // A key that holds only further keys and no value of its own exists too, because the stored
    // path runs through it.
    EXPECT_TRUE(HKLMKeyExists(QStringLiteral("Software\\Maker")));
    EXPECT_FALSE(HKLMKeyExists(QStringLiteral("Software\\Other")));
    EXPECT_FALSE(HKLMKeyExists(QStringLiteral("Software\\Maker\\Program\\Path"))); // a value, not a key
    // Asked a second time on purpose: if the first lookup had created the key, this one would find
    // it.
    EXPECT_FALSE(HKLMKeyExists(QStringLiteral("Software\\Other")));
    QSettings s;
    EXPECT_FALSE(s.childGroups().contains(QStringLiteral("Other")) ||
                 s.value(QStringLiteral("Software/Other")).isValid());
}

TEST(Varzan, MachineNameAndAddress)
{
    EXPECT_FALSE(ComputerName().isEmpty());
    const QString ip = LocalIPAddress();
    // An empty address is accepted, since the machine may have no network. Otherwise the text must
    // be four groups of digits; the pattern checks the form only and not that each number stays
    // below 256.
    EXPECT_TRUE(ip.isEmpty() || QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(ip).hasMatch())
        << ip.toStdString();
}

} // namespace
