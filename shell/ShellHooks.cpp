/*
 * Gives out the one hook table, whose hooks all start empty.
 */
#include "shell/ShellHooks.h"

ShellHooks &shellHooks()
{
    static ShellHooks hooks;
    return hooks;
}
