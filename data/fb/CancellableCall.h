#pragma once
// A long engine call (a statement's execution: a sort or a sum of a year's
// rows happens before its first row comes back) that the user can stop while
// it runs. The call runs on a worker thread; the calling thread keeps asking
// `keepGoing` (which may pump window messages) every few milliseconds, and
// when it says no, the engine is asked to stop the running statement, so a
// cancel does not wait for the statement to end.
#include <functional>

namespace fb {

class Attachment;

// Runs `call` (which uses only `db`) and returns true when it ran to its end;
// false when `keepGoing` said no and the call stopped (or ended) after that.
// The call's own errors other than the cancel go on to the caller. An empty
// `keepGoing` runs the call here and now.
bool runCancellable(Attachment &db, const std::function<void()> &call, const std::function<bool()> &keepGoing,
                    int pollMs = 10);

} // namespace fb
