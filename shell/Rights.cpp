/*
 * Turns the rights mask of a node into flags and keeps the current set in global variables.
 * AccessValues() overwrites those globals, while NodeRights() computes the same way and leaves
 * them untouched. Both start from the current flags, so whatever the mask does not decide carries
 * over.
 */
#include "shell/Rights.h"
#include "shell/ShellHooks.h"

bool CanAccess = false, CanEdit = false, CanInsert = false, CanDelete = false, CanPrint = false,
     CanRight6 = false, SearchAllFields = false;

namespace {
RightsFlags savedRights;
}

RightsFlags CurrentRights()
{
    // The values are matched by position, so their order must follow the fields of RightsFlags; as
    // all are bool, a swap would still compile.
    return {CanAccess, CanEdit, CanInsert, CanDelete, CanPrint, CanRight6, SearchAllFields};
}

void SetCurrentRights(const RightsFlags &f)
{
    CanAccess = f.CanAccess;
    CanEdit = f.CanEdit;
    CanInsert = f.CanInsert;
    CanDelete = f.CanDelete;
    CanPrint = f.CanPrint;
    CanRight6 = f.CanRight6;
    SearchAllFields = f.SearchAllFields;
}

bool MaskBit(int mask, int bit)
{
    // The bit test keeps the shift count from going negative. For mask 5 (binary 101), bits 1 and
    // 3 are set: access and edit.
    if (mask < 0 || mask > 256 || bit < 1)
        return false;
    return (mask >> (bit - 1)) & 1;
}

RightsFlags RightsFromMask(int mask, bool yearLocked, int node, const RightsFlags &previous)
{
    RightsFlags f = previous;
    const bool writeLocked = yearLocked && node != 1133;
    f.CanInsert = !writeLocked && MaskBit(mask, 2);
    f.CanEdit = !writeLocked && MaskBit(mask, 3);
    f.CanDelete = !writeLocked && MaskBit(mask, 4);
    f.CanAccess = MaskBit(mask, 1);
    f.CanPrint = MaskBit(mask, 5);
    f.CanRight6 = MaskBit(mask, 6);
    return f;
}

namespace {

// The flags of `node` over `previous`; `granted` tells whether a rights row was found.
RightsFlags rightsOfNode(int node, const RightsFlags &previous, bool *granted)
{
    const ShellHooks &h = shellHooks();
    const std::optional<int> mask = h.rightsMask ? h.rightsMask(node) : std::nullopt;
    *granted = mask.has_value();
    if (mask) {
        const bool locked = h.fiscalYearLocked && h.fiscalYearLocked();
        return RightsFromMask(*mask, locked, node, previous);
    }
    RightsFlags f = previous;
    f.CanInsert = f.CanEdit = f.CanDelete = f.CanRight6 = f.CanPrint = true;
    return f;
}

} // namespace

bool AccessValues(int node)
{
    bool found = false;
    const RightsFlags f = rightsOfNode(node, CurrentRights(), &found);
    SetCurrentRights(f);
    // Without a rights row the flag may still be true from the node before, so it does not count.
    return found && f.CanAccess;
}

RightsFlags NodeRights(int node)
{
    bool found = false;
    RightsFlags f = rightsOfNode(node, CurrentRights(), &found);
    // CanAccess would otherwise be whatever the active window left there.
    if (!found)
        f.CanAccess = true;
    return f;
}

// There is one slot, not a stack: a second save replaces the first.
void saveCurrentRights() { savedRights = CurrentRights(); }
void restoreSavedRights() { SetCurrentRights(savedRights); }
