/*
 * Formats the version and the build date and puts them on the label of a hidden widget, as its
 * text and its tool tip.
 */
#include "shell/Splash.h"
#include "shell/PersianDate.h"

#include <QLabel>

// PEL_VERSION_TEXT comes from the build (the project's version).
#ifndef PEL_BUILD_DATE
#define PEL_BUILD_DATE 0
#endif

VersionHolder *Splash = nullptr;

QString VersionText() { return QStringLiteral(PEL_VERSION_TEXT); }

QString BuildDatePersianText(qint64 gregorian)
{
    const QDate day = GregorianDateFromInt(gregorian);
    // A number that is no date, or one the Persian conversion refuses, gives an empty text and so
    // no tool tip.
    if (!day.isValid())
        return {};
    const qint64 p = GregorianToPersianDate(day);
    if (p <= 0)
        return {};
    return QStringLiteral("%1/%2/%3").arg(DateYear(p)).arg(DateMonth(p)).arg(DateDay(p));
}

QString BuildDatePersianText() { return BuildDatePersianText(qint64(PEL_BUILD_DATE)); }

VersionHolder::VersionHolder(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Splash"));
    Label_Version = new QLabel(VersionText(), this);
    Label_Version->setObjectName(QStringLiteral("Label_Version"));
    Label_Version->setToolTip(BuildDatePersianText());
}

VersionHolder::~VersionHolder()
{
    // Destroying some other holder must not clear the pointer to the one in use.
    if (Splash == this)
        Splash = nullptr;
}
