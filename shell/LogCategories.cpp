#include "shell/LogCategories.h"

#include <QtGlobal>

Q_LOGGING_CATEGORY(lcDatabase, "pelmaraan.database", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPrinting, "pelmaraan.printing", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAdministration, "pelmaraan.administration", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSession, "pelmaraan.session", QtInfoMsg)

void SetUpProgramLogging()
{
    // Qt would otherwise hand the messages to the journal directly when
    // standard error is no terminal; standard error reaches it as well and
    // also a terminal, a pipe or a file the user chose.
    if (!qEnvironmentVariableIsSet("QT_FORCE_STDERR_LOGGING"))
        qputenv("QT_FORCE_STDERR_LOGGING", "1");
    if (!qEnvironmentVariableIsSet("QT_MESSAGE_PATTERN"))
        qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd hh:mm:ss.zzz} %{category} %{type}: %{message}"));
}
