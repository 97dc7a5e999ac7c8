/*
 * The handler given to Qt is a plain function pointer and can capture nothing, so it finds the
 * living object through the static pointer behind current() and appends to its lines.
 */
#pragma once
// Collects the messages of one logging category for as long as it lives.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace testsupport {

class CategoryLog {
public:
    explicit CategoryLog(const char *category) : category_(category)
    {
        current() = this;
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &ctx, const QString &msg) {
            // Category names are compared by content. A message of another category is dropped,
            // not passed on to previous_.
            if (current() && ctx.category && current()->category_ == ctx.category)
                current()->lines << msg;
        });
    }
    ~CategoryLog()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    CategoryLog(const CategoryLog &) = delete;
    CategoryLog &operator=(const CategoryLog &) = delete;
    QString text() const { return lines.join(u'\n'); }
    QStringList lines;

private:
    static CategoryLog *&current()
    {
        static CategoryLog *log = nullptr;
        return log;
    }
    QByteArray category_;
    QtMessageHandler previous_ = nullptr;
};

} // namespace testsupport
