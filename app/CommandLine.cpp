#include "app/CommandLine.h"

#include "shell/LogCategories.h"
#include "shell/ProgramTranslation.h"
#include "shell/Splash.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

namespace {

void print(FILE *to, const QString &text)
{
    std::fputs(qUtf8Printable(text), to);
    std::fflush(to);
}

// Qt's window options QApplication takes for itself; the value-taking ones
// first. Accepted here so that reading the line before the windows exist
// does not refuse them.
void acceptQtOptions(QCommandLineParser &parser)
{
    for (const char *name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                             "qwindowtitle", "qwindowicon", "display", "geometry", "style", "stylesheet", "session",
                             "qmljsdebugger"}) {
        QCommandLineOption o(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    for (const char *name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption o(QString::fromLatin1(name));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
}

} // namespace

void DescribeProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("pelmaraan"));
    QCoreApplication::setApplicationVersion(VersionText().trimmed());
    // The installed desktop entry (named by the AppStream id): its name and icon in task bars.
    QGuiApplication::setDesktopFileName(QStringLiteral(PEL_APP_ID));
}

std::optional<int> HandleCommandLine(int argc, char **argv)
{
    // A plain application object: --help and --version need no display.
    QCoreApplication app(argc, argv);
    ProgramTranslation::installQtPersian(); // the parser's own words (Usage, Options) in Persian

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral("نرم افزار حسابداری پلماران"));
    // The program's own help and version options: Qt's carry English descriptions
    // (and a --help-all of Qt's options) that its translation does not cover.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("راهنمای گزینه‌های خط فرمان را نمایش می‌دهد."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("شماره نسخه برنامه را نمایش می‌دهد."));
    const QCommandLineOption workDir(
        QStringLiteral("work-dir"),
        QStringLiteral("پوشه کار: تنظیمات، بانکهای اطلاعاتی (Data) و پشتیبانها؛ به جای متغیر محیطی PEL_WORK_DIR"),
        QStringLiteral("پوشه"));
    parser.addOptions({help, version, workDir});
    acceptQtOptions(parser);

    const QString usageHint = QStringLiteral("\nراهنما: pelmaraan --help\n");
    if (!parser.parse(QCoreApplication::arguments())) {
        print(stderr, parser.errorText() + usageHint);
        return 2;
    }
    if (parser.isSet(help)) {
        print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n');
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        print(stderr, QStringLiteral("آرگومان ناشناخته: ") + parser.positionalArguments().join(u' ') + usageHint);
        return 2;
    }
    if (parser.isSet(workDir)) {
        const QString folder = parser.value(workDir).trimmed();
        if (folder.isEmpty()) {
            print(stderr, QStringLiteral("پوشه کار مشخص نشده است") + usageHint);
            return 2;
        }
        // The environment carries it: the program reads it there, and so do
        // the programs it starts.
        qputenv("PEL_WORK_DIR", QFileInfo(folder).absoluteFilePath().toLocal8Bit());
    }
    return std::nullopt;
}
