/*
 * Runs a blocking engine call on a worker thread while the caller polls keepGoing; a refusal is
 * passed to the engine once, and the wait then goes on until the call has ended.
 */
#include "data/fb/CancellableCall.h"

#include "data/fb/Attachment.h"
#include "data/fb/DbError.h"

#include <chrono>
#include <exception>
#include <future>

namespace fb {

bool runCancellable(Attachment &db, const std::function<void()> &call, const std::function<bool()> &keepGoing,
                    int pollMs)
{
    if (!keepGoing) {
        call();
        return true;
    }
    if (!keepGoing())
        return false;
    std::future<void> running = std::async(std::launch::async, call);
    bool cancelled = false;
    while (running.wait_for(std::chrono::milliseconds(pollMs)) != std::future_status::ready) {
        if (!cancelled && !keepGoing()) {
            cancelled = true;
            db.cancelRunningStatement();
        }
    }
    try {
        running.get();
    } catch (const DbError &e) {
        // A cancel error that was not asked for here still goes to the caller.
        if (cancelled && e.isCancelled())
            return false;
        throw;
    }
    return !cancelled;
}

} // namespace fb
