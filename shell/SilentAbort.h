#pragma once
#include <exception>

// The silent abort: a handler that has already shown its message (or that was
// refused by a question answered No) throws this to end the operation without a
// second message. The main window's action handlers catch it; nothing is shown.
class SilentAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "silent abort"; }
};

[[noreturn]] inline void Abort() { throw SilentAbort(); }
