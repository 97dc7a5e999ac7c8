#pragma once
// Small stateless helpers every window uses: text cutting and replacing,
// delimited lists, rights-mask bits, paths, processes, settings keys and the
// computer's name and address. Positions and counts are 1-based, as callers
// write them. The date routines live in shell/PersianDate.h, amounts in words
// in shell/NumberWords.h.
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

class QObject;

// ---- Text -----------------------------------------------------------------

// Position of the n-th (n 0 or 1: the first) occurrence of sub, overlapping
// occurrences counted; 0 when there is none or sub is empty.
int PosNth(const QString &text, const QString &sub, int n);
// Each character found at position i of fromSet becomes the i-th character of
// toSet, or is dropped when toSet is shorter; other characters stay.
QString TranslateChars(const QString &text, const QString &fromSet, const QString &toSet);
// Every occurrence of the character replaced by the replacement (empty: removed).
QString ReplaceChar(const QString &text, QChar character, const QString &replacement);
// Left to right, each occurrence of oldText starting at a position not after
// limit (0: the whole text) is replaced, the scan going on after it.
QString ReplaceText(const QString &text, const QString &oldText, const QString &newText, int limit);
// The first n characters (the whole text when shorter; empty for n < 1).
QString LeftChars(const QString &text, int n);
// The last n characters (the whole text when shorter; empty for n < 1).
QString RightChars(const QString &text, int n);
// n characters from the 1-based start, cut at the end; n = 0: to the end.
QString MidChars(const QString &text, int start, int n);
// The n-th field (from 1) of text split at a one-character delimiter (empty
// delimiter: ";"); empty text when there is no such field.
QString DelimitedField(const QString &text, const QString &delimiter, int n);
// Number of positions at which sub occurs, overlapping ones counted (empty sub: ";").
int CountOccurrences(const QString &text, const QString &sub);
// The text before the first "."; empty when there is none or it starts the text.
QString TextBeforeDot(const QString &text);
// The n-th digit from the right (n = 1: units) of the number written with at
// least nine digits; 0 for a position that holds no digit.
int DigitAt(qint64 number, int n);
// Blanks appended up to n characters; a longer text is cut to n characters.
QString PadRight(const QString &text, int n);
// fill (empty: one blank) put in front until the text has at least n
// characters; a text longer than n is cut to its first n characters.
QString PadLeft(const QString &text, int n, const QString &fill);
// Removes a comma at the start, every comma right after another, one at the end.
QString TrimCommas(const QString &text);

// ---- Values ---------------------------------------------------------------

// Bit n (1 = lowest) of a rights mask; false when value is outside 0..256 or n < 1.
bool IsBitSet(qint64 value, int n);
// a when flag is true, else b.
QVariant valueIf(bool flag, const QVariant &a, const QVariant &b);
// True when the object's class, or one of its ancestors, is the given class.
bool InheritsFromClass(const QObject *object, const QMetaObject &cls);

// ---- Files, processes, machine --------------------------------------------

// The folder part of a file name, trimmed, ending in "/" ("./" when the name
// has no folder). Folders beside the program are built from its own path.
QString FilePathOf(const QString &fileName);
// True when a running process's executable (file name or full path, also as
// it was started) equals name, ignoring letter case.
bool IsProcessRunning(const QString &name);
// Starts the program with its arguments (never through a shell). With wait,
// blocks until it ends and returns its exit code; without, returns 0 once it
// has started. -1 when it cannot be started or, with wait, when it crashed.
int RunProgram(const QString &program, const QStringList &arguments, bool wait);
// This computer's host name.
QString ComputerName();
// The IPv4 address of this computer's host name (the last one when it has
// several); empty when the name does not resolve.
QString LocalIPAddress();

// ---- Settings (the registry's place) --------------------------------------

// A registry key path ("Software\Maker\Program") as a settings group
// ("Software/Maker/Program").
QString RegistryKeyToSettingsGroup(const QString &keyPath);
// Whether the key exists in the program's settings (QSettings of the
// application) and the settings can be written; nothing is created.
bool HKLMKeyExists(const QString &keyPath);
