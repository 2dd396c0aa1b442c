/*
 * Turns the program's arguments and environment into a CommandLine record before any Qt
 * application exists, then prints that record. readCommandLine parses the arguments, registering
 * Qt's own window options as hidden so they pass through untouched. requireDisplay looks only at a
 * record that still runs and names no platform, and checks the environment and the X11 and Wayland
 * probes in a DisplayProbe, whose functions can be swapped. finish prints a record that does not
 * run and returns its exit code.
 */
#include "commandline.h"

#include <QCommandLineParser>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace zarn {

namespace {

// Options that QApplication takes from the command line itself; they are
// accepted here and left for it.
const char* const kQtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                                       "geometry", "qwindowicon", "icon", "qwindowtitle", "title", "session",
                                       "display", "name", "style", "stylesheet", "qmljsdebugger"};
// Options QApplication takes without a value; they are registered only so the parser does not
// reject them as unknown.
const char* const kQtFlags[] = {"reverse", "testability", "widgetcount", "nograb", "dograb", "sync"};

const char* const kDescription =
    "A five-reel, 25-line video slot machine with a travel theme, played for play money.\n"
    "Settings and the six player slots are kept in ~/.config/zarn/.";

}  // namespace

CommandLine readCommandLine(const QStringList& args, const QString& version) {
  QCommandLineParser parser;
  // Makes "-platform" and "-style=fusion" read as long options, the way Qt writes them, rather
  // than as bundles of single letters.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(QString::fromLatin1(kDescription));
  const QCommandLineOption help({"h", "help"}, "Show this help and exit.");
  const QCommandLineOption showVersion({"v", "version"}, "Show the version and exit.");
  parser.addOption(help);
  parser.addOption(showVersion);
  for (const char* name : kQtValueOptions) {
    // The value name makes the option take a value, so "-platform offscreen" uses up "offscreen"
    // instead of leaving it as a stray argument.
    QCommandLineOption o(QString::fromLatin1(name), QString(), "value");
    o.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(o);
  }
  for (const char* name : kQtFlags) {
    QCommandLineOption o(QString::fromLatin1(name));
    o.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(o);
  }

  CommandLine cli;
  // Marks a usage error: exit code 2, one line for standard error, and returns a copy of the
  // record.
  const auto wrong = [&cli](const QString& what) {
    cli.run = false;
    cli.exitcode = 2;
    cli.err = "zarn: " + what + " Try 'zarn --help'.";
    return cli;
  };
  // parse treats the first entry as the program and skips it, so an empty list gets a name in its
  // place.
  if (!parser.parse(args.isEmpty() ? QStringList{"zarn"} : args)) return wrong(parser.errorText());
  // An option given twice is a mistake, not a choice of the last one.
  for (const auto& names : {QStringList{"h", "help"}, QStringList{"v", "version"}}) {
    qsizetype n = 0;
    // optionNames lists each occurrence as it was spelled, so "--help -h" counts 2 across the
    // pair.
    for (const QString& name : names) n += parser.optionNames().count(name);
    if (n > 1) return wrong("Option '--" + names.last() + "' is given more than once.");
  }
  // Checked before help and version, so "--version stray" still exits 2.
  if (!parser.positionalArguments().isEmpty())
    return wrong("Unexpected argument '" + parser.positionalArguments().constFirst() + "'.");
  if (parser.isSet(help)) {
    // The parser's first line names the program only once an application
    // object exists; this runs before one does.
    cli.run = false;
    // Keeps everything after the parser's first line.
    cli.out = "Usage: zarn [options]\n" + parser.helpText().section('\n', 1);
    return cli;
  }
  if (parser.isSet(showVersion)) {
    cli.run = false;
    cli.out = "zarn " + version + "\n";
    return cli;
  }
  // Empty when -platform is not given.
  cli.platform = parser.value(QStringLiteral("platform"));
  return cli;
}

bool x11Answers(const QString& display) {
  if (display.isEmpty()) return false;
  // A failed connection shows through xcb_connection_has_error, and the connection is freed either
  // way.
  xcb_connection_t* c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
  const bool ok = c != nullptr && xcb_connection_has_error(c) == 0;
  if (c != nullptr) xcb_disconnect(c);
  return ok;
}

bool waylandAnswers(const QString& socketpath) {
  const QByteArray path = QFile::encodeName(socketpath);
  sockaddr_un addr{};
  // The zeroed addr must keep a terminating zero after the copy, so a path as long as sun_path or
  // longer is refused.
  if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof addr.sun_path) return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Succeeds only when something listens; a socket file left by a compositor that died is refused.
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

DisplayProbe systemDisplays() { return {x11Answers, waylandAnswers}; }

QString waylandSocket(const QProcessEnvironment& env) {
  const QString name = env.value(QStringLiteral("WAYLAND_DISPLAY"));
  // A path is used as it is; a name such as "wayland-0" with XDG_RUNTIME_DIR "/run/user/1" becomes
  // "/run/user/1/wayland-0", and with no runtime folder the result is empty, which the probe
  // refuses.
  if (name.isEmpty() || name.startsWith('/')) return name;
  const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
  return runtime.isEmpty() ? QString() : runtime + '/' + name;
}

CommandLine requireDisplay(const CommandLine& cli, const QProcessEnvironment& env, const DisplayProbe& probe) {
  const auto set = [&env](const char* name) { return !env.value(QString::fromLatin1(name)).isEmpty(); };
  // A platform named is the player's choice; Qt reports on it.
  if (!cli.run || !cli.platform.isEmpty() || set("QT_QPA_PLATFORM")) return cli;
  CommandLine none;
  none.run = false;
  none.exitcode = 1;
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("WAYLAND_SOCKET")) {
    none.err = "zarn: no display: set DISPLAY or WAYLAND_DISPLAY, or start zarn from a desktop session.";
    return none;
  }
  // A compositor handed over as an open socket cannot be tried without
  // taking it.
  if (set("WAYLAND_SOCKET")) return cli;
  const QString display = env.value(QStringLiteral("DISPLAY"));
  const QString wayland = env.value(QStringLiteral("WAYLAND_DISPLAY"));
  // X is tried first and one answering server is enough; an unset probe function counts as no
  // answer.
  if (!display.isEmpty() && probe.x11 && probe.x11(display)) return cli;
  if (!wayland.isEmpty() && probe.wayland && probe.wayland(waylandSocket(env))) return cli;
  QStringList dead;
  // Names each variable that was set but not served, joined into one line with ", and ".
  if (!display.isEmpty()) dead << "no X server answers on DISPLAY " + display;
  if (!wayland.isEmpty()) dead << "no Wayland compositor answers on WAYLAND_DISPLAY " + wayland;
  none.err = "zarn: cannot open the display: " + dead.join(QStringLiteral(", and ")) +
             "; start zarn from a running desktop session.";
  return none;
}

int finish(const CommandLine& cli) {
  if (!cli.out.isEmpty()) {
    std::fputs(cli.out.toLocal8Bit().constData(), stdout);
    // Help or a version that did not reach standard output (a full disk, a
    // closed pipe) is a failure.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "zarn: cannot write to standard output\n");
      // A failed write turns exit code 0 (help, version) into 1; a nonzero code is kept.
      return cli.exitcode == 0 ? 1 : cli.exitcode;
    }
  }
  // The error line carries no newline, so it is added here.
  if (!cli.err.isEmpty()) std::fprintf(stderr, "%s\n", cli.err.toLocal8Bit().constData());
  return cli.exitcode;
}

}  // namespace zarn
