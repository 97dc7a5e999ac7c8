#include "shell/Rights.h"

namespace Rights {

bool maskBit(int mask, int n)
{
    if (mask < 0 || mask > 256 || n < 1 || n > 16)
        return false;
    return (mask >> (n - 1)) & 1;
}

bool apply(RightsFlags &flags, int node, const Lookup &lookup)
{
    if (!lookup.rowFound) {
        flags.CanInsert = flags.CanEdit = flags.CanDelete = true;
        flags.CanRight6 = flags.CanPrint = true;
        return false;
    }
    const int m = lookup.mask;
    if (lookup.yearLocked && node != FiscalYearsNode) {
        flags.CanInsert = flags.CanEdit = flags.CanDelete = false;
    } else {
        flags.CanInsert = maskBit(m, 2);
        flags.CanEdit = maskBit(m, 3);
        flags.CanDelete = maskBit(m, 4);
    }
    flags.CanAccess = maskBit(m, 1);
    flags.CanPrint = maskBit(m, 5);
    flags.CanRight6 = maskBit(m, 6);
    return flags.CanAccess;
}

} // namespace Rights

static RightsFlags g_current;
static RightsFlags g_saved;

RightsFlags &CanValues() { return g_current; }
void SaveCanValues() { g_saved = g_current; }
void LoadCanValues() { g_current = g_saved; }
