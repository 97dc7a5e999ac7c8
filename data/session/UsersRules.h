#pragma once
#include <QString>
#include <functional>

namespace fb {
class Attachment;
class Dataset;
}

// Rules of the users table (USERS) in the data module:
//  - a new row takes its U_CODE from USERS_CODE and access level 0;
//  - the supervisor and the logged-in user cannot be edited or deleted;
//  - saving a row first writes its rights (through the users window) and,
//    when the window's password box holds text, stores the salted hash of it;
//  - deleting asks first (the user's rights rows stay, as they always did).
namespace UsersRules {

struct Window {
    // Writes the shown user's rights and returns ISMANAGER (the users window's save).
    std::function<bool(fb::Dataset &users)> saveRights;
    // Text typed in the users window's password box (then emptied by takePassword).
    std::function<QString()> takePassword;
    // Focus the name box after a new row (when the window is visible).
    std::function<void()> focusName;
};

void attach(fb::Dataset &users, fb::Attachment &db, Window window);

// The users table's caption, the title of its messages.
QString caption();

// Switches the edit and save rules off while the change-password dialog
// writes the row itself; they are on again when the guard ends.
class Suspended {
public:
    Suspended();
    ~Suspended();
};
bool suspended();

} // namespace UsersRules
