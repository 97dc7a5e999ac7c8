#pragma once
// Ending the program when the desktop asks it to (SIGTERM at a logout or a
// shutdown, SIGHUP when its terminal goes, SIGINT for Ctrl+C in it): what is
// being typed is kept, the company database is detached and every event loop
// is left, within a few seconds and without a question on the screen.
//
// The signal handler only writes one byte into a pipe; a socket notifier on
// the other end runs endProgram() on the user-interface thread, so no Qt
// call happens inside the handler.
namespace TerminationSignal {

// Installs the handlers (once; a QCoreApplication must exist). On an X
// display also the handlers of a lost display, which end the program the
// same way (exit code 1, as before) rather than leave it to the exit handlers. False when the
// pipe or the handlers could not be set up.
bool install();

// True once the program was asked to end: start-up does not enter the message
// loop after a login that the signal interrupted.
bool requested();

// What the notifier runs: keeps the unsaved work (ShellHooks::keepUnsavedWork),
// detaches the company (ShellHooks::closeDatabase), then leaves the loops.
// The signal's notifier also ends the process when it still runs 4 s later.
void endProgram();

} // namespace TerminationSignal
