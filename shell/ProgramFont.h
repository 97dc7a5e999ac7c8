#pragma once
#include <QFont>

// The program font: RptSettings.ini (section Root: FontName, FontSize) in the
// working folder, seeded from ReportSettings.Ini beside the program when missing.
// When both keys are missing the Persian-capable default is written back.
class ProgramFont
{
public:
    static QString defaultName() { return QStringLiteral("Noto Sans Arabic"); }
    static int defaultSize() { return 10; }
    // An installed font that writes Persian, by its real name: `wanted` when
    // it is such a font, else the default, else the first installed one that
    // has Arabic script (a stored name from another machine maps to it).
    static QString installedPersianFamily(const QString &wanted);
    // The installed fonts that write Persian, by their real names.
    static QStringList installedPersianFamilies();
    // Reads the settings into ProgramFontName / ProgramFontSize and applies the
    // font to the application.
    static void load();
    static QFont font();
    // The program font item: writes FontName and FontSize and makes the font
    // the program's; false when the settings file could not be written.
    static bool choose(const QFont &chosen);
    // Copies ReportSettings.Ini beside the program to the settings file when that
    // file does not exist (an existing file is never overwritten).
    static void seedSettingsFile();
};
