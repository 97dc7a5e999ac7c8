#pragma once
#include <optional>

// Rights flags of the active child window (access, edit, insert, delete, print,
// manage) computed from the user's rights mask for the window's rights node.
struct RightsFlags
{
    bool CanAccess = false;
    bool CanEdit = false;
    bool CanInsert = false;
    bool CanDelete = false;
    bool CanPrint = false;
    bool CanRight6 = false;
    bool SearchAllFields = false;
    bool operator==(const RightsFlags &) const = default;
};

// The program-wide flags the windows read.
extern bool CanAccess, CanEdit, CanInsert, CanDelete, CanPrint, CanRight6, SearchAllFields;

RightsFlags CurrentRights();
void SetCurrentRights(const RightsFlags &flags);

// Bit n (1 = lowest) of a rights mask; a mask outside 0..256 has no bit set.
bool MaskBit(int mask, int bit);

// Flags for a node from the user's mask (bits: 1 view, 2 create, 4 edit, 8 delete,
// 16 print, 32 manage). A locked fiscal year takes insert, edit and delete away,
// except on the fiscal-years node 1133. SearchAllFields is left as `previous` has it.
RightsFlags RightsFromMask(int mask, bool yearLocked, int node, const RightsFlags &previous);

// Computes the current flags for a rights node and returns CanAccess. The user's
// mask comes from ShellHooks::rightsMask; with no user or no rights row for the
// node, insert, edit, delete, print and manage become true, CanAccess keeps its
// value and the result is false.
bool AccessValues(int node);

// The flags of a node as AccessValues computes them, leaving the current
// flags alone: for a command whose own node is not the active window's.
RightsFlags NodeRights(int node);

// The saved copy that wraps modal administration dialogs.
void saveCurrentRights();
void restoreSavedRights();
