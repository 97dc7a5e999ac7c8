#pragma once
#include <QString>

// Rights of the active window, recomputed whenever a child window becomes
// active. A rights mask (USERDEF.SELECTEDINDEX) is a bit set:
//   1 view, 2 create, 4 edit, 8 delete, 16 print, 32 manage.
struct RightsFlags {
    bool CanAccess = false;
    bool CanEdit = true;
    bool CanInsert = true;
    bool CanDelete = true;
    bool CanPrint = true;
    bool CanRight6 = true; // management right
    bool SearchAllFields = false;
    bool operator==(const RightsFlags &) const = default;
};

namespace Rights {

enum Bit : int { View = 1, Create = 2, Edit = 4, Delete = 8, Print = 16, Manage = 32 };

// The fiscal-years node: a locked year never write-locks it.
constexpr int FiscalYearsNode = 1133;

// Bit n (1 = lowest) of a mask; a mask outside 0..256 has no bits.
bool maskBit(int mask, int n);

// What AccessValues learnt from the database for one node.
struct Lookup {
    bool rowFound = false;   // the user exists and has a USERDEF row for the node
    int mask = 0;            // SELECTEDINDEX of that row
    bool yearLocked = false; // SAL_MALI.LOCKED of the session year is "Y"
};

// Applies the rules to `flags` and returns the access right (false with no row:
// then every right but access is granted and access keeps its value).
bool apply(RightsFlags &flags, int node, const Lookup &lookup);

} // namespace Rights

// The process-wide flags of the active window.
RightsFlags &CanValues();
// Saved copy around modal administration dialogs.
void SaveCanValues();
void LoadCanValues();

// Keeps the flags of the active window around a modal dialog that computes
// rights for its own node.
class SavedCanValues {
public:
    SavedCanValues() : m_saved(CanValues()) {}
    ~SavedCanValues() { CanValues() = m_saved; }
    SavedCanValues(const SavedCanValues &) = delete;
    SavedCanValues &operator=(const SavedCanValues &) = delete;
private:
    RightsFlags m_saved;
};
