#pragma once
// What the administration's backups and restores share when they run on a
// worker thread (BackgroundWork): the measure of the work and a service run
// whose reports go back to the calling thread.
#include "data/fb/Attachment.h"
#include "data/fb/ServiceProgress.h"
#include "data/fb/Services.h"

#include <QString>
#include <functional>

class BackgroundWork;

namespace ServiceWork {

// The tables of `database` with the rows they hold (their keys' statistics)
// and its indexes; empty when it does not open (the service then says what is wrong).
fb::ServiceProgress::Measure measureOf(const QString &database, const fb::Credentials &credentials);

// A run for the service on the worker `work`: each line goes to `onLine` and
// each rise of `progress` to `onProgress` (mapped into [from, to]) on the
// calling thread; the cancel is the worker's stop. Empty callbacks are skipped.
fb::ServiceRun measuredRun(BackgroundWork &work, fb::ServiceProgress &progress,
                           std::function<void(const QString &line)> onLine,
                           std::function<void(double fraction)> onProgress, double from = 0, double to = 1);

} // namespace ServiceWork
