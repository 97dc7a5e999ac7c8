#pragma once
#include <QApplication>
#include <exception>
#include <functional>

// The one place where an exception thrown by a slot, an event handler or a
// timer of the program ends: at the delivery of the event that ran it. The
// silent abort (its message was shown) ends quietly; an amount past its range
// gets the amount message; any other error is shown with its text. Nothing
// reaches Qt's event loop.

// Runs `deliver` (the delivery of one event); returns its result, or false
// when it threw.
bool DeliverGuarded(const std::function<bool()> &deliver);

// What the user is told of an error: a database error's Persian sentence
// (the engine's words at most as detail), the amount message for an amount
// past its range, otherwise the error's own text (the program's own refusals
// are Persian already).
QString ErrorSentence(const std::exception &e);

// Shows an error that escaped a command (never two at once: an error raised
// while one is shown, for example by a repaint, goes to the log only).
void ReportEscapedError(const std::exception &e);

// The program's application object: every event is delivered guarded.
class ProgramApplication : public QApplication
{
public:
    ProgramApplication(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receiver, QEvent *event) override;
};
