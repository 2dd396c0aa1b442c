// The program's command line: --help, --version, and Qt's own window options.
//
// It is read before any window system is touched, so --help and --version work
// without a display.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace zarn {

struct CommandLine {
  bool run = true;   // start the machine
  int exitcode = 0;  // the program's exit code when it does not run
  QString out;       // text for standard output (help, version)
  QString err;       // one line for standard error (a wrong argument)
  QString platform;  // the window system named by -platform, empty when none is
};

// args[0] is the program as called. An unknown option or a stray argument
// gives exit code 2 with one line on standard error.
CommandLine readCommandLine(const QStringList& args, const QString& version);

// The machine needs a window system: with no platform named (-platform or
// QT_QPA_PLATFORM) and neither DISPLAY nor WAYLAND_DISPLAY set it does not run
// and exits 1 with one line on standard error, instead of Qt's abort.
CommandLine requireDisplay(const CommandLine& cli, const QProcessEnvironment& env);

// Prints what the command line asked for and returns its exit code.
int finish(const CommandLine& cli);

}  // namespace zarn
