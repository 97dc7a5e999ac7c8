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
