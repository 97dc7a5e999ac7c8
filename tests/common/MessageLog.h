#pragma once
// Records the messages of the shared message dialog instead of showing them,
// answering each with a fixed result, for as long as the object lives.
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>

namespace testsupport {

struct LoggedMessage {
    int kind = -1;
    QString text;
    QString title;
};

class MessageLog {
public:
    explicit MessageLog(int answer = 1);
    ~MessageLog();
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    const QList<LoggedMessage> &messages() const { return messages_; }
    int count() const { return int(messages_.size()); }
    // The last message (an empty one when none was shown).
    LoggedMessage last() const { return messages_.isEmpty() ? LoggedMessage() : messages_.last(); }
    void clear() { messages_.clear(); }
    void setAnswer(int answer) { answer_ = answer; }

private:
    QList<LoggedMessage> messages_;
    int answer_;
};

// Records the text of every message into `messages`; a question takes the
// next of `answers` (Yes when none is queued), any other message OK.
void answerFromQueue(QStringList &messages, std::deque<int> &answers);

} // namespace testsupport
