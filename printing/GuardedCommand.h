#pragma once
// The edge of a print command: an error of the database or the engine
// becomes its message through the message dialog; nothing leaves the slot.
#include "shell/ProgramEnvironment.h"
#include "shell/MessageDialog.h"
#include "shell/SilentAbort.h"

#include <QString>
#include <exception>

template <typename F>
bool guardedDb(F &&work)
{
    try {
        work();
        return true;
    } catch (const SilentAbort &) {
        // its message has been shown
    } catch (const std::exception &e) {
        programEnvironment().message(QString::fromUtf8(e.what()), MsgPlainError);
    }
    return false;
}
