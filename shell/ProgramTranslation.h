#pragma once
#include <QString>

class QTranslator;

// Qt's own Persian translation (qtbase_fa): the standard dialogs (files,
// printing, fonts, colours) and the standard buttons speak Persian.
class ProgramTranslation
{
public:
    // The folder Qt's translations are installed in.
    static QString qtTranslationsDir();
    // Loads qtbase_fa from `dir` (default: Qt's folder) and installs it in the
    // application; false (and a log line) when the file is missing or unreadable.
    // The translator lives as long as the application.
    static bool installQtPersian(const QString &dir = QString());
};
