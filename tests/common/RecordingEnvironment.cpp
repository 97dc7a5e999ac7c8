/*
 * Takes the place of the installed program environment while it lives and puts the former one back
 * at its end, so nested objects must end in reverse order. message() records each call before
 * answering it, and texts() and questions() read that record.
 */
#include "tests/common/RecordingEnvironment.h"

#include "shell/MessageDialog.h"

namespace testsupport {

RecordingEnvironment::RecordingEnvironment() : previous_(installedProgramEnvironment())
{
    setProgramEnvironment(this);
}

RecordingEnvironment::~RecordingEnvironment() { setProgramEnvironment(previous_); }

void RecordingEnvironment::answer(std::initializer_list<int> answers)
{
    answers_.insert(answers_.end(), answers.begin(), answers.end());
}

QStringList RecordingEnvironment::texts() const
{
    QStringList out;
    for (const RecordedMessage &m : messages_)
        out << m.text;
    return out;
}

QStringList RecordingEnvironment::questions() const
{
    QStringList out;
    for (const RecordedMessage &m : messages_)
        if (m.kind == MsgWarningAsk || m.kind == MsgConfirmAsk)
            out << m.text;
    return out;
}

void RecordingEnvironment::clear()
{
    messages_.clear();
    hints_.clear();
    answers_.clear();
}

// Only the two asking kinds use up an answer. With one answer queued, an information message
// leaves it, the first question takes it and the second gets MsgNo.
int RecordingEnvironment::message(const QString &text, int kind, const QString &title, QWidget *owner)
{
    messages_.append({kind, text, title, owner});
    if (kind != MsgWarningAsk && kind != MsgConfirmAsk)
        return MsgOk;
    if (answers_.empty())
        return MsgNo;
    const int a = answers_.front();
    answers_.pop_front();
    return a;
}

void RecordingEnvironment::hint(const QString &text, const QString &) { hints_ << text; }

} // namespace testsupport
