#include "data/fb/DbErrorLog.h"

#include "shell/LogCategories.h"

#include <QRegularExpression>

namespace fb {

QString withoutPasswords(const QString &text)
{
    static const QRegularExpression quoted(QStringLiteral("(PASSWORD\\s*)('(?:[^']|'')*'?|\"[^\"]*\"?)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(quoted, QStringLiteral("\\1'***'"));
    return out;
}

void logDbError(const DbError &e, const QString &shownAs)
{
    QString line = QStringLiteral("engine error %1 (SQLCODE %2, SQLSTATE %3): %4")
                       .arg(e.primaryCode())
                       .arg(e.sqlCode())
                       .arg(e.sqlState().isEmpty() ? QStringLiteral("-") : e.sqlState(),
                            QString(e.text()).replace(u'\n', QStringLiteral(" | ")));
    if (!e.context().isEmpty())
        line += QStringLiteral(" [") + e.context().left(500).simplified() + u']';
    if (!shownAs.isEmpty())
        line += QStringLiteral(" shown as: ") + shownAs.simplified();
    qCWarning(lcDatabase).noquote() << withoutPasswords(line);
}

} // namespace fb
