#pragma once
#include <optional>

// The program's name, version and desktop entry, set before anything reads them.
void DescribeProgram();

// Reads the command line before the windows start:
//   --help, --version    print and end (exit code 0);
//   --work-dir <folder>  the working folder, in place of PEL_WORK_DIR;
//   an unknown option or a stray argument: a message on standard error, exit code 2.
// Qt's own window options (-platform, -style, -reverse...) pass through.
// Returns the exit code when the program should end here, nothing to go on.
std::optional<int> HandleCommandLine(int argc, char **argv);
