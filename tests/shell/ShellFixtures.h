#pragma once
// Small fixtures of the shell tests: a dataset in memory behind the navigator
// interface, and a recorder that answers the message dialog without showing it.
#include "shell/MessageDialog.h"
#include "shell/NavigableDataset.h"

#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

class FakeDataset : public NavigableDataset
{
public:
    explicit FakeDataset(int rows, QObject *parent = nullptr) : NavigableDataset(parent), m_rows(rows) {}

    bool open = true;
    State st = State::Browse;
    bool table = true;
    int current = 0;
    QStringList calls;

    bool isOpen() const override { return open; }
    State state() const override { return st; }
    bool atFirst() const override { return current <= 0; }
    bool atLast() const override { return current >= m_rows - 1; }
    bool isEmpty() const override { return m_rows == 0; }
    bool isDatabaseTable() const override { return table; }
    void first() override { current = 0; note("first"); }
    void prior() override { current = qMax(0, current - 1); note("prior"); }
    void next() override { current = qMin(m_rows - 1, current + 1); note("next"); }
    void last() override { current = m_rows - 1; note("last"); }
    void append() override { st = State::Insert; note("append"); }
    void edit() override { st = State::Edit; note("edit"); }
    void post() override { if (st == State::Insert) ++m_rows; st = State::Browse; note("post"); }
    void cancel() override { st = State::Browse; note("cancel"); }
    void deleteRecord() override { --m_rows; note("delete"); }
    void refresh() override { note("refresh"); }
    int rows() const { return m_rows; }

private:
    void note(const char *c) { calls << QString::fromLatin1(c); emit changed(); }
    int m_rows;
};

struct ShownMessage
{
    int kind;
    QString text;
    QString title;
};

// Answers every message from a queue (default: Confirm for single-button kinds,
// No for questions) and keeps what was shown.
class MessageRecorder
{
public:
    MessageRecorder()
    {
        MessageDialog::setAnswerer([this](int kind, const QString &text, const QString &title) {
            shown.push_back({kind, text, title});
            if (!answers.empty()) {
                const int a = answers.front();
                answers.pop_front();
                return a;
            }
            return (kind == MsgWarningAsk || kind == MsgConfirmAsk) ? int(MsgNo) : int(MsgOk);
        });
    }
    ~MessageRecorder() { MessageDialog::setAnswerer(nullptr); }
    std::vector<ShownMessage> shown;
    std::deque<int> answers;
};

// A private working folder for the test (settings, Data/, User_...).
class WorkDirFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        qputenv("PEL_WORK_DIR", work.path().toUtf8());
    }
    void TearDown() override { qunsetenv("PEL_WORK_DIR"); }
    QTemporaryDir work;
};
