/*
 * The context number travels as a dynamic property, so a QObject can carry one without a special
 * base class; ChooseHelpContext() settles which number counts and HelpUrl() turns it into a file
 * address.
 */
#include "shell/HelpContext.h"

#include <QObject>
#include <QVariant>

int HelpContextOf(const QObject *o)
{
    // An unset property reads as an invalid QVariant, whose toInt() is 0, the same as none.
    return o ? o->property("helpContext").toInt() : 0;
}

void SetHelpContext(QObject *o, int context)
{
    if (o)
        o->setProperty("helpContext", context);
}

int ChooseHelpContext(const HelpRequest &r)
{
    if (r.senderIsWidget && !r.senderIsMainWindow && r.senderContext != 0)
        return r.senderContext;
    if (r.childOpen && r.activeChildContext != 0)
        return r.activeChildContext;
    // Only the main window can still match here, so its own context gives way to that of an open
    // child.
    if (r.senderIsWidget && r.senderContext != 0)
        return r.senderContext;
    return 0;
}

QUrl HelpUrl(const QString &helpFile, int context)
{
    QUrl url = QUrl::fromLocalFile(helpFile);
    if (context != 0)
        url.setFragment(QStringLiteral("B_") + QString::number(context));
    return url;
}
