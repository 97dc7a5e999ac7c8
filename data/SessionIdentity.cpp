/*
 * Turns the session's text labels into numbers and holds the one record, which is created on first
 * use.
 */
#include "data/SessionIdentity.h"

int SessionIdentity::year() const
{
    bool ok = false;
    const int y = Label_Year.trimmed().toInt(&ok);
    return ok ? y : 0;
}

int SessionIdentity::userCode() const
{
    bool ok = false;
    const int c = Label_Code.trimmed().toInt(&ok);
    return ok ? c : 0;
}

SessionIdentity &Session()
{
    static SessionIdentity s;
    return s;
}
