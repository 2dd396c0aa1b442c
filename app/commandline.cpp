#include "commandline.h"

#include <QCommandLineParser>
#include <cstdio>

namespace zarn {

namespace {

// Options that QApplication takes from the command line itself; they are
// accepted here and left for it.
const char* const kQtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                                       "geometry", "qwindowicon", "icon", "qwindowtitle", "title", "session",
                                       "display", "name", "style", "stylesheet", "qmljsdebugger"};
const char* const kQtFlags[] = {"reverse", "testability", "widgetcount", "nograb", "dograb", "sync"};

const char* const kDescription =
    "A five-reel, 25-line video slot machine with a travel theme, played for play money.\n"
    "Settings and the six player slots are kept in ~/.config/zarn/.";

}  // namespace

CommandLine readCommandLine(const QStringList& args, const QString& version) {
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(QString::fromLatin1(kDescription));
  const QCommandLineOption help({"h", "help"}, "Show this help and exit.");
  const QCommandLineOption showVersion({"v", "version"}, "Show the version and exit.");
  parser.addOption(help);
  parser.addOption(showVersion);
  for (const char* name : kQtValueOptions) {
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
  const auto wrong = [&cli](const QString& what) {
    cli.run = false;
    cli.exitcode = 2;
    cli.err = "zarn: " + what + " Try 'zarn --help'.";
    return cli;
  };
  if (!parser.parse(args.isEmpty() ? QStringList{"zarn"} : args)) return wrong(parser.errorText());
  if (!parser.positionalArguments().isEmpty())
    return wrong("Unexpected argument '" + parser.positionalArguments().constFirst() + "'.");
  if (parser.isSet(help)) {
    // The parser's first line names the program only once an application
    // object exists; this runs before one does.
    cli.run = false;
    cli.out = "Usage: zarn [options]\n" + parser.helpText().section('\n', 1);
    return cli;
  }
  if (parser.isSet(showVersion)) {
    cli.run = false;
    cli.out = "zarn " + version + "\n";
    return cli;
  }
  cli.platform = parser.value(QStringLiteral("platform"));
  return cli;
}

CommandLine requireDisplay(const CommandLine& cli, const QProcessEnvironment& env) {
  const auto set = [&env](const char* name) { return !env.value(QString::fromLatin1(name)).isEmpty(); };
  if (!cli.run || !cli.platform.isEmpty() || set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY"))
    return cli;
  CommandLine none;
  none.run = false;
  none.exitcode = 1;
  none.err = "zarn: no display: set DISPLAY or WAYLAND_DISPLAY, or start zarn from a desktop session.";
  return none;
}

int finish(const CommandLine& cli) {
  if (!cli.out.isEmpty()) std::fputs(cli.out.toLocal8Bit().constData(), stdout);
  if (!cli.err.isEmpty()) std::fprintf(stderr, "%s\n", cli.err.toLocal8Bit().constData());
  return cli.exitcode;
}

}  // namespace zarn
