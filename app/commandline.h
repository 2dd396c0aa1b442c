// The program's command line: --help, --version, and Qt's own window options.
//
// It is read before any window system is touched, so --help and --version work
// without a display.
#pragma once

#include <QString>
#include <QStringList>

namespace zarn {

struct CommandLine {
  bool run = true;   // start the machine
  int exitcode = 0;  // the program's exit code when it does not run
  QString out;       // text for standard output (help, version)
  QString err;       // one line for standard error (a wrong argument)
};

// args[0] is the program as called. An unknown option or a stray argument
// gives exit code 2 with one line on standard error.
CommandLine readCommandLine(const QStringList& args, const QString& version);

// Prints what the command line asked for and returns its exit code.
int finish(const CommandLine& cli);

}  // namespace zarn
