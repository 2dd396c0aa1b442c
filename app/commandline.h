// The program's command line: --help, --version, and Qt's own window options.
//
// It is read before any window system is touched, so --help and --version work
// without a display.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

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

// Whether a window system answers: the X server of a DISPLAY name, and the
// Wayland compositor listening on a socket path.
struct DisplayProbe {
  std::function<bool(const QString& display)> x11;
  std::function<bool(const QString& socketpath)> wayland;
};
// The real ones: a connection to the X server (as Qt's xcb platform makes
// it), and a connection to the compositor's socket.
DisplayProbe systemDisplays();
bool x11Answers(const QString& display);
bool waylandAnswers(const QString& socketpath);

// The socket WAYLAND_DISPLAY names: a path as it is, a name in
// XDG_RUNTIME_DIR. Empty when it names none.
QString waylandSocket(const QProcessEnvironment& env);

// The machine needs a window system. With no platform named (-platform or
// QT_QPA_PLATFORM) it does not run, and exits 1 with one line on standard
// error instead of Qt's abort, when neither DISPLAY nor WAYLAND_DISPLAY is set,
// or when neither of the servers they name answers (a display left over from
// a session that has ended).
CommandLine requireDisplay(const CommandLine& cli, const QProcessEnvironment& env,
                           const DisplayProbe& probe = systemDisplays());

// Prints what the command line asked for and returns its exit code.
int finish(const CommandLine& cli);

}  // namespace zarn
