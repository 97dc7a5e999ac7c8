/*
 * Measures a database before a service run and builds the run that reports back. The run's
 * callbacks execute on the worker and post copies of their values to the calling thread.
 */
#include "data/admin/ServiceWork.h"

#include "data/fb/DbError.h"
#include "shell/BackgroundWork.h"

namespace ServiceWork {

fb::ServiceProgress::Measure measureOf(const QString &database, const fb::Credentials &credentials)
{
    try {
        fb::Attachment db;
        db.attach(database, credentials);
        fb::ServiceProgress::Measure measure{fb::ServiceProgress::estimateRows(db), fb::ServiceProgress::indexTables(db)};
        db.detach();
        return measure;
    } catch (const fb::DbError &) {
        return {};
    }
}

fb::ServiceRun measuredRun(BackgroundWork &work, fb::ServiceProgress &progress,
                           std::function<void(const QString &line)> onLine,
                           std::function<void(double fraction)> onProgress, double from, double to)
{
    fb::ServiceRun run;
    // `work` and `progress` are held by reference and must outlive the run.
    run.onLine = [&work, &progress, onLine, onProgress, from, to](const QString &line) {
        if (onLine)
            work.post([onLine, line] { onLine(line); });
        // take comes first so that progress advances even without a callback. From 0.5 to 1, a
        // fraction of 0.4 reports 0.7.
        if (progress.take(line) && onProgress)
            work.post([onProgress, f = from + (to - from) * progress.fraction()] { onProgress(f); });
    };
    run.cancelRequested = [&work] { return work.stopRequested(); };
    return run;
}

} // namespace ServiceWork
