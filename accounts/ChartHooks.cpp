/*
 * Keeps one shared set of hooks, created on first use.
 */
#include "accounts/ChartHooks.h"

ChartWindowHooks &chartWindowHooks()
{
    static ChartWindowHooks hooks;
    return hooks;
}
