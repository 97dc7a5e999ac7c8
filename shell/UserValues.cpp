/*
 * Forwards reads, writes and removals to the functions held in one shared store, provided it
 * reports itself open and the function is set.
 */
#include "shell/UserValues.h"

UserValueStore &userValueStore()
{
    // Built on first use, so start-up order does not matter.
    static UserValueStore s;
    return s;
}

bool UserValuesOpen()
{
    const UserValueStore &s = userValueStore();
    return s.isOpen && s.isOpen();
}

QString ReadValue(int XParam, int XUser)
{
    const UserValueStore &s = userValueStore();
    return UserValuesOpen() && s.read ? s.read(XParam, XUser) : QString();
}

void WriteValue(int XParam, int XUser, const QString &XVal)
{
    const UserValueStore &s = userValueStore();
    if (UserValuesOpen() && s.write)
        s.write(XParam, XUser, XVal);
}

void DelValue(int XParam, int XUser)
{
    const UserValueStore &s = userValueStore();
    if (UserValuesOpen() && s.remove)
        s.remove(XParam, XUser);
}
