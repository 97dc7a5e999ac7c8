/*
 * Both helpers install a callback in MessageDialog that records the message and returns the
 * answer. The callbacks hold a pointer or references, so what they refer to must outlive their
 * installation.
 */
#include "tests/common/MessageLog.h"

#include "shell/MessageDialog.h"

namespace testsupport {

MessageLog::MessageLog(int answer) : answer_(answer)
{
    MessageDialog::setAnswerer([this](int kind, const QString &text, const QString &title) {
        messages_.append({kind, text, title});
        return answer_;
    });
}

MessageLog::~MessageLog() { MessageDialog::setAnswerer({}); }

void answerFromQueue(QStringList &messages, std::deque<int> &answers)
{
    MessageDialog::setAnswerer([&messages, &answers](int kind, const QString &text, const QString &) {
        messages << text;
        if (kind == MsgWarningAsk || kind == MsgConfirmAsk) {
            // With one queued answer, the first question takes it and the second gets MsgYes.
            if (answers.empty())
                return int(MsgYes);
            const int a = answers.front();
            answers.pop_front();
            return a;
        }
        return int(MsgOk);
    });
}

} // namespace testsupport
