#pragma once
#include "shell/SilentAbort.h"

#include <utility>

// Runs a button's command: a command that ends with the silent abort (after
// its own message) ends quietly here.
template <typename F>
void RunWindowCommand(F &&command)
{
    try {
        std::forward<F>(command)();
    } catch (const SilentAbort &) { // also the datasets' abort
    }
}
