#pragma once
// Stands in for the program while a rule runs with no main window: records
// every message, question and hint instead of showing it, and answers the
// questions as the test told it. Installed for as long as the object lives.
#include "shell/ProgramEnvironment.h"

#include <QList>
#include <QStringList>
#include <deque>
#include <optional>

namespace testsupport {

struct RecordedMessage {
    int kind = -1;
    QString text;
    QString title;
    QWidget *owner = nullptr;
};

class RecordingEnvironment : public ProgramEnvironment {
public:
    RecordingEnvironment();
    ~RecordingEnvironment() override;

    // The answers to the next questions (Yes / No, in order); a question
    // with none queued is answered No. Other messages are answered OK.
    void answer(std::initializer_list<int> answers);
    const QList<RecordedMessage> &messages() const { return messages_; }
    QStringList texts() const;
    // The questions asked (warning and confirmation), by text.
    QStringList questions() const;
    const QStringList &hints() const { return hints_; }
    void clear();

    // Session values a rule reads; rights are those given here once set.
    int user = 0;
    bool network = false;
    std::optional<RightsFlags> givenRights;

    int message(const QString &text, int kind, const QString &title, QWidget *owner) override;
    void hint(const QString &text, const QString &title) override;
    int currentUser() const override { return user; }
    void setCurrentUser(int u) override { user = u; }
    bool connectionFromNetwork() const override { return network; }
    void setConnectionFromNetwork(bool n) override { network = n; }
    RightsFlags rights() const override { return givenRights ? *givenRights : ProgramEnvironment::rights(); }

private:
    ProgramEnvironment *previous_ = nullptr;
    QList<RecordedMessage> messages_;
    QStringList hints_;
    std::deque<int> answers_;
};

} // namespace testsupport
