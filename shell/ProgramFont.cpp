#include "shell/ProgramFont.h"
#include "shell/AppPaths.h"
#include "shell/ProgramValues.h"

#include <QApplication>
#include <QFile>
#include <QSettings>

void ProgramFont::seedSettingsFile()
{
    const QString target = AppPaths::settingsFile();
    if (QFile::exists(target) || !QFile::exists(AppPaths::reportSettingsSeed()))
        return;
    AppPaths::ensureDir(AppPaths::workDir());
    QFile::copy(AppPaths::reportSettingsSeed(), target);
}

void ProgramFont::load()
{
    seedSettingsFile();
    AppPaths::ensureDir(AppPaths::workDir());
    QSettings s(AppPaths::settingsFile(), QSettings::IniFormat);
    ProgramFontName = s.value(QStringLiteral("Root/FontName")).toString();
    ProgramFontSize = s.value(QStringLiteral("Root/FontSize"), 0).toInt();
    if (ProgramFontName.isEmpty() && ProgramFontSize == 0) {
        ProgramFontName = defaultName();
        ProgramFontSize = defaultSize();
        s.setValue(QStringLiteral("Root/FontName"), ProgramFontName);
        s.setValue(QStringLiteral("Root/FontSize"), ProgramFontSize);
    }
    QApplication::setFont(font());
}

QFont ProgramFont::font()
{
    QFont f = QApplication::font();
    if (!ProgramFontName.isEmpty())
        f.setFamily(ProgramFontName);
    if (ProgramFontSize > 0)
        f.setPointSize(ProgramFontSize);
    return f;
}
