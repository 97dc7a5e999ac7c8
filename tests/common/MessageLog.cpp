#include "tests/common/MessageLog.h"

#include "shell/MessageDialog.h"

namespace testsupport {

MessageLog::MessageLog(int answer) : answer_(answer)
{
    TS_QUESTION::setAnswerer([this](int kind, const QString &text, const QString &title) {
        messages_.append({kind, text, title});
        return answer_;
    });
}

MessageLog::~MessageLog() { TS_QUESTION::setAnswerer({}); }

} // namespace testsupport
