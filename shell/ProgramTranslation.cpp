#include "shell/ProgramTranslation.h"

#include "shell/LogCategories.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Key names in menus and hints as printed on the keys (Ctrl+Enter, Alt+F4),
// as every Persian desktop program shows them, not translated into words.
class KeyNamesAsOnKeys : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QShortcut") != 0 || !sourceText)
            return {};
        // The big key under Backspace is "Enter" on the keyboards sold here.
        if (qstrcmp(sourceText, "Return") == 0)
            return QStringLiteral("Enter");
        return QString::fromLatin1(sourceText);
    }
};

} // namespace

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
    // Installed last, asked first: the key names stay those on the keys.
    QCoreApplication::installTranslator(new KeyNamesAsOnKeys(app));
    return true;
}
