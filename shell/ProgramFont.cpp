/*
 * Keeps the application font in two globals, ProgramFontName and ProgramFontSize, and stores both
 * in the settings file. load() fills the globals from the file and choose() from a picked font;
 * both then build a QFont through font() and hand it to QApplication. The family lookup stands
 * apart and changes neither the globals nor the file.
 */
#include "shell/ProgramFont.h"

#include <QFontDatabase>
#include "shell/ProgramSettings.h"
#include "shell/ProgramValues.h"

#include <QApplication>

void ProgramFont::seedSettingsFile() { ProgramSettings::seed(); }

void ProgramFont::load()
{
    ProgramFontName = ProgramSettings::readRoot(QStringLiteral("FontName")).toString();
    ProgramFontSize = ProgramSettings::readRoot(QStringLiteral("FontSize"), 0).toInt();
    // Defaults come in only when both values are absent. With a name stored but no size, the size
    // stays 0 and font() keeps the size the application already has.
    if (ProgramFontName.isEmpty() && ProgramFontSize == 0) {
        ProgramFontName = defaultName();
        ProgramFontSize = defaultSize();
        ProgramSettings::writeRoot(QStringLiteral("FontName"), ProgramFontName);
        ProgramSettings::writeRoot(QStringLiteral("FontSize"), ProgramFontSize);
    }
    QApplication::setFont(font());
}

bool ProgramFont::choose(const QFont &chosen)
{
    ProgramSettings::seed();
    // The && skips the size once the name has failed. The globals are set either way, so the
    // choice holds for this session even when it was not saved.
    const bool written = ProgramSettings::writeRoot(QStringLiteral("FontName"), chosen.family())
        && ProgramSettings::writeRoot(QStringLiteral("FontSize"), chosen.pointSize());
    ProgramFontName = chosen.family();
    ProgramFontSize = chosen.pointSize();
    QApplication::setFont(font());
    return written;
}

QStringList ProgramFont::installedPersianFamilies() { return QFontDatabase::families(QFontDatabase::Arabic); }

QString ProgramFont::installedPersianFamily(const QString &wanted)
{
    const QStringList persian = installedPersianFamilies();
    const QString name = wanted.trimmed();
    for (const QString &family : persian)
        if (family.compare(name, Qt::CaseInsensitive) == 0)
            return family;
    // With no such family installed the default name is returned all the same, so the result is
    // not proof that the font exists.
    if (persian.contains(defaultName()) || persian.isEmpty())
        return defaultName();
    return persian.first();
}

QFont ProgramFont::font()
{
    QFont f = QApplication::font();
    if (!ProgramFontName.isEmpty())
        f.setFamily(ProgramFontName);
    // QFont reports -1 for a font sized in pixels; like 0, that leaves the current size alone.
    if (ProgramFontSize > 0)
        f.setPointSize(ProgramFontSize);
    return f;
}
