/*
 * Holds the process's one session object, created on first use.
 */
#include "shell/SessionIdentity.h"

SessionIdentity &Session()
{
    static SessionIdentity s;
    return s;
}
