#include "shell/ProgramTranslation.h"

#include "shell/LogCategories.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QString ProgramTranslation::qtTranslationsDir()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool ProgramTranslation::installQtPersian(const QString &dir)
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return false;
    const QString folder = dir.isEmpty() ? qtTranslationsDir() : dir;
    auto *translator = new QTranslator(app);
    if (!translator->load(QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder)) {
        qCWarning(lcSession).noquote() << "Qt's Persian translation (qtbase_fa) not found in" << folder
                                        << "- the standard dialogs stay in English";
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
